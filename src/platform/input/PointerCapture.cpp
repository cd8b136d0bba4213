// Locking and hiding the pointer through the Screen service.
#include "input/PointerCapture.h"

#include "services/Screen.h"

namespace wb {

void PointerCapture::hold(bool on) {
  Screen* screen = Screen::current();
  if (!screen) return;
  screen->setPointerLocked(on);
  screen->setPointerVisible(!on);
}

}  // namespace wb
