// The drag turn is built straight from quaternion parts (x from the vertical mouse axis, y from
// the horizontal, w 1) and normalised: a turn about the world axes, larger for faster drags.
#include "cameras/RotateObject.h"

#include <glm/gtc/quaternion.hpp>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "services/Screen.h"

namespace {
void holdPointer(bool on) {
  wb::Screen* screen = wb::Screen::current();
  if (!screen || screen->pointerLocked() == on) return;
  screen->setPointerLocked(on);
  screen->setPointerVisible(!on);
}
}  // namespace

void RotateObject::onFrame() {
  const float dt = float(wb::clock().deltaTime());
  isRotating = wb::input::held("Fire1");
  if (isRotating) {
    const glm::quat drag(1.f, wb::input::axis("Mouse Y") * Sensitivity * dt, wb::input::axis("Mouse X") * Sensitivity * dt,
                         0.f);
    object().setRotation(glm::normalize(drag * object().rotation()));
  } else {
    object().setRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  }
  holdPointer(isRotating);
}

void RotateObject::onDisabled() {
  if (isRotating) holdPointer(false);
  isRotating = false;
}
