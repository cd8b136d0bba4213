// Scene dressing: the player drags with "Fire1" held to turn an object (a fighter on show), and
// on release it snaps back to no rotation. While dragging the pointer is locked and hidden.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class RotateObject : public wb::Component {
  WB_TYPE(RotateObject, wb::Component)
 public:
  float Sensitivity = 1.f;
  bool isRotating = false;

  static void describe(wb::Describe<RotateObject>& d) {
    d.field("Sensitivity", &RotateObject::Sensitivity).field("isRotating", &RotateObject::isRotating);
  }

 protected:
  void onFrame() override;
  void onDisabled() override;
};
