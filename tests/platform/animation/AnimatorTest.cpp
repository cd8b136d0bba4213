// Playback as game code sees it: parameters, transitions and triggers, cross-fades and the
// sample during a blend, the frame step at which a request takes effect, speed, controller swaps.
#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "core/Log.h"
#include "core/World.h"

namespace wb::test {
namespace {

// Two layers that both listen to "attack": the base layer from Idle, the full-body layer from any state.
constexpr const char* kFighter = R"({
  "kind": "AnimatorController",
  "parameters": [
    {"name": "walk", "type": "bool"},
    {"name": "attack", "type": "trigger"},
    {"name": "AttackID", "type": "int", "default": 2},
    {"name": "InputMagnitude", "type": "float", "default": 0.25}
  ],
  "layers": [
    {"name": "Base Layer", "defaultState": "Idle", "states": [
      {"name": "Idle", "length": 2, "loop": true, "transitions": [
        {"to": "Walk", "duration": 0.2, "conditions": [{"parameter": "walk", "equals": true}]},
        {"to": "Punch", "conditions": [{"parameter": "attack"}]}]},
      {"name": "Walk", "length": 1, "loop": true, "transitions": [
        {"to": "Idle", "duration": 0.2, "conditions": [{"parameter": "walk", "equals": false}]}]},
      {"name": "Punch", "tag": "Attack", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1}]}
    ]},
    {"name": "FullBody", "states": [
      {"name": "Null"},
      {"name": "Throw", "length": 1, "transitions": [{"to": "Null", "exitTime": 1}]}],
     "anyState": [{"to": "Throw", "conditions": [{"parameter": "attack"}]}]}
  ]})";

using AnimatorPlayback = AnimationFixture;

TEST_F(AnimatorPlayback, StartsInEachLayersDefaultStateWithDefaultParameters) {
  Animator& a = animator(kFighter);
  EXPECT_EQ(a.layerCount(), 2);
  EXPECT_TRUE(a.sample(0).isName("Idle"));
  EXPECT_TRUE(a.sample(0).isName("Base Layer.Idle"));
  EXPECT_TRUE(a.sample(0).isName(Animator::hashOf("Base Layer.Idle")));
  // A name with a layer in front has to match the whole path, so the right state under the wrong
  // layer is refused, while the bare "Idle" is accepted.
  EXPECT_FALSE(a.sample(0).isName("FullBody.Idle"));
  EXPECT_TRUE(a.sample(1).isName("Null"));
  EXPECT_EQ(a.sample(0).length(), 2);
  EXPECT_EQ(a.getInt("AttackID"), 2);
  EXPECT_FLOAT_EQ(a.getFloat("InputMagnitude"), 0.25f);
  EXPECT_FALSE(a.getBool("walk"));
  // A layer index out of range yields an invalid sample that can still be questioned: isName
  // answers false, so callers need not check the layer count first.
  EXPECT_FALSE(a.sample(7).valid());
  EXPECT_FALSE(a.sample(7).isName("Idle"));

  // Idle is 2 s long, so 1 s is 0.5 of it. Two more seconds make 3 s, or 1.5: the whole part
  // counts finished loops and the fraction is the place in the clip.
  step(1.0);
  EXPECT_NEAR(a.sample(0).normalizedTime(), 0.5, 1e-9);
  step(2.0);
  EXPECT_NEAR(a.sample(0).normalizedTime(), 1.5, 1e-9);  // a looping clip counts its loops
}

TEST_F(AnimatorPlayback, ATriggerIsTakenByOneTransitionOnly) {
  Animator& a = animator(kFighter);
  a.setTrigger("attack");
  // Layers are evaluated in order within one advance, and the transition that is taken clears the
  // trigger. That is why the layer order in the controller decides who gets "attack".
  frames(1);
  // The base layer takes it; the full-body layer, which would take it too, never sees it.
  EXPECT_TRUE(a.sample(0).isName("Punch"));
  EXPECT_TRUE(a.sample(0).hasTag("Attack"));
  EXPECT_TRUE(a.sample(1).isName("Null"));
  EXPECT_FALSE(a.isTriggerSet("attack"));

  // While punching, the base layer does not listen, so the next one goes to the full-body layer.
  a.setTrigger("attack");
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Punch"));
  EXPECT_TRUE(a.sample(1).isName("Throw"));
  EXPECT_FALSE(a.isTriggerSet("attack"));

  // Long enough for both clips to end, Punch after 0.5 s and Throw after 1 s. Each then leaves
  // through its exitTime of 1, with no parameter involved.
  step(1.2);
  EXPECT_TRUE(a.sample(0).isName("Idle"));  // both left by exit time
  EXPECT_TRUE(a.sample(1).isName("Null"));
}

TEST_F(AnimatorPlayback, ATriggerStaysSetUntilATransitionTakesItAndResetClearsIt) {
  Animator& a = animator(R"({"parameters": [{"name": "go", "type": "trigger"}, {"name": "hold", "type": "bool"}],
    "layers": [{"name": "L", "states": [
      {"name": "Idle", "transitions": [{"to": "Punch", "conditions": [{"parameter": "go"}, {"parameter": "hold", "equals": false}]}]},
      {"name": "Punch", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1}]}]}]})");
  // The transition needs "go" set and "hold" false together. While "hold" is true the check fails
  // on every frame of the half second, and a failed check must leave the trigger set.
  a.setBool("hold", true);
  a.setTrigger("go");
  step(0.5);
  EXPECT_TRUE(a.sample(0).isName("Idle"));
  EXPECT_TRUE(a.isTriggerSet("go"));  // no transition could take it yet
  a.setBool("hold", false);
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Punch"));
  EXPECT_FALSE(a.isTriggerSet("go"));

  // Lets Punch run out and return to Idle, the one state that listens to "go". Without this wait
  // the final check could not tell a cleared trigger from one that had no listener.
  step(1.0);
  a.setTrigger("go");
  a.resetTrigger("go");
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Idle"));
}

TEST_F(AnimatorPlayback, ATriggerThatIsNotConsumedReachesEveryLayer) {
  Animator& a = animator(R"({"parameters": [{"name": "ko", "type": "trigger"}], "layers": [
    {"name": "A", "states": [{"name": "Up"}, {"name": "Down"}],
     "anyState": [{"to": "Down", "consumeTriggers": false, "conditions": [{"parameter": "ko"}]}]},
    {"name": "B", "states": [{"name": "Up"}, {"name": "Down"}],
     "anyState": [{"to": "Down", "conditions": [{"parameter": "ko"}]}]}]})");
  // Layer A takes its transition with "consumeTriggers" false, so the trigger is still set when
  // layer B is evaluated in the same advance. With the default on A, B would stay in Up.
  a.setTrigger("ko");
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Down"));
  EXPECT_TRUE(a.sample(1).isName("Down"));
  EXPECT_FALSE(a.isTriggerSet("ko"));  // the second layer's transition consumed it
}

TEST_F(AnimatorPlayback, ConditionsCompareParametersAsWritten) {
  constexpr const char* json = R"({"parameters": [
      {"name": "b", "type": "bool"}, {"name": "i", "type": "int"}, {"name": "f", "type": "float"}],
    "layers": [{"name": "L", "states": [{"name": "Start"},
      {"name": "BoolTrue"}, {"name": "IntIs5"}, {"name": "IntNot0"}, {"name": "FloatAbove"}, {"name": "FloatBelow"}],
     "anyState": [
      {"to": "BoolTrue", "conditions": [{"parameter": "b", "equals": true}]},
      {"to": "IntIs5", "conditions": [{"parameter": "i", "equals": 5}]},
      {"to": "IntNot0", "conditions": [{"parameter": "i", "greater": 5}, {"parameter": "i", "notEquals": 9}]},
      {"to": "FloatAbove", "conditions": [{"parameter": "f", "greater": 0.5}]},
      {"to": "FloatBelow", "conditions": [{"parameter": "f", "less": -0.5}]}]}]})";
  struct Case {
    bool b;
    int i;
    float f;
    const char* state;
  };
  // The values sit on the borders of the tests. An int of 6 passes both "greater 5" and "not 9",
  // while 9 passes the first and fails the second, so all conditions of a transition must hold. A
  // float of exactly 0.5 stays in Start because "greater" is strict, and 0.51 gets through.
  for (const Case& c : {Case{false, 0, 0, "Start"}, Case{true, 0, 0, "BoolTrue"}, Case{false, 5, 0, "IntIs5"},
                        Case{false, 4, 0, "Start"}, Case{false, 6, 0, "IntNot0"}, Case{false, 9, 0, "Start"},
                        Case{false, 0, 0.5f, "Start"}, Case{false, 0, 0.51f, "FloatAbove"},
                        Case{false, 0, -0.6f, "FloatBelow"}}) {
    // Each case needs a fresh animator: it starts in Start with default parameters, so the state
    // reached by an earlier case cannot pass for the result of this one.
    Animator& a = animator(json);
    a.setBool("b", c.b);
    a.setInt("i", c.i);
    a.setFloat("f", c.f);
    frames(1);
    EXPECT_TRUE(a.sample(0).isName(c.state)) << c.state << " expected, got " << a.sample(0).name();
    world().destroyNow(a.object());
  }
}

TEST_F(AnimatorPlayback, TheSampleStaysOnTheSourceWhileATransitionBlends) {
  Animator& a = animator(kFighter);
  a.setBool("walk", true);
  frames(1);  // the transition is taken at the end of this frame's advance
  for (int f = 0; f < 12; ++f) {
    EXPECT_TRUE(a.sample(0).isName("Idle")) << "frame " << f;
    EXPECT_TRUE(a.inTransition(0)) << "frame " << f;
    EXPECT_TRUE(a.nextSample(0).isName("Walk"));
    // The transition was taken after the time of that frame had been spent, so the first look
    // finds a weight of 0. Each later frame adds 1/60 of 0.2 s, which is 1/12: at f = 6 the weight
    // is 0.5, at f = 11 it is 11/12.
    EXPECT_NEAR(a.blendWeight(0), f / 12.0, 1e-6);
    frames(1);
  }
  // 0.2 s at 1/60 s is twelve frames, not thirteen.
  EXPECT_TRUE(a.sample(0).isName("Walk"));
  EXPECT_FALSE(a.inTransition(0));
  EXPECT_FALSE(a.nextSample(0).valid());
  // The destination played during the blend.
  EXPECT_NEAR(a.sample(0).normalizedTime(), 0.2, 1e-6);
}

// Asks for a cross-fade in its frame update and looks at the sample before and after the advance.
class FadeAsker : public Component {
  WB_TYPE(FadeAsker, Component)
 public:
  Animator* animator = nullptr;
  std::string state;
  float seconds = 0;
  // Set by the test for a single frame. It is cleared in onAfterFrame and not in onFrame, because
  // the second half of the observation also depends on it.
  bool ask = false;
  std::string beforeCall, afterCall, afterAdvance;
  bool transitionAfterAdvance = false;

 protected:
  // Runs before the animators advance, as game code does when it asks for a fade. The name is read
  // on both sides of the call to show that the request alone changes nothing.
  void onFrame() override {
    if (!ask) return;
    beforeCall = animator->sample(0).name();
    animator->crossFadeSeconds(state, seconds);
    afterCall = animator->sample(0).name();
  }
  // Runs after the animators have advanced in the same frame, so what it notes is the first
  // visible effect of the request made in onFrame.
  void onAfterFrame() override {
    if (!ask) return;
    ask = false;
    afterAdvance = animator->sample(0).name();
    transitionAfterAdvance = animator->inTransition(0);
  }
};

TEST_F(AnimatorPlayback, ACrossFadeAskedForDuringTheFrameTakesEffectAtThatFramesAdvance) {
  Animator& a = animator(kFighter);
  a.setBool("walk", true);  // so that Walk, once there, stays
  FadeAsker& asker = *a.object().add<FadeAsker>();
  asker.animator = &a;

  asker.state = "Walk";
  asker.ask = true;
  frames(1);
  EXPECT_EQ(asker.beforeCall, "Idle");
  EXPECT_EQ(asker.afterCall, "Idle");  // not at the call
  EXPECT_EQ(asker.afterAdvance, "Walk");
  EXPECT_FALSE(asker.transitionAfterAdvance);

  // The first request had the default of 0 seconds and cut straight to Walk. This one blends over
  // 0.1 s, so the same frame step must leave Walk as the sample and report a transition instead.
  asker.state = "Punch";
  asker.seconds = 0.1f;
  asker.ask = true;
  frames(1);
  EXPECT_EQ(asker.afterAdvance, "Walk");  // a blend: the source stays the sample
  EXPECT_TRUE(asker.transitionAfterAdvance);
  step(0.1);
  EXPECT_TRUE(a.sample(0).isName("Punch"));
  EXPECT_FALSE(a.inTransition(0));
}

TEST_F(AnimatorPlayback, CrossFadesFindTheirLayerAndScaleTheirTimes) {
  Animator& a = animator(kFighter);
  a.setBool("walk", true);  // so that Walk, once there, stays
  // -1: the layer that has the state; "Layer.State" names it outright.
  a.crossFadeSeconds("Throw", 0, -1, 0.25f);
  // The last argument is a normalized offset: 0.5 starts Walk halfway through. This request and
  // the one for Throw go to different layers, so neither replaces the other.
  a.play("Base Layer.Walk", -1, 0.5f);
  frames(1);
  EXPECT_TRUE(a.sample(1).isName("Throw"));
  // A request is applied at the start of the advance and the new state then plays the whole frame.
  // Throw lasts 1 s, so one frame adds 1/60 to the offset of 0.25.
  EXPECT_NEAR(a.sample(1).normalizedTime(), 0.25 + 1.0 / 60, 1e-6);
  EXPECT_TRUE(a.sample(0).isName("Walk"));
  EXPECT_NEAR(a.sample(0).normalizedTime(), 0.5 + 1.0 / 60, 1e-6);

  // A normalized duration is a fraction of the state being left: half of Walk's 1 s clip.
  a.crossFade("Idle", 0.5f, 0, 0.5f);
  frames(1);
  EXPECT_TRUE(a.inTransition(0));
  EXPECT_NEAR(a.nextSample(0).normalizedTime(), 0.5 + 1.0 / 120, 1e-6);  // half of Idle's 2 s, plus a frame
  // The blend lasts 0.5 s. One frame plus 0.4 s is about 0.417 s, still inside it; another 0.1 s
  // makes about 0.517 s and finishes it. With "walk" still true Idle may start back towards Walk
  // at once, but it stays the sample while that blend runs.
  step(0.4);
  EXPECT_TRUE(a.inTransition(0));
  step(0.1);
  EXPECT_TRUE(a.sample(0).isName("Idle"));

  // Empties the log first, so that the comparison below sees just the lines of the two bad
  // requests.
  log::takeRecent();
  a.crossFade("Kick", 0.1f);
  // A layer given explicitly limits the search to that layer. Walk exists on layer 0, but the
  // request is still refused and logged, with the layer in the message.
  a.crossFade("Walk", 0.1f, 1);  // Walk is not on layer 1
  EXPECT_EQ(log::takeRecent(), (std::vector<std::string>{"fighter: the animator has no state \"Kick\"",
                                                          "fighter: the animator has no state \"Walk\" on layer 1"}));
}

TEST_F(AnimatorPlayback, PlayWithNoNameRestartsTheCurrentState) {
  Animator& a = animator(kFighter);
  step(1.0);
  a.play("");
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Idle"));
  // One frame of a 2 s clip is 1/120. Had the empty name been ignored, the time would be a little
  // over 0.5 after the second already played.
  EXPECT_NEAR(a.sample(0).normalizedTime(), 1.0 / 120, 1e-6);
}

TEST_F(AnimatorPlayback, ALaterRequestInTheSameFrameWins) {
  Animator& a = animator(kFighter);
  a.crossFadeSeconds("Walk", 0.3f);
  // Both requests are for the base layer and wait for the same advance. The later one replaces the
  // earlier completely, duration included, which is why no blend is running afterwards.
  a.play("Punch");
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Punch"));
  EXPECT_FALSE(a.inTransition(0));
}

TEST_F(AnimatorPlayback, ABlendInterruptedByACrossFadeKeepsItsSource) {
  Animator& a = animator(kFighter);
  a.crossFadeSeconds("Walk", 0.5f);
  step(0.25);
  // Arrives halfway through the blend from Idle to Walk. Punch takes Walk's place as the
  // destination while Idle stays the source, so Walk never becomes the sample.
  a.crossFadeSeconds("Punch", 0.1f);
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Idle"));
  EXPECT_TRUE(a.nextSample(0).isName("Punch"));
  step(0.1);
  EXPECT_TRUE(a.sample(0).isName("Punch"));
}

TEST_F(AnimatorPlayback, SpeedScalesPlaybackAndZeroStopsIt) {
  Animator& a = animator(kFighter);
  a.speed = 0.5f;
  step(1.0);
  // One second at half speed is 0.5 s of a 2 s clip, or 0.25. The two stops that follow, speed 0
  // and a time scale of 0, must both leave this value where it is.
  EXPECT_NEAR(a.sample(0).normalizedTime(), 0.25, 1e-6);
  a.speed = 0;
  step(1.0);
  EXPECT_NEAR(a.sample(0).normalizedTime(), 0.25, 1e-6);
  a.speed = 1;
  engine().clock().setTimeScale(0);  // the pause screen
  step(1.0);
  EXPECT_NEAR(a.sample(0).normalizedTime(), 0.25, 1e-6);
}

TEST_F(AnimatorPlayback, OnlyActiveEnabledAnimatorsAdvance) {
  Animator& off = animator(kFighter, "off");
  Animator& hidden = animator(kFighter, "hidden");
  off.setEnabled(false);
  hidden.object().setActive(false);
  step(0.5);
  EXPECT_EQ(off.sample(0).normalizedTime(), 0);
  EXPECT_EQ(hidden.sample(0).normalizedTime(), 0);
}

TEST_F(AnimatorPlayback, ADampedFloatEasesToItsTargetWithoutOvershoot) {
  Animator& a = animator(kFighter);
  float last = a.getFloat("InputMagnitude");
  for (int i = 0; i < 120; ++i) {
    // The damped form moves the value by the time step passed in, here 1/60 s with a damping time
    // of 0.2 s. No frame is run in this loop, so the easing comes from the calls themselves and
    // not from the animator's advance.
    a.setFloat("InputMagnitude", 1.f, 0.2f, 1.f / 60);
    float now = a.getFloat("InputMagnitude");
    EXPECT_GE(now, last);
    EXPECT_LE(now, 1.f);
    last = now;
    // The twelfth call, so 12/60 = 0.2 s have passed. The upper bound catches a version that jumps
    // to the target; the full 120 calls cover 2 s, ten damping times, which brings it within
    // 0.001.
    if (i == 11) {
      EXPECT_LT(now, 0.9f);  // one damping time in: on its way, not there
    }
  }
  EXPECT_NEAR(last, 1.f, 1e-3);
  a.setFloat("InputMagnitude", 0.f, 0.f, 1.f / 60);  // no damping: at once
  EXPECT_EQ(a.getFloat("InputMagnitude"), 0.f);
}

TEST_F(AnimatorPlayback, UnknownOrMistypedParametersAreLoggedOnceAndIgnored) {
  Animator& a = animator(kFighter);
  log::takeRecent();
  a.setBool("run", true);
  // Repeats the same mistake to show it is logged once. The getBool("run") below asks for the
  // unknown name again and must not add a line either, or the count of two would fail.
  a.setBool("run", true);
  a.setInt("walk", 3);
  EXPECT_FALSE(a.getBool("run"));
  EXPECT_FALSE(a.getBool("walk"));
  auto lines = log::takeRecent();
  // An ASSERT, because the lines are indexed next and a shorter list would be read out of bounds.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "fighter: the animator has no parameter \"run\"");
  EXPECT_EQ(lines[1], "fighter: the animator's parameter \"walk\" is a bool, not an int");
}

TEST_F(AnimatorPlayback, ParametersCanBeReachedByHash) {
  Animator& a = animator(kFighter);
  const std::int32_t walk = Animator::hashOf("walk");
  // Written by hash and read back by name, so both forms have to reach the same parameter. Game
  // code can then compute the hash once and keep it.
  a.setBool(walk, true);
  EXPECT_TRUE(a.getBool("walk"));
  a.setInt(Animator::hashOf("AttackID"), 7);
  EXPECT_EQ(a.getInt("AttackID"), 7);
}

TEST_F(AnimatorPlayback, ANewControllerResetsStateAndParameters) {
  auto fighter = controller(kFighter);
  auto other = controller(R"({"parameters": [{"name": "walk", "type": "bool", "default": true}],
    "layers": [{"name": "Base Layer", "states": [{"name": "Stand"}]}]})");
  Animator& a = animator(fighter);
  a.setBool("walk", true);
  a.setInt("AttackID", 9);
  step(0.5);
  EXPECT_TRUE(a.sample(0).isName("Walk"));

  // The swap is visible without running a frame: the state, the layer count and the parameters
  // read below already belong to the new controller. "walk" is true there by default, not because
  // the old value was carried over.
  a.setController(other);
  EXPECT_TRUE(a.sample(0).isName("Stand"));
  EXPECT_EQ(a.layerCount(), 1);
  EXPECT_TRUE(a.getBool("walk"));  // the new controller's default
  EXPECT_FALSE(a.hasParameter("AttackID"));

  // Assigning the field is the same as calling setController, and coming back starts afresh.
  a.controller = fighter;
  // The first read after the plain assignment already sees the new controller, again without a
  // frame. The "AttackID" of 9 set earlier is not remembered: it is back at its default of 2.
  EXPECT_TRUE(a.sample(0).isName("Idle"));
  EXPECT_EQ(a.sample(0).normalizedTime(), 0);
  EXPECT_FALSE(a.getBool("walk"));
  EXPECT_EQ(a.getInt("AttackID"), 2);
}

TEST_F(AnimatorPlayback, ASampleOutlivesTheControllerItCameFrom) {
  Animator& a = animator(kFighter);
  StateSample kept = a.sample(0);
  // The test keeps no pointer to the first controller, so after this swap the sample has to answer
  // for its name and path by itself, whatever the animator now plays.
  a.setController(controller(R"({"layers": [{"name": "L", "states": [{"name": "Other"}]}]})"));
  step(0.1);
  EXPECT_TRUE(kept.isName("Idle"));
  EXPECT_EQ(kept.fullPath(), "Base Layer.Idle");
}

TEST_F(AnimatorPlayback, TheRendererSeesBothEndsOfABlendAndTheLayerWeight) {
  Animator& a = animator(kFighter);
  a.setLayerWeight(1, 0.5f);
  a.crossFadeSeconds("Walk", 0.5f);
  // Half of the 0.5 s cross-fade, hence a blend of about 0.5. The pose names both ends and how far
  // the blend has gone, while sample(0) would name only Idle.
  step(0.25);
  LayerPose p = a.pose(0);
  EXPECT_EQ(p.from.name(), "Idle");
  EXPECT_EQ(p.to.name(), "Walk");
  EXPECT_NEAR(p.blend, 0.5f, 1e-3);
  EXPECT_EQ(a.pose(1).weight, 0.5f);
  EXPECT_EQ(a.layerName(1), "FullBody");
  EXPECT_EQ(a.layerIndex("FullBody"), 1);
}

}  // namespace
}  // namespace wb::test
