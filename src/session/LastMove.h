// The last stage's marker. For now only what the session reads (the registered one and its
// closing cut-scene object); arming the last stage comes with the checkpoint work.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class LastMove : public wb::Component {
  WB_TYPE(LastMove, wb::Component)
 public:
  static inline wb::Ref<LastMove> instance;
  wb::Ref<wb::SceneObject> lastCutsceneObj;
  static void describe(wb::Describe<LastMove>& d) { d.field("lastCutsceneObj", &LastMove::lastCutsceneObj); }
};
