// The action camera's glide during a super move: from where the move placed it toward the
// player's "CameraPosition2", by frame-rate-scaled easing, turned on top of that to follow the
// player's "lookAt" point as the move's clip carries the body away from where it stands.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "core/Component.h"
#include "core/Describe.h"

class MoveActionCamera : public wb::Component {
  WB_TYPE(MoveActionCamera, wb::Component)
 public:
  wb::Ref<wb::SceneObject> cameraPosition2;
  wb::Ref<wb::SceneObject> lookAt;
  float speed = 1.f;
  float followSpeed = 6.f;  // how fast the turn after the moving body eases in, per second

  // The turn after the body laid over the glide's own rotation now.
  glm::quat followTurn() const { return follow_; }

  static void describe(wb::Describe<MoveActionCamera>& d) {
    d.field("cameraPosition2", &MoveActionCamera::cameraPosition2)
        .field("lookAt", &MoveActionCamera::lookAt)
        .field("speed", &MoveActionCamera::speed)
        .field("followSpeed", &MoveActionCamera::followSpeed);
  }

 protected:
  void onEnabled() override { follow_ = glm::quat(1, 0, 0, 0); }
  void onBegin() override;
  void onFrame() override;

 private:
  // Reset when the super move places the camera anew (it enables the glide again).
  glm::quat follow_{1, 0, 0, 0};
};
