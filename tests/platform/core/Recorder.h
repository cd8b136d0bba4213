// Components for core tests: one that writes every lifecycle call into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/SceneObject.h"

namespace wb::test {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
  WB_TYPE(Recorder, Component)
 public:
  std::string label;
  static void describe(Describe<Recorder>& d) { d.field("label", &Recorder::label); }

 protected:
  void note(const char* what) { journal().push_back(label + ":" + what); }
  void onWake() override { note("wake"); }
  void onEnabled() override { note("enable"); }
  void onBegin() override { note("start"); }
  void onPhysicsStep() override { note("physics"); }
  void onFrame() override { note("frame"); }
  void onAfterFrame() override { note("after"); }
  void onDisabled() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

// Journals only the one-off calls, for tests where per-frame noise would hide the order.
class QuietRecorder : public Recorder {
  WB_TYPE(QuietRecorder, Recorder)
 protected:
  void onPhysicsStep() override {}
  void onFrame() override {}
  void onAfterFrame() override {}
};

inline Recorder& addRecorder(SceneObject& o, const std::string& label, bool quiet = true) {
  Recorder* r = quiet ? o.add<QuietRecorder>() : o.add<Recorder>();
  r->label = label;
  return *r;
}

}  // namespace wb::test
