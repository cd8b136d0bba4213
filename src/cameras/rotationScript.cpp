// One local turn per frame, by the rate times the frame time.
#include "cameras/rotationScript.h"

#include <glm/gtc/quaternion.hpp>

#include "core/Engine.h"
#include "core/SceneObject.h"

void rotationScript::onFrame() {
  const glm::vec3 degrees = rot * float(wb::clock().deltaTime());
  const glm::quat turn = glm::quat(glm::radians(degrees));
  object().setRotation(glm::normalize(object().rotation() * turn));
}
