// The shared pieces of the weapon strikes.
#include "enemies/WeaponStrike.h"

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include <cmath>

#include "cameras/RayCastPoint.h"
#include "content/Template.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "player/PlayerHealth.h"
#include "session/GameManager.h"

namespace weapon_strike {

// Supplies the geometry, effects and damage that weapon strikes share. A strike tests the angle,
// asks for an impact point, replaces a missing one with the weapon's position and then spawns its
// effect there. The functions keep no state; the player is fetched from GameManager on each call,
// and without one hurtPlayer does nothing.
float angleToPlayer(const wb::SceneObject& enemy, const wb::SceneObject& player) {
  glm::vec3 to = player.position() - enemy.position();
  to.y = 0;
  const glm::vec3 facing = enemy.forward();
  // With no usable direction the angle is 0, so a player standing exactly on the enemy counts as
  // in front.
  if (glm::length2(to) < 1e-8f || glm::length2(facing) < 1e-8f) return 0.f;
  // atan2 of the cross and dot products stays exact near 0 and 180 degrees, where acos does not.
  const double cross = double(glm::length(glm::cross(facing, to)));
  const double dot = double(glm::dot(facing, to));
  return float(std::atan2(cross, dot) * 180.0 / 3.14159265358979323846);
}

glm::vec3 impactPoint(const wb::SceneObject& enemy) {
  auto* aim = enemy.getInChildren<RayCastPoint>();
  return aim ? aim->playerHitPoint() : glm::vec3(0.f);
}

glm::vec3 orWeaponPoint(glm::vec3 point, const wb::SceneObject* fallback) {
  // The exact zero vector is impactPoint's sign for "no hit"; without a fallback it is passed on
  // unchanged.
  if (point == glm::vec3(0.f) && fallback) return fallback->position();
  return point;
}

void spawnEffect(const std::shared_ptr<wb::Template>& effect, glm::vec3 at) {
  if (effect) wb::spawn(*effect, at, glm::quat(1, 0, 0, 0));
}

namespace {

wb::SceneObject* thePlayer() {
  GameManager* game = GameManager::instance.get();
  return game ? game->player.get() : nullptr;
}

}  // namespace

void hurtPlayer(int damage) {
  wb::SceneObject* player = thePlayer();
  if (auto* health = player ? player->get<PlayerHealth>() : nullptr) health->ApplyDemage(damage);
}

bool playerIsFemale() {
  wb::SceneObject* player = thePlayer();
  // Searching backwards from position 0 can match only at the start, so this is a case-sensitive
  // prefix test on the object's name.
  return player && player->name().rfind("scifi", 0) == 0;
}

}  // namespace weapon_strike
