// Small widgets both scenes' panels use: the loading release, a self-hiding message, a number
// that counts up, and two images switched by a scroll bar.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"

namespace wb {
class ScrollBar;
class Text;
}  // namespace wb

// Lets the pending scene change take over once the loading display has run.
class Loading : public wb::Component {
  WB_TYPE(Loading, wb::Component)
 public:
  static void describe(wb::Describe<Loading>& d) { d.op("LoadScene", &Loading::LoadScene); }
  void LoadScene();
};

class MessageTxt : public wb::Component {
  WB_TYPE(MessageTxt, wb::Component)
 public:
  static void describe(wb::Describe<MessageTxt>& d) { d.op("DoDisable", &MessageTxt::DoDisable); }
  void DoDisable();
};

// Counts its text up from 1 to the number it holds at its first frame, doubling every 0.07 s,
// and ends exactly on that number. Runs once, the first time its object is active.
class NumberEffect : public wb::Component {
  WB_TYPE(NumberEffect, wb::Component)
 public:
  int actualValue = 0;
  int no = 0;
  wb::Ref<wb::Text> thisTxt;
  static void describe(wb::Describe<NumberEffect>& d);

 protected:
  void onBegin() override;

 private:
  wb::Routine countStep();
};

// Class name kept as the content calls it.
class Imagies : public wb::Component {
  WB_TYPE(Imagies, wb::Component)
 public:
  wb::Ref<wb::ScrollBar> scrollbar;
  wb::Ref<wb::SceneObject> Image1;
  wb::Ref<wb::SceneObject> Image2;
  static void describe(wb::Describe<Imagies>& d);
  void ValueChanged();
};
