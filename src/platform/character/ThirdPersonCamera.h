// The third-person camera: orbits and follows a target (the fighter) from look input, and
// can be held on a lock-on target. It moves the object it sits on; drawing is the renderer's.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

class ThirdPersonCamera : public Component {
  WB_TYPE(ThirdPersonCamera, Component)
 public:
  Ref<SceneObject> target;
  float distance = 3.5f;
  float minDistance = 1.5f;
  float maxDistance = 6.f;
  float height = 1.6f;        // the orbit's pivot above the target's feet
  float rightOffset = 0.f;
  float xSensitivity = 3.f;   // degrees per unit of look input
  float ySensitivity = 3.f;
  float yMinLimit = -40.f;    // pitch limits in degrees
  float yMaxLimit = 80.f;
  float zoomStep = 0.5f;
  float mouseX = 0.f;         // yaw of the orbit, degrees
  float mouseY = 15.f;        // pitch of the orbit, degrees

  static void describe(Describe<ThirdPersonCamera>& d);

  void rotateCamera(float x, float y);
  void zoom(float amount);
  // Puts the camera where the orbit says, now.
  void follow();

 protected:
  void onAfterFrame() override { follow(); }
};

// Keeps the camera turned toward the nearest object with `targetTag` within `range` while enabled.
class LockOn : public Component {
  WB_TYPE(LockOn, Component)
 public:
  std::string targetTag = "Enemy";
  float range = 10.f;
  Ref<SceneObject> currentTarget;

  static void describe(Describe<LockOn>& d) {
    d.field("targetTag", &LockOn::targetTag).field("range", &LockOn::range).field("currentTarget", &LockOn::currentTarget);
  }

 protected:
  void onFrame() override;
  void onDisabled() override { currentTarget.reset(); }
};

}  // namespace wb
