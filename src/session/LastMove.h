// The marker of the last stage: in scene index 2 it registers itself and marks the last-object
// variant when it becomes active; in scene index 1 it arms the level's ending 2 s after it starts.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class LastMove : public wb::Component {
  WB_TYPE(LastMove, wb::Component)
 public:
  static inline wb::Ref<LastMove> instance;
  wb::Ref<wb::SceneObject> lastCutsceneObj;
  static void describe(wb::Describe<LastMove>& d) {
    d.field("lastCutsceneObj", &LastMove::lastCutsceneObj).op("last", &LastMove::last);
  }

 protected:
  void onEnabled() override;
  void onBegin() override;

 private:
  void last();
};
