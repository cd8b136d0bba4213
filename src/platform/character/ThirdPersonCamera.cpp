// Orbiting, zooming and following; the lock-on's choice of target.
#include "character/ThirdPersonCamera.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "core/World.h"

namespace wb {

void ThirdPersonCamera::describe(Describe<ThirdPersonCamera>& d) {
  d.field("target", &ThirdPersonCamera::target)
      .field("distance", &ThirdPersonCamera::distance)
      .field("minDistance", &ThirdPersonCamera::minDistance)
      .field("maxDistance", &ThirdPersonCamera::maxDistance)
      .field("height", &ThirdPersonCamera::height)
      .field("rightOffset", &ThirdPersonCamera::rightOffset)
      .field("xSensitivity", &ThirdPersonCamera::xSensitivity)
      .field("ySensitivity", &ThirdPersonCamera::ySensitivity)
      .field("yMinLimit", &ThirdPersonCamera::yMinLimit)
      .field("yMaxLimit", &ThirdPersonCamera::yMaxLimit)
      .field("zoomStep", &ThirdPersonCamera::zoomStep)
      .field("mouseX", &ThirdPersonCamera::mouseX)
      .field("mouseY", &ThirdPersonCamera::mouseY);
}

void ThirdPersonCamera::rotateCamera(float x, float y) {
  mouseX = std::remainder(mouseX + x * xSensitivity, 360.f);
  mouseY = std::clamp(mouseY - y * ySensitivity, yMinLimit, yMaxLimit);
}

void ThirdPersonCamera::zoom(float amount) {
  distance = std::clamp(distance - amount * zoomStep, minDistance, maxDistance);
}

void ThirdPersonCamera::follow() {
  if (!target) return;
  const glm::vec3 pivot = target->position() + glm::vec3(0, height, 0);
  if (auto* lock = object().get<LockOn>(); lock && lock->isActiveAndEnabled() && lock->currentTarget) {
    glm::vec3 to = lock->currentTarget->position() - target->position();
    if (glm::length2(glm::vec2(to.x, to.z)) > 1e-4f) mouseX = glm::degrees(std::atan2(to.x, to.z));
  }
  const glm::quat orbit = glm::angleAxis(glm::radians(mouseX), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(mouseY), glm::vec3(1, 0, 0));
  object().setPosition(pivot + orbit * glm::vec3(rightOffset, 0, -distance));
  object().setRotation(orbit);
}

void LockOn::onFrame() {
  SceneObject* best = nullptr;
  float bestDistance = range * range;
  // Measured from the fighter the camera follows, not from the camera itself.
  auto* cam = object().get<ThirdPersonCamera>();
  const glm::vec3 from = cam && cam->target ? cam->target->position() : object().position();
  for (SceneObject* o : world().findAllWithTag(targetTag)) {
    float d = glm::distance2(o->position(), from);
    if (d <= bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  currentTarget = Ref<SceneObject>(best);
}

}  // namespace wb
