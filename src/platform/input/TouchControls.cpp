// What the on-screen controls report to the input service while pointers hold them.
// Values are set during the poll's pointer dispatch, so they count in that same frame.
#include "input/TouchControls.h"

#include <glm/geometric.hpp>

#include "input/Input.h"

namespace wb {

void TouchButton::pointerDown(const PointerEvent& e) {
  if (!isActiveAndEnabled()) return;
  pointer_ = e.pointer;
  // Latched: a tap quicker than a frame still presses.
  if (Input* in = Input::current()) in->setTouchValue(*this, input, 1.f, true);
}

void TouchButton::pointerUp(const PointerEvent& e, bool) {
  if (e.pointer == pointer_) pointerCancel();
}

void TouchButton::pointerCancel() {
  pointer_ = -1;
  if (Input* in = Input::current()) in->clearTouch(*this);
}

void TouchStick::pointerDown(const PointerEvent& e) {
  if (!isActiveAndEnabled()) return;
  pointer_ = e.pointer;
  centre_ = floating ? e.position : area().centre();
  report(e.position);
}

void TouchStick::pointerMove(const PointerEvent& e) {
  if (e.pointer == pointer_) report(e.position);
}

void TouchStick::pointerUp(const PointerEvent& e, bool) {
  if (e.pointer == pointer_) pointerCancel();
}

void TouchStick::pointerCancel() {
  pointer_ = -1;
  deflection_ = {0.f, 0.f};
  if (Input* in = Input::current()) in->clearTouch(*this);
}

void TouchStick::report(glm::vec2 at) {
  glm::vec2 d = (at - centre_) / std::max(radius, 1.f);
  d.y = -d.y;  // screen y grows downwards; pushing the stick up means forward
  const float size = glm::length(d);
  if (size > 1.f) d /= size;
  deflection_ = size < deadZone ? glm::vec2(0.f) : d;
  if (Input* in = Input::current()) {
    in->setTouchValue(*this, horizontal, deflection_.x);
    in->setTouchValue(*this, vertical, deflection_.y);
  }
}

void TouchLookArea::pointerMove(const PointerEvent& e) {
  if (!isActiveAndEnabled()) return;
  if (Input* in = Input::current()) {
    in->addTouchMotion(horizontal, e.delta.x * scale);
    in->addTouchMotion(vertical, -e.delta.y * scale);
  }
}

}  // namespace wb
