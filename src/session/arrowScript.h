// The wave arrow: stands at the player and points along the ground to the next checkpoint.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class arrowScript : public wb::Component {
  WB_TYPE(arrowScript, wb::Component)
 public:
  wb::Ref<wb::SceneObject> target;
  wb::Ref<wb::SceneObject> playerTransform;
  static void describe(wb::Describe<arrowScript>& d) {
    d.field("target", &arrowScript::target).field("playerTransform", &arrowScript::playerTransform);
  }

 protected:
  void onBegin() override;
  void onFrame() override;
};
