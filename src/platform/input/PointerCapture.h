// Holding the mouse pointer for mouse look while an object is shown (the fight's HUD): the
// pointer is locked to the window and hidden, and freed again when the object goes away.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

// Put it on the panel that is shown while the fight runs. Every other screen (pause, the end
// screens, the introduction) hides that panel, so the pointer is free wherever there is a
// button to reach. A window that loses its focus frees the pointer too (Screen.h).
class PointerCapture : public Component {
  WB_TYPE(PointerCapture, Component)
 public:
  static void describe(Describe<PointerCapture>&) {}

 protected:
  void onEnabled() override { hold(true); }
  void onDisabled() override { hold(false); }

 private:
  static void hold(bool on);
};

}  // namespace wb
