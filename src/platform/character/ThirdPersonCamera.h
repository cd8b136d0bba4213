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

  // Lock-on framing. The camera stands behind one of the fighter's shoulders (lockShoulder
  // metres to the side) and turns so that the locked target sits in the middle of the picture,
  // the fighter to one side: the two never cover each other. The turn starts only once the aim is more than
  // lockDeadZone degrees off and then eases (lockEase of the remaining angle per second, at most
  // lockTurnSpeed degrees per second), so small steps of either fighter do not rock the view.
  float lockShoulder = 0.9f;
  float lockDeadZone = 8.f;
  float lockEase = 8.f;
  float lockTurnSpeed = 300.f;
  // A person's own look input wins over the lock for this long after it stops.
  float lookOverrideTime = 1.5f;
  // Scenery between the pivot and the camera pulls the camera in, this far in front of it.
  float wallMargin = 0.25f;

  static void describe(Describe<ThirdPersonCamera>& d);

  void rotateCamera(float x, float y);
  void zoom(float amount);
  // Puts the camera where the orbit says, now.
  void follow();
  // The lock-on aim's yaw for the current target (degrees), or none when there is nothing to aim at.
  bool lockAim(float& yaw) const;

 protected:
  void onAfterFrame() override { follow(); }

 private:
  bool lockAim(float& yaw, float side) const;
  void easeTowardLock(float dt);
  float keepOutOfWalls(glm::vec3 pivot, glm::vec3 wanted) const;
  float sinceLook_ = 1e9f;   // seconds since the last look input that turned the camera
  bool turning_ = false;     // inside the lock's turn, until the aim is reached
  float side_ = 1.f;         // the lock's shoulder: 1 right, -1 left
  float shoulder_ = 0.f;     // the camera's sideways offset now, gliding to the lock's shoulder
};

// Chooses the object with `targetTag` that the camera locks on to, within `range` of the followed
// fighter. The choice is sticky: the current target is kept until it leaves `range` by
// `keepMargin` or loses its tag, or another comes `switchMargin` metres nearer than it, so two
// enemies at about the same distance do not make the view swing between them.
class LockOn : public Component {
  WB_TYPE(LockOn, Component)
 public:
  std::string targetTag = "Enemy";
  float range = 10.f;
  float keepMargin = 2.f;
  float switchMargin = 1.5f;
  Ref<SceneObject> currentTarget;

  static void describe(Describe<LockOn>& d) {
    d.field("targetTag", &LockOn::targetTag)
        .field("range", &LockOn::range)
        .field("keepMargin", &LockOn::keepMargin)
        .field("switchMargin", &LockOn::switchMargin)
        .field("currentTarget", &LockOn::currentTarget);
  }

 protected:
  void onFrame() override;
  void onDisabled() override { currentTarget.reset(); }
};

}  // namespace wb
