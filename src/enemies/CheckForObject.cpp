// The clearing rays and the restore.
#include "enemies/CheckForObject.h"

#include "core/SceneObject.h"
#include "session/GameManager.h"
#include "session/Helper.h"

namespace {

// On physics steps during play, casts three rays toward a point one unit above the player's
// position and deactivates the first object each one meets, unless it is a fighter. The list of
// hidden objects is what lets onDisabled bring them back.
constexpr float kRayLength = 5.f;

// The fighters themselves never count as scenery, nor does a falling or dying enemy.
bool isFighter(const wb::SceneObject& o) {
  return o.compareTag(Helper::Tags::PLAYER) || o.compareTag(Helper::Tags::ENEMY) || o.compareTag("died");
}

}  // namespace

void CheckForObject::onPhysicsStep() {
  GameManager* game = GameManager::instance.get();
  if (!game || !game->isGame || !game->player) return;
  const glm::vec3 target = game->player->position() + glm::vec3(0, 1, 0);
  const glm::vec3 at = object().position();
  const glm::vec3 right = object().right();
  // The side rays start one unit to either side but converge on the same target.
  for (const glm::vec3 from : {at, at - right, at + right}) {
    if (!wb::castRay(from, target - from, kRayLength, &hit)) continue;
    wb::SceneObject* o = hit.object();
    if (!o || isFighter(*o)) continue;
    gameObjects.emplace_back(o);
    o->setActive(false);
  }
}

void CheckForObject::onDisabled() {
  for (const wb::Ref<wb::SceneObject>& o : gameObjects) {
    if (o) o->setActive(true);
  }
  // Emptied so that a later stop does not show objects hidden since by something else.
  gameObjects.clear();
}
