// The switch itself; a change of device takes effect in the frame after the poll that saw it.
#include "input/DeviceControls.h"

#include "core/SceneObject.h"

namespace wb {

void DeviceControls::showFor(InputDevice device) {
  shown_ = device;
  auto set = [](const std::vector<Ref<SceneObject>>& objects, bool on) {
    for (const Ref<SceneObject>& o : objects) {
      if (SceneObject* obj = o.get(); obj && obj->activeSelf() != on) obj->setActive(on);
    }
  };
  set(touch, device == InputDevice::Touch);
  set(keyboard, device == InputDevice::KeyboardMouse);
  set(gamepad, device == InputDevice::Gamepad);
}

void DeviceControls::onEnabled() {
  if (const Input* in = Input::current()) showFor(in->lastDevice());
}

void DeviceControls::onFrame() {
  const Input* in = Input::current();
  if (in && in->lastDevice() != shown_) showFor(in->lastDevice());
}

}  // namespace wb
