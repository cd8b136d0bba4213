// The behaviour of the UI widgets (button clicks, scroll bar drags) and their enum names.
// Layout and hit testing are in Layout.cpp; drawing is the renderer's.
#include <algorithm>

#include "core/Log.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ScrollBar.h"
#include "ui/Text.h"

namespace wb {

const EnumTable& enumTable(TextAlignment) {
  static const EnumTable table("TextAlignment", {{"Left", 0}, {"Centre", 1}, {"Right", 2}});
  return table;
}

const EnumTable& enumTable(FillDirection) {
  static const EnumTable table("FillDirection", {{"LeftToRight", 0},
                                                 {"RightToLeft", 1},
                                                 {"BottomToTop", 2},
                                                 {"TopToBottom", 3},
                                                 {"Radial", 4}});
  return table;
}

const EnumTable& enumTable(ScrollDirection) {
  static const EnumTable table("ScrollDirection",
                               {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
  return table;
}

std::string Button::whyNotClickable() const {
  if (object().destroyed()) return "the button's object " + object().path() + " is destroyed";
  if (!object().activeInHierarchy()) return "the button's object " + object().path() + " is not active";
  if (!enabled()) return "the Button on " + object().path() + " is disabled";
  if (!interactable) return "the button " + object().path() + " is not interactable";
  return {};
}

std::string Button::click() {
  std::string why = whyNotClickable();
  if (!why.empty()) return why;
  runCalls(calls);
  return {};
}

void Button::pointerDown(const PointerEvent& e) {
  if (whyNotClickable().empty()) pressedBy_ = e.pointer;
}

void Button::pointerUp(const PointerEvent& e, bool inside) {
  const bool wasPressed = pressedBy_ == e.pointer;
  pressedBy_ = -1;
  // A press that slides off the button before lifting is a person changing their mind.
  if (wasPressed && inside) click();
}

void ScrollBar::setValue(float v) {
  v = std::clamp(v, 0.f, 1.f);
  if (v == value) return;
  value = v;
  runCalls(calls, Value(value));
}

float ScrollBar::valueAt(glm::vec2 p) const {
  const ScreenArea a = area();
  const bool horizontal = direction == ScrollDirection::LeftToRight || direction == ScrollDirection::RightToLeft;
  const float length = horizontal ? a.width : a.height;
  const float handle = length * std::clamp(size, 0.f, 1.f);
  const float travel = length - handle;
  if (travel <= 0.f) return value;
  const float along = (horizontal ? p.x - a.x : p.y - a.y) - handle * 0.5f;
  float t = std::clamp(along / travel, 0.f, 1.f);
  // Screen y grows downwards, so BottomToTop counts from the far end like RightToLeft.
  if (direction == ScrollDirection::RightToLeft || direction == ScrollDirection::BottomToTop) t = 1.f - t;
  return t;
}

void ScrollBar::pointerDown(const PointerEvent& e) {
  if (interactable && isActiveAndEnabled()) setValue(valueAt(e.position));
}

void ScrollBar::pointerMove(const PointerEvent& e) {
  if (interactable && isActiveAndEnabled()) setValue(valueAt(e.position));
}

}  // namespace wb
