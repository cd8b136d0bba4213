// Showing what belongs to the device a person uses: the on-screen controls only for touch,
// key and pad hints only for their devices. It switches with the last device used.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Describe.h"
#include "input/Input.h"

namespace wb {

class DeviceControls : public Component {
  WB_TYPE(DeviceControls, Component)
 public:
  std::vector<Ref<SceneObject>> touch;     // shown while the last device is a touch screen
  std::vector<Ref<SceneObject>> keyboard;  // ... the keyboard and mouse
  std::vector<Ref<SceneObject>> gamepad;   // ... a gamepad

  static void describe(Describe<DeviceControls>& d) {
    d.field("touch", &DeviceControls::touch)
        .field("keyboard", &DeviceControls::keyboard)
        .field("gamepad", &DeviceControls::gamepad);
  }

  // Shows the objects of `device` and hides the others.
  void showFor(InputDevice device);

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  InputDevice shown_ = InputDevice::Touch;
};

}  // namespace wb
