// What the sword and bat fighters' strikes share: the frontal angle to the player, the impact
// point found by the enemy's strike ray, and the hurt on the player's health.
#pragma once

#include <glm/vec3.hpp>
#include <memory>

namespace wb {
class SceneObject;
class Template;
}

namespace weapon_strike {

// Degrees between the enemy's facing and the direction to the player across the ground.
float angleToPlayer(const wb::SceneObject& enemy, const wb::SceneObject& player);
// A frontal-angle limit compared with room for rounding, so that a player placed exactly on the
// edge (35 degrees by trigonometry) counts as on it.
constexpr float kAngleSlack = 1e-3f;
// Where the strike ray of the `RayCastPoint` below the enemy last meets the player, or the zero
// vector when there is no such point or no hit.
glm::vec3 impactPoint(const wb::SceneObject& enemy);
// `fallback`'s position when `point` is the zero vector (the ray found nothing), else `point`.
glm::vec3 orWeaponPoint(glm::vec3 point, const wb::SceneObject* fallback);
// Spawns a copy of an effect template at `at`, unrotated (nothing without a template).
void spawnEffect(const std::shared_ptr<wb::Template>& effect, glm::vec3 at);
// Applies `damage` to the session controller's player.
void hurtPlayer(int damage);
// Whether the session controller's player speaks with the female voice.
bool playerIsFemale();

}  // namespace weapon_strike
