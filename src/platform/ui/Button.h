// The Button widget: pressed by a pointer or by the console's `click`, it runs its configured
// calls by name when it is interactable and its object active. It draws nothing itself.
#pragma once

#include <string>
#include <vector>

#include "ui/NamedCall.h"
#include "ui/Widget.h"

namespace wb {

class Button : public Widget {
  WB_TYPE(Button, Widget)
 public:
  bool interactable = true;
  // Run in order on each click ("GameManager.PausePanel(1)", then perhaps a click sound).
  std::vector<NamedCall> calls;

  static void describe(Describe<Button>& d) {
    d.field("interactable", &Button::interactable).field("calls", &Button::calls).op("Click", &Button::click);
  }

  // Presses the button as a person would: nothing happens when its object is not active, the
  // component is disabled or it is not interactable. Returns "" when the calls ran, else why not.
  std::string click();
  // Why a click would do nothing now ("" when it would work).
  std::string whyNotClickable() const;
  // A pointer is held down on it (the renderer shows the pressed look).
  bool pressed() const { return pressedBy_ >= 0; }

  bool catchesPointer() const override { return true; }
  bool handlesPointer() const override { return true; }
  void pointerDown(const PointerEvent& e) override;
  void pointerUp(const PointerEvent& e, bool inside) override;
  void pointerCancel() override { pressedBy_ = -1; }

 protected:
  void onDisabled() override { pressedBy_ = -1; }

 private:
  int pressedBy_ = -1;  // the pointer holding it, or -1
};

}  // namespace wb
