// Finding the glide's end once and easing toward it.
#include "cameras/MoveActionCamera.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "session/GameManager.h"

void MoveActionCamera::onBegin() {
  GameManager* game = GameManager::instance.get();
  if (game && game->player) cameraPosition2 = wb::Ref<wb::SceneObject>(game->player->find("CameraPosition2"));
}

void MoveActionCamera::onFrame() {
  if (!cameraPosition2) return;
  const float t = std::clamp(speed * float(wb::clock().deltaTime()), 0.f, 1.f);
  object().setPosition(glm::mix(object().position(), cameraPosition2->position(), t));
  object().setRotation(glm::slerp(object().rotation(), cameraPosition2->rotation(), t));
}
