// The wave arrow that points to the next checkpoint. For now only its target; the pointing
// comes with the checkpoint work, which completes this class.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class arrowScript : public wb::Component {
  WB_TYPE(arrowScript, wb::Component)
 public:
  wb::Ref<wb::SceneObject> target;
  static void describe(wb::Describe<arrowScript>& d) { d.field("target", &arrowScript::target); }
};
