// A checkpoint between stages: entering it closes the fence behind the player and wakes the
// next wave, shows a dialogue, or (in scene index 1) starts the wave fade.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class CheckPointScript : public wb::Component {
  WB_TYPE(CheckPointScript, wb::Component)
 public:
  wb::Ref<wb::SceneObject> fence;
  wb::Ref<wb::SceneObject> dialogs;
  wb::Ref<wb::SceneObject> fadeImage;

  static void describe(wb::Describe<CheckPointScript>& d) {
    d.field("fence", &CheckPointScript::fence).field("dialogs", &CheckPointScript::dialogs).field("fadeImage", &CheckPointScript::fadeImage);
  }

  void onTriggerEnter(wb::Collider& other) override;

 private:
  bool reached_ = false;
};
