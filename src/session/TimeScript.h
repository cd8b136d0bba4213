// The continue offer's countdown (five steps, then the level fails) and its watch button.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"

namespace wb {
class Text;
class Tween;
}  // namespace wb

class TimeScript : public wb::Component {
  WB_TYPE(TimeScript, wb::Component)
 public:
  wb::Ref<wb::Tween> panelhideaAnimations;  // the spelling is the content's contract

  static void describe(wb::Describe<TimeScript>& d);

  void StartTime();
  void OnButtonClick();

 protected:
  void onBegin() override;

 private:
  wb::Routine countdown();
  wb::Ref<wb::Text> text;
};
