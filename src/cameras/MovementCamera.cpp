// Turning position and facing together around the stored centre.
#include "cameras/MovementCamera.h"

#include <glm/gtc/quaternion.hpp>

#include "core/Engine.h"
#include "core/SceneObject.h"

// Fixes the orbit's centre once at the start, then applies the same small yaw each frame to the
// offset from it and to the facing, so the centre keeps its place in view.
void MovementCamera::onBegin() {
  if (target) point = target->position();
}

void MovementCamera::onFrame() {
  const float degrees = 20.f * speedMove * float(wb::clock().deltaTime());
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
  object().setPosition(point + turn * (object().position() - point));
  object().setRotation(glm::normalize(turn * object().rotation()));
}
