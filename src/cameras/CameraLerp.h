// A camera that trails a point on the player ("Cam") and keeps looking at another ("lookAt"),
// by frame-rate-scaled easing. It moves the object it sits on.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class CameraLerp : public wb::Component {
  WB_TYPE(CameraLerp, wb::Component)
 public:
  wb::Ref<wb::SceneObject> t;       // the point to trail
  wb::Ref<wb::SceneObject> lookAt;  // the point to look at

  static void describe(wb::Describe<CameraLerp>& d) {
    d.field("t", &CameraLerp::t).field("lookAt", &CameraLerp::lookAt);
  }

 protected:
  void onBegin() override;
  void onFrame() override;
};
