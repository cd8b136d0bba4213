// Finding the two points on the player once, then trailing and facing.
#include "cameras/CameraLerp.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "session/GameManager.h"
#include "session/Helper.h"

void CameraLerp::onBegin() {
  if (wb::SceneObject* player = world().findWithTag(Helper::Tags::PLAYER)) t = wb::Ref<wb::SceneObject>(player->find("Cam"));
  GameManager* game = GameManager::instance.get();
  if (game && game->player) lookAt = wb::Ref<wb::SceneObject>(game->player->find("lookAt"));
}

void CameraLerp::onFrame() {
  const float k = std::clamp(0.5f * float(wb::clock().deltaTime()), 0.f, 1.f);
  if (t) object().setPosition(glm::mix(object().position(), t->position(), k));
  if (!lookAt) return;
  const glm::vec3 to = lookAt->position() - object().position();
  // Straight up or down has no heading to keep: the last one stays.
  if (glm::length(glm::vec2(to.x, to.z)) < 1e-5f) return;
  object().setRotation(glm::quatLookAtLH(glm::normalize(to), glm::vec3(0, 1, 0)));
}
