// On-screen controls: a button that holds a named input while pressed, a movement stick that
// drives two axes, and a look area whose drags drive the look axes. They are UI widgets placed
// by their ScreenRect; the renderer draws them. Reading the inputs is Input.h's.
#pragma once

#include <string>

#include "ui/Widget.h"

namespace wb {

class TouchButton : public Widget {
  WB_TYPE(TouchButton, Widget)
 public:
  std::string input = "RB";  // the named input it holds down

  static void describe(Describe<TouchButton>& d) { d.field("input", &TouchButton::input); }

  bool held() const { return pointer_ >= 0; }

  bool catchesPointer() const override { return true; }
  bool handlesPointer() const override { return true; }
  void pointerDown(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e, bool inside) override;
  void pointerCancel() override;

 protected:
  void onDisabled() override { pointerCancel(); }

 private:
  int pointer_ = -1;
};

class TouchStick : public Widget {
  WB_TYPE(TouchStick, Widget)
 public:
  std::string horizontal = "Horizontal";
  std::string vertical = "Vertical";
  float radius = 80.f;    // pixels from the centre to full deflection
  float deadZone = 0.1f;  // deflections smaller than this read as 0
  // Whether the stick centres where the finger lands instead of at its area's centre.
  bool floating = false;

  static void describe(Describe<TouchStick>& d) {
    d.field("horizontal", &TouchStick::horizontal)
        .field("vertical", &TouchStick::vertical)
        .field("radius", &TouchStick::radius)
        .field("deadZone", &TouchStick::deadZone)
        .field("floating", &TouchStick::floating);
  }

  // The deflection now, x right and y up, inside the unit circle (the renderer draws the knob).
  glm::vec2 deflection() const { return deflection_; }

  bool catchesPointer() const override { return true; }
  bool handlesPointer() const override { return true; }
  void pointerDown(const PointerEvent& e) override;
  void pointerMove(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e, bool inside) override;
  void pointerCancel() override;

 protected:
  void onDisabled() override { pointerCancel(); }

 private:
  void report(glm::vec2 at);
  glm::vec2 centre_{0.f};
  glm::vec2 deflection_{0.f};
  int pointer_ = -1;
};

class TouchLookArea : public Widget {
  WB_TYPE(TouchLookArea, Widget)
 public:
  std::string horizontal = "Mouse X";
  std::string vertical = "Mouse Y";
  float scale = 0.1f;  // per pixel dragged, as the mouse gives

  static void describe(Describe<TouchLookArea>& d) {
    d.field("horizontal", &TouchLookArea::horizontal)
        .field("vertical", &TouchLookArea::vertical)
        .field("scale", &TouchLookArea::scale);
  }

  bool catchesPointer() const override { return true; }
  bool handlesPointer() const override { return true; }
  bool takesMouse() const override { return false; }
  // A finger resting on the area gives 0: only movement in the frame counts.
  void pointerMove(const PointerEvent& e) override;
};

}  // namespace wb
