// The scene fixture with the animation piece installed, controllers made from JSON text, and
// a component that notes the animation events it hears. Not a test by itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/AnimationSetup.h"
#include "animation/Animator.h"
#include "animation/AnimatorControllerParser.h"
#include "core/SceneObject.h"
#include "TestKit.h"

namespace wb::test {

// Any asset will do as an event argument; this one stands for a strike description.
class StrikeData : public Asset {
 public:
  static constexpr const char* assetKind = "StrikeData";
  int demage = 0;
};

// Events land here: every operation writes "<label>:<operation> <argument>" into `heard`.
class EventEar : public Component {
  WB_TYPE(EventEar, Component)
 public:
  std::string label;
  std::vector<std::string>* heard = nullptr;

  void Mark(std::string what) { note("Mark " + what); }
  void Strike(int which) { note("Strike " + std::to_string(which)); }
  void Scale(float by) { note("Scale " + std::to_string(by).substr(0, 4)); }
  void Hit(std::shared_ptr<StrikeData> hit) { note("Hit " + (hit ? std::to_string(hit->demage) : "none")); }
  void Ping() { note("Ping"); }

  static void describe(Describe<EventEar>& d) {
    d.op("Mark", &EventEar::Mark).op("Strike", &EventEar::Strike).op("Scale", &EventEar::Scale);
    d.op("Hit", &EventEar::Hit).op("Ping", &EventEar::Ping);
  }

 private:
  void note(const std::string& what) {
    if (heard) heard->push_back(label.empty() ? what : label + ":" + what);
  }
};

class AnimationFixture : public SceneFixture {
 protected:
  AnimationFixture() {
    registerAnimationTypes();
    installAnimation(engine());
  }

  // A controller from JSON text that must be free of faults.
  static std::shared_ptr<AnimatorController> controller(std::string_view json) {
    ContentErrors errors("test.json");
    auto c = parseAnimatorControllerText(json, errors);
    EXPECT_TRUE(errors.empty()) << errors.joined();
    EXPECT_TRUE(c) << "the controller is unusable";
    return c;
  }

  Animator& animator(std::string_view json, const std::string& name = "fighter") {
    return animator(controller(json), name);
  }
  Animator& animator(std::shared_ptr<AnimatorController> c, const std::string& name = "fighter") {
    SceneObject& o = world().create(name);
    Animator* a = o.add<Animator>();
    a->setController(std::move(c));
    return *a;
  }
  EventEar& ear(Animator& a, const std::string& label = {}) {
    EventEar* e = a.object().add<EventEar>();
    e->label = label;
    e->heard = &heard;
    return *e;
  }

  std::vector<std::string> takeHeard() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;
};

}  // namespace wb::test
