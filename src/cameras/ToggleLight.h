// Scene dressing: a light object switched on and off with the L key. The light follows the
// switch one frame after the press, and a held key switches once.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class ToggleLight : public wb::Component {
  WB_TYPE(ToggleLight, wb::Component)
 public:
  // The misspelling is a contract: scenes configure the field by this name.
  wb::Ref<wb::SceneObject> Spot1ight;
  bool onOff = true;

  static void describe(wb::Describe<ToggleLight>& d) {
    d.field("Spot1ight", &ToggleLight::Spot1ight).field("onOff", &ToggleLight::onOff).op("toggle", &ToggleLight::toggle);
  }

  // The key test and the switch only; the light is shown or hidden at the next frame.
  void toggle();

 protected:
  void onFrame() override;
};
