// What game code throws stops where it was thrown: from a call by name, a delayed or repeating
// call, a broadcast, a routine or a queued event, each is logged once, and the frames go on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Describe.h"
#include "core/Log.h"
#include "core/Routine.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Makes game code throw on purpose and checks that the failure ends up as one log line while
// frames keep running. The component offers a throwing operation and a throwing routine, and its
// frame counter shows whether the object still gets its frames. The fixture silences log echo and
// hands out the component by object name. Each test provokes a failure, runs frames, then drains
// the log and counts the matching lines.
class Faulty : public Component {
  WB_TYPE(Faulty, Component)
 public:
  int frames = 0;
  // The log keeps one line per distinct failure, so each object's says whose it is.
  void Fail() { throw std::runtime_error("the operation of " + object().name() + " broke"); }
  static void describe(Describe<Faulty>& d) { d.op("Fail", &Faulty::Fail); }

  Routine failsAfterAWait(bool destroyOwnerFirst) {
    co_await nextFrame();
    // After this call the body reads only its parameter, which lives in the coroutine frame, and
    // none of the component's members.
    if (destroyOwnerFirst) world().destroyNow(object());
    throw std::runtime_error(std::string("the routine broke") + (destroyOwnerFirst ? " after its owner went" : ""));
  }

 protected:
  void onFrame() override { ++frames; }
};

class Failures : public SceneFixture {
 protected:
  Failures() {
    log::setEcho(false);
    log::takeRecent();
  }
  ~Failures() override { log::setEcho(true); }

  Faulty& faulty(const std::string& name = "faulty") {
    // The cached pointer is dereferenced to compare names, so it must be null or point to a live
    // component.
    if (!faulty_ || faulty_->object().name() != name) faulty_ = world().create(name).add<Faulty>();
    return *faulty_;
  }
  // The log lines that name what broke.
  std::vector<std::string> failures(const std::string& what) {
    std::vector<std::string> found;
    // Taking the lines empties the log, so those that do not match are lost to a later call.
    for (const auto& l : log::takeRecent()) {
      if (l.find(what) != std::string::npos) found.push_back(l);
    }
    return found;
  }
  Faulty* faulty_ = nullptr;
};

TEST_F(Failures, EveryWayOfCallingAFailingOperationLogsItOnceAndTheFramesGoOn) {
  struct Case {
    const char* name;
    void (*call)(Faulty&, Engine&);
  };
  const Case cases[] = {
      {"by name", [](Faulty& f, Engine&) { f.invoke("Fail"); }},
      {"broadcast", [](Faulty& f, Engine&) { f.object().broadcast("Fail"); }},
      {"delayed", [](Faulty& f, Engine&) { f.callLater("Fail", 0); }},
      {"queued event", [](Faulty& f, Engine& e) { e.events().post([&f] { f.Fail(); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log::takeRecent();
    // A fresh name for each case gives a distinct message; with a shared one, the log would
    // already hold that failure from the case before.
    Faulty& f = faulty(c.name);
    for (int i = 0; i < 3; ++i) {
      c.call(f, engine());
      frames(1);
    }
    EXPECT_EQ(failures(std::string("the operation of ") + c.name + " broke").size(), 1u) << "logged once";
    EXPECT_EQ(f.frames, 3);
  }
}

TEST_F(Failures, ARepeatingCallThatFailsKeepsItsScheduleAndIsLoggedOnce) {
  faulty().callRepeating("Fail", 0, 1.0 / 60);
  frames(10);
  EXPECT_TRUE(faulty().isCallPending("Fail"));
  EXPECT_EQ(failures("the operation of faulty broke").size(), 1u);
}

TEST_F(Failures, ARoutineThatFailsEndsAndNamesItsOwnerEvenWhenTheOwnerIsGone) {
  for (bool destroyOwnerFirst : {false, true}) {
    SCOPED_TRACE(destroyOwnerFirst ? "owner destroyed" : "owner alive");
    // The previous pass destroyed its object, so the cached pointer must be dropped before
    // faulty() looks at it.
    faulty_ = nullptr;
    Faulty& f = faulty(destroyOwnerFirst ? "gone" : "alive");
    f.startRoutine(f.failsAfterAWait(destroyOwnerFirst));
    frames(2);
    auto lines = failures("the routine broke");
    ASSERT_EQ(lines.size(), 1u);
    // The thrown text does not contain the class name, so it has to come from whoever logs the
    // failure.
    EXPECT_NE(lines[0].find("Faulty"), std::string::npos) << lines[0];
    EXPECT_EQ(world().timers().routineCount(), 0u);
    if (!destroyOwnerFirst) world().destroyNow(f.object());
  }
}

}  // namespace
}  // namespace wb::test
