// Orbiting, zooming and following; the lock-on's eased aim and its sticky choice of target;
// keeping the camera on the near side of walls.
#include "character/ThirdPersonCamera.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "physics/Raycast.h"
#include "physics/RigidBody.h"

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
      .field("mouseY", &ThirdPersonCamera::mouseY)
      .field("lockShoulder", &ThirdPersonCamera::lockShoulder)
      .field("lockDeadZone", &ThirdPersonCamera::lockDeadZone)
      .field("lockEase", &ThirdPersonCamera::lockEase)
      .field("lockTurnSpeed", &ThirdPersonCamera::lockTurnSpeed)
      .field("lookOverrideTime", &ThirdPersonCamera::lookOverrideTime)
      .field("wallMargin", &ThirdPersonCamera::wallMargin);
}

void ThirdPersonCamera::rotateCamera(float x, float y) {
  if (x != 0.f) sinceLook_ = 0.f;
  mouseX = std::remainder(mouseX + x * xSensitivity, 360.f);
  mouseY = std::clamp(mouseY - y * ySensitivity, yMinLimit, yMaxLimit);
}

void ThirdPersonCamera::zoom(float amount) {
  distance = std::clamp(distance - amount * zoomStep, minDistance, maxDistance);
}

bool ThirdPersonCamera::lockAim(float& yaw, float side) const {
  auto* lock = object().get<LockOn>();
  if (!target || !lock || !lock->isActiveAndEnabled() || !lock->currentTarget) return false;
  const glm::vec3 to = lock->currentTarget->position() - target->position();
  const float d = glm::length(glm::vec2(to.x, to.z));
  if (d < 0.05f) return false;
  // Standing `shoulder` to the side of the line to the target, the camera must turn toward
  // the target by asin(shoulder / d) to have it straight ahead. A target very close would need
  // a turn of up to 90 degrees: past 45 the shoulder shrinks with the distance instead.
  const float shoulder = std::min(lockShoulder, 0.7f * d);
  yaw = glm::degrees(std::atan2(to.x, to.z) - side * std::asin(shoulder / d));
  return true;
}

bool ThirdPersonCamera::lockAim(float& yaw) const { return lockAim(yaw, side_); }

void ThirdPersonCamera::easeTowardLock(float dt) {
  float aim = 0.f, across = 0.f;
  if (sinceLook_ < lookOverrideTime || !lockAim(aim) || !lockAim(across, -side_)) {
    turning_ = false;
    return;
  }
  // Of the two shoulders, the camera takes the one it is nearer to. Turning to the far one
  // would sweep the view across the line where the player's back covers the target.
  float off = std::remainder(aim - mouseX, 360.f);
  const float offAcross = std::remainder(across - mouseX, 360.f);
  if (std::abs(offAcross) + lockDeadZone < std::abs(off)) {
    side_ = -side_;
    off = offAcross;
  }
  if (!turning_ && std::abs(off) > lockDeadZone) turning_ = true;
  if (!turning_) return;
  // Eased, with a top speed, and never more than 12 degrees in one frame however long it was:
  // a view that jumps is lost to the eye.
  const float limit = std::min(lockTurnSpeed * dt, 12.f);
  const float turn = std::clamp(off * std::min(1.f, lockEase * dt), -limit, limit);
  mouseX = std::remainder(mouseX + turn, 360.f);
  if (std::abs(off - turn) < 0.5f) turning_ = false;
}

namespace {
// Walls, floors, fences and props block the camera; fighters (tagged) and loose things (with a
// body) do not, or every passing enemy would punch the view into the player's back.
bool blocksCamera(const RayHit& hit) {
  const SceneObject* o = hit.object();
  return o && o->compareTag("Untagged") && !o->get<RigidBody>();
}
}  // namespace

float ThirdPersonCamera::keepOutOfWalls(glm::vec3 pivot, glm::vec3 wanted) const {
  const glm::vec3 along = wanted - pivot;
  const float length = glm::length(along);
  if (length < 1e-4f) return 1.f;
  for (const RayHit& hit : castRayAll(pivot, along, length + wallMargin)) {
    if (blocksCamera(hit)) return std::clamp((hit.distance - wallMargin) / length, 0.05f, 1.f);
  }
  return 1.f;
}

void ThirdPersonCamera::follow() {
  if (!target) return;
  const float dt = Engine::exists() ? float(clock().deltaTime()) : 0.f;
  sinceLook_ += dt;
  easeTowardLock(dt);
  // The shoulder glides from side to side and away when the lock ends, never jumps.
  float aim = 0.f;
  const float shoulder = lockAim(aim) ? side_ * lockShoulder : 0.f;
  shoulder_ += (shoulder - shoulder_) * std::min(1.f, 4.f * dt);
  const glm::vec3 pivot = target->position() + glm::vec3(0, height, 0);
  const glm::quat orbit = glm::angleAxis(glm::radians(mouseX), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(mouseY), glm::vec3(1, 0, 0));
  const glm::vec3 wanted = pivot + orbit * glm::vec3(rightOffset + shoulder_, 0, -distance);
  object().setPosition(pivot + (wanted - pivot) * keepOutOfWalls(pivot, wanted));
  object().setRotation(orbit);
}

void LockOn::onFrame() {
  // Measured from the fighter the camera follows, not from the camera itself.
  auto* cam = object().get<ThirdPersonCamera>();
  const glm::vec3 from = cam && cam->target ? cam->target->position() : object().position();
  auto distanceTo = [&](const SceneObject& o) { return glm::distance(o.position(), from); };

  SceneObject* kept = currentTarget.get();
  if (kept && (!kept->activeInHierarchy() || !kept->compareTag(targetTag) || distanceTo(*kept) > range + keepMargin)) {
    kept = nullptr;
  }
  SceneObject* nearest = nullptr;
  float nearestDistance = range;
  for (SceneObject* o : world().findAllWithTag(targetTag)) {
    const float d = distanceTo(*o);
    if (d <= nearestDistance) {
      nearestDistance = d;
      nearest = o;
    }
  }
  if (kept && (!nearest || nearestDistance > distanceTo(*kept) - switchMargin)) nearest = kept;
  currentTarget = Ref<SceneObject>(nearest);
}

}  // namespace wb
