// The ScrollBar widget: a value from 0 to 1 set by dragging its handle or by code; every change
// runs its configured calls. Drawn by the renderer from its fields.
#pragma once

#include <vector>

#include "ui/NamedCall.h"
#include "ui/Widget.h"

namespace wb {

// Where the value 0 sits: LeftToRight has 0 at the left end.
enum class ScrollDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
const EnumTable& enumTable(ScrollDirection);

class ScrollBar : public Widget {
  WB_TYPE(ScrollBar, Widget)
 public:
  float value = 0.f;
  float size = 0.2f;  // the handle's share of the track, 0..1
  ScrollDirection direction = ScrollDirection::LeftToRight;
  bool interactable = true;
  // Run after every change of the value; an argument of kind Value passes the new value.
  std::vector<NamedCall> calls;

  static void describe(Describe<ScrollBar>& d) {
    d.field("value", &ScrollBar::value)
        .field("size", &ScrollBar::size)
        .field("direction", &ScrollBar::direction)
        .field("interactable", &ScrollBar::interactable)
        .field("calls", &ScrollBar::calls)
        .op("SetValue", &ScrollBar::setValue);
  }

  // Clamps to 0..1; runs the calls only when the value really changed. Writing the field
  // directly (content, the console's `set`) changes it silently.
  void setValue(float v);

  bool catchesPointer() const override { return true; }
  bool handlesPointer() const override { return interactable; }
  void pointerDown(const PointerEvent& e) override;
  void pointerMove(const PointerEvent& e) override;
  // The value a pointer at `p` asks for: the handle's centre under the pointer.
  float valueAt(glm::vec2 p) const;
};

}  // namespace wb
