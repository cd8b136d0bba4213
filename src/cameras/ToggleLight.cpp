// Showing the light as the switch says, then reading the key.
#include "cameras/ToggleLight.h"

#include "core/SceneObject.h"
#include "input/Input.h"

void ToggleLight::onFrame() {
  if (wb::SceneObject* light = Spot1ight.get(); light && light->activeSelf() != onOff) light->setActive(onOff);
  toggle();
}

void ToggleLight::toggle() {
  if (wb::input::keyPressed("L")) onOff = !onOff;
}
