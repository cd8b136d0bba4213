// The action camera's glide during a super move: from where the move placed it toward the
// player's "CameraPosition2", by frame-rate-scaled easing.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class MoveActionCamera : public wb::Component {
  WB_TYPE(MoveActionCamera, wb::Component)
 public:
  wb::Ref<wb::SceneObject> cameraPosition2;
  float speed = 1.f;

  static void describe(wb::Describe<MoveActionCamera>& d) {
    d.field("cameraPosition2", &MoveActionCamera::cameraPosition2).field("speed", &MoveActionCamera::speed);
  }

 protected:
  void onBegin() override;
  void onFrame() override;
};
