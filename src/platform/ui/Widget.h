// The base of every UI component (texts, images, buttons, scroll bars, on-screen controls):
// what pointers may do to it. The widgets themselves live in their own headers.
#pragma once

#include <glm/vec2.hpp>

#include "core/Describe.h"
#include "ui/Layout.h"

namespace wb {

struct PointerEvent {
  int pointer = 0;             // 0: the mouse; 1 and up: touches
  glm::vec2 position{0.f};     // screen pixels now
  glm::vec2 pressPosition{0.f};
  glm::vec2 delta{0.f};        // since the previous event of this pointer
};

class Widget : public Component {
  WB_TYPE(Widget, Component)
 public:
  // Whether a pointer pressed over the object stops here (instead of reaching what lies below).
  virtual bool catchesPointer() const { return false; }
  // Whether the mouse counts as a pointer here (a look area is for fingers: the mouse looks by
  // moving while it is captured).
  virtual bool takesMouse() const { return true; }
  // Whether this widget takes the presses that land on its object or its children.
  virtual bool handlesPointer() const { return false; }
  // A press that landed on it; then every move of that pointer until it lifts, wherever it is.
  virtual void pointerDown(const PointerEvent&) {}
  virtual void pointerMove(const PointerEvent&) {}
  // `inside`: the pointer lifted over this widget's object.
  virtual void pointerUp(const PointerEvent&, bool /*inside*/) {}
  // The pointer was taken away without lifting (the object went inactive, the window lost focus).
  virtual void pointerCancel() {}

  ScreenArea area() const { return ui::areaOf(object()); }
};

}  // namespace wb
