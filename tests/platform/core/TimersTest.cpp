// Calls by name and routines in game time: timing, drift, time scale 0, and what ends them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Routine.h"
#include "Recorder.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Serves as both the target of calls by name and the source of routines. Tests start one or the
// other, run frames, and then read the two records kept here: ticks counts what ran, and at holds
// the game time of each Tick or finished wait. Both kinds of work write to at, so a test that uses
// both sees their entries added together.
class Ticker : public Component {
  WB_TYPE(Ticker, Component)
 public:
  int ticks = 0;
  std::vector<double> at;
  void Tick() {
    ++ticks;
    at.push_back(clock().time());
  }
  // Registers Tick under the same string that the tests pass to callLater, callRepeating and
  // cancelCall, so the two must stay equal.
  static void describe(Describe<Ticker>& d) { d.field("ticks", &Ticker::ticks).op("Tick", &Ticker::Tick); }

  // Adds one entry after each finished wait and none at the start, so the size of at tells how
  // many times the routine has resumed.
  Routine waits(int count, double each) {
    for (int i = 0; i < count; ++i) {
      co_await seconds(each);
      at.push_back(clock().time());
    }
  }
  // Acts on another object after a wait; the object may be destroyed meanwhile.
  Routine hitLater(Ref<SceneObject> target) {
    // The reference is tested after the wait, since a check made before it would say nothing about
    // the target by then. The tick lies outside the check and counts the resumption even when the
    // target is gone.
    co_await seconds(0.5);
    if (target) target->setName("hit");
    ++ticks;
  }
  // Holds a raw pointer across the wait: only safe because it is started *for* the target.
  Routine renameRaw(SceneObject* target) {
    co_await seconds(0.5);
    target->setName("renamed");
    // Reached only if the routine resumes, so a count of 0 proves that it ended during the wait.
    ++ticks;
  }
  Routine firstStepAtOnce() {
    ++ticks;
    co_await nextFrame();
    ++ticks;
  }
};

class Timers : public SceneFixture {
 protected:
  Ticker& ticker() {
    // Created on first use and then reused. A test that destroys this object must also clear
    // ticker_, or the next call would return a dangling pointer.
    if (!ticker_) ticker_ = world().create("ticker").add<Ticker>();
    return *ticker_;
  }
  Ticker* ticker_ = nullptr;
};

TEST_F(Timers, ADelayedCallRunsOnceAfterItsDelay) {
  ticker().callLater("Tick", 0.1);
  EXPECT_TRUE(ticker().isCallPending("Tick"));
  // At 60 frames per second five frames are about 0.083 s, short of the delay; the sixth brings
  // the time to 0.1 s.
  frames(5);
  EXPECT_EQ(ticker().ticks, 0);
  frames(1);
  EXPECT_EQ(ticker().ticks, 1);
  frames(30);
  EXPECT_EQ(ticker().ticks, 1);
  EXPECT_FALSE(ticker().isCallPending("Tick"));
}

TEST_F(Timers, ARepeatingCallKeepsItsPhaseUntilCancelled) {
  ticker().callRepeating("Tick", 1.0, 1.0);
  step(10.0);
  // The first call comes at 1 s and the rest one second apart, so the one due exactly at 10 s is
  // included. Stopping here on failure also keeps back() off an empty list.
  ASSERT_EQ(ticker().ticks, 10);
  EXPECT_NEAR(ticker().at.back(), 10.0, 1e-6);
  ticker().cancelCall("Tick");
  step(3.0);
  EXPECT_EQ(ticker().ticks, 10);
}

TEST_F(Timers, CancellingAllCallsLeavesOtherComponentsAlone) {
  Ticker& other = *world().create("other").add<Ticker>();
  ticker().callLater("Tick", 0.1);
  other.callLater("Tick", 0.1);
  ticker().cancelCalls();
  EXPECT_FALSE(ticker().isAnyCallPending());
  step(0.2);
  EXPECT_EQ(ticker().ticks, 0);
  EXPECT_EQ(other.ticks, 1);
}

TEST_F(Timers, WaitsDoNotDrift) {
  ticker().startRoutine(ticker().waits(131, 0.1));
  std::vector<int> resumedAtFrame;
  // The waits need 131 * 6 = 786 frames; the limit of 800 ends the loop if they never finish.
  for (int frame = 1; frame <= 800 && ticker().at.size() < 131; ++frame) {
    std::size_t before = ticker().at.size();
    frames(1);
    if (ticker().at.size() > before) resumedAtFrame.push_back(frame);
  }
  ASSERT_EQ(ticker().at.size(), 131u);
  EXPECT_EQ(resumedAtFrame.front(), 6) << "0.1 s at 60 frames per second is 6 frames";
  // Measuring each gap catches a single wait that slips to 7 frames, which a check of the total
  // alone could hide.
  for (std::size_t i = 1; i < resumedAtFrame.size(); ++i) EXPECT_EQ(resumedAtFrame[i] - resumedAtFrame[i - 1], 6);
  EXPECT_NEAR(ticker().at.back(), 13.1, 1e-6);
}

TEST_F(Timers, TheFirstStepRunsInsideStartAndTheNextOneNextFrame) {
  ticker().startRoutine(ticker().firstStepAtOnce());
  EXPECT_EQ(ticker().ticks, 1);
  frames(1);
  EXPECT_EQ(ticker().ticks, 2);
}

TEST_F(Timers, EverythingStandsStillAtTimeScaleZero) {
  ticker().callLater("Tick", 0.1);
  ticker().startRoutine(ticker().waits(1, 0.1));
  engine().clock().setTimeScale(0);
  // Two seconds' worth of frames, far beyond both delays of 0.1 s, so only the time scale can be
  // holding them back.
  frames(120);
  EXPECT_EQ(ticker().ticks, 0);
  EXPECT_TRUE(ticker().at.empty());
  engine().clock().setTimeScale(1);
  step(0.1);
  EXPECT_EQ(ticker().ticks, 1);
  // One entry comes from the delayed Tick and one from the routine's wait.
  EXPECT_EQ(ticker().at.size(), 2u);
}

TEST_F(Timers, ARoutineSurvivesItsOwnerBeingDisabledButNotDeactivated) {
  ticker().startRoutine(ticker().waits(1, 0.1));
  ticker().setEnabled(false);
  step(0.2);
  EXPECT_EQ(ticker().at.size(), 1u);

  ticker().startRoutine(ticker().waits(1, 0.1));
  ticker().object().setActive(false);
  // The owner is active again before time moves on, so the routine cannot be missing merely
  // because its owner is inactive during the step.
  ticker().object().setActive(true);
  step(0.2);
  EXPECT_EQ(ticker().at.size(), 1u) << "deactivation ends the routine for good";
}

TEST_F(Timers, ARoutineActingOnADestroyedObjectSeesItAsGone) {
  SceneObject& target = world().create("target");
  ticker().startRoutine(ticker().hitLater(Ref<SceneObject>(target)));
  world().destroy(target);
  step(1.0);
  EXPECT_EQ(ticker().ticks, 1);  // resumed, found the target gone, touched nothing
}

TEST_F(Timers, ARoutineStartedForAnObjectEndsWithIt) {
  // Under AddressSanitizer this would report a use after free if the routine resumed.
  SceneObject& target = world().create("target");
  ticker().startRoutineFor(ticker().renameRaw(&target), target);
  // Half of the 0.5 s wait, so the routine is suspended and holding its raw pointer when the
  // target is destroyed.
  step(0.25);
  world().destroyNow(target);
  step(1.0);
  EXPECT_EQ(ticker().ticks, 0);
}

TEST_F(Timers, DestroyingTheOwnerEndsItsRoutinesAndCalls) {
  ticker().startRoutine(ticker().waits(5, 0.1));
  ticker().callRepeating("Tick", 0.1, 0.1);
  world().destroy(ticker().object());
  ticker_ = nullptr;
  step(1.0);  // must not resume into freed memory
  SUCCEED();
}

TEST_F(Timers, StoppingRoutinesByIdOrAll) {
  auto first = ticker().startRoutine(ticker().waits(1, 0.1));
  ticker().startRoutine(ticker().waits(1, 0.1));
  ticker().stopRoutine(first);
  step(0.2);
  // The one entry belongs to the second routine; stopping by id left it running.
  EXPECT_EQ(ticker().at.size(), 1u);
  ticker().startRoutine(ticker().waits(1, 0.1));
  ticker().stopRoutines();
  step(0.2);
  EXPECT_EQ(ticker().at.size(), 1u);
}

}  // namespace
}  // namespace wb::test

namespace wb::test {
namespace {

// A stalled frame at the fastest time scale owes 1,667 physics steps; running them all would
// stall the next frame further, without end.
TEST(FrameClock, AFrameRunsABoundedNumberOfPhysicsStepsWhateverTheScaleAndTheStall) {
  const struct {
    double scale, frame;
    int steps;
  } cases[] = {
      {1, 1.0 / 50, 1},
      {1e9, Clock::maxFrameTime, Clock::maxPhysicsSteps},
      {100, 1e300, Clock::maxPhysicsSteps},
      {std::nan(""), 1.0 / 50, 0},
      {1, std::nan(""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + " x " + std::to_string(c.frame) + " s");
    Clock clock;
    clock.setTimeScale(c.scale);
    // The same count must come out of three frames in a row, so time left over from one frame may
    // not add or remove a step in the next.
    for (int frame = 0; frame < 3; ++frame) {
      clock.beginFrame(c.frame);
      int steps = 0;
      clock.physicsSteps([&] { ++steps; });
      EXPECT_EQ(steps, c.steps);
    }
  }
}

}  // namespace
}  // namespace wb::test
