// Poses: each state family moves the figure's parts where a player would expect (a punch puts a
// fist out, a fall lays the fighter down), loops wrap and one-shots hold, and an animator's
// cross-fades and layers blend the poses of its states.
#include <gtest/gtest.h>

#include <functional>

#include "animation/AnimationSetup.h"
#include "animation/Animator.h"
#include "animation/AnimatorControllerParser.h"
#include "render/Figure.h"
#include "render/Pose.h"
#include "TestKit.h"

namespace wb::test {
namespace {

using J = BodyPose::Joint;

// Builds the figure into a draw list that is thrown away, just to get its joint positions. The
// identity matrix leaves the figure at the origin, so two poses can be compared coordinate by
// coordinate: y is height, and a fist or foot going out in front gains z.
FigureJoints joints(const BodyPose& pose) {
  DrawList list;
  return addFigure(pose, glm::mat4(1.f), FigureStyle{}, HeldWeapon{}, 0.0, list);
}

// Samples the state as a one-shot, so a time of 1.0 gives its last pose rather than wrapping round
// to its first. The default context is an unarmed fighter that is not the player.
FigureJoints jointsOf(std::string_view state, double t, PoseContext cx = {}) {
  return joints(poseOfState(state, t, false, cx).pose);
}

// One row of the table: the state is sampled at `time`, a fraction of its length, for the fighter
// that `player` and `armed` describe. `expectation` is just the text printed when the row fails.
struct Case {
  const char* state;
  double time;
  bool player;
  bool armed;
  const char* expectation;
  // Takes the sampled joints first and the guard's second. Most moves are judged by their distance
  // from the guard, so a change to the guard pose can break rows whose own state was not touched.
  std::function<bool(const FigureJoints& now, const FigureJoints& guard)> holds;
};

TEST(Poses, EachStateFamilyMovesTheFigureAsItsNameSays) {
  // Shared by the falls and deaths. Pelvis and head must both be low, so a crouch does not pass
  // for lying down. The second parameter is unused and is there to fit the signature of `holds`.
  const auto lying = [](const FigureJoints& j, const FigureJoints&) { return j.pelvis.y < 0.35f && j.head.y < 0.45f; };
  // The same state name can mean different moves for the player and for an enemy. "kick_ko" at
  // 0.65 is the player's leap with both feet off the ground, while at 1.0 for an enemy it is the
  // fall of the one who was hit, with the pelvis more than 1.5 behind the origin.
  const Case cases[] = {
      {"Punch1", 0.5, false, false, "the right fist goes out",
       [](auto& j, auto& g) { return j.rightHand.z > g.rightHand.z + 0.2f && j.leftHand.z < j.rightHand.z; }},
      {"Punch2", 0.5, false, false, "the left fist goes out", [](auto& j, auto& g) { return j.leftHand.z > g.leftHand.z + 0.2f; }},
      {"Punch_A", 0.5, true, false, "the player's jab goes out", [](auto& j, auto& g) { return j.rightHand.z > g.rightHand.z + 0.2f; }},
      {"Strong_Punch", 0.5, true, false, "a long straight right",
       [](auto& j, auto& g) { return j.rightHand.z > g.rightHand.z + 0.35f; }},
      {"Superpunch", 0.2, true, false, "the super punch winds up slowly, fist back",
       [](auto& j, auto& g) { return j.rightHand.z < g.rightHand.z; }},
      {"Superpunch", 0.6, true, false, "then strikes", [](auto& j, auto& g) { return j.rightHand.z > g.rightHand.z + 0.35f; }},
      {"Kick1", 0.5, false, false, "the right foot comes up in front",
       [](auto& j, auto& g) { return j.rightFoot.y > 0.6f && j.rightFoot.z > g.rightFoot.z + 0.4f; }},
      {"Kick", 0.5, true, false, "the player's kick too", [](auto& j, auto&) { return j.rightFoot.y > 0.6f; }},
      {"kick_ko", 0.65, true, false, "the player's super kick leaves the ground",
       [](auto& j, auto&) { return j.leftFoot.y > 0.2f && j.rightFoot.y > 0.6f; }},
      {"kick_ko", 1.0, false, false, "an enemy hit by it ends on the ground, thrown back",
       [&](auto& j, auto& g) { return lying(j, g) && j.pelvis.z < -1.5f; }},
      {"Block", 0.5, true, false, "both fists before the face",
       [](auto& j, auto&) { return j.leftHand.y > 1.35f && j.rightHand.y > 1.35f && j.leftHand.z > 0.15f; }},
      {"Hit1", 0.25, false, false, "the head snaps back", [](auto& j, auto& g) { return j.head.z < g.head.z - 0.1f; }},
      {"Hit2", 0.25, false, false, "doubled over: the head drops", [](auto& j, auto& g) { return j.head.y < g.head.y - 0.15f; }},
      {"Died1", 1.0, false, false, "on the back", lying},
      {"Died2", 1.0, false, false, "face down", lying},
      {"R_Dead_03", 1.0, false, false, "a death variant lies down too", lying},
      {"KnockDown", 1.0, true, false, "the player knocked down lies down", lying},
      {"Death", 1.0, true, false, "dead", lying},
      {"KO", 1.0, false, false, "knocked out", lying},
      {"StandingUp", 0.0, false, false, "standing up starts from the ground", lying},
      {"StandingUp", 1.0, false, false, "and ends in the guard",
       [](auto& j, auto& g) { return std::abs(j.pelvis.y - g.pelvis.y) < 0.01f; }},
      {"shurikenThrow", 0.35, false, false, "the throwing hand goes up behind the head",
       [](auto& j, auto&) { return j.rightHand.y > j.head.y && j.rightHand.z < j.head.z + 0.1f; }},
      {"Throw_Left", 0.35, true, false, "a left-hand throw with the left hand",
       [](auto& j, auto&) { return j.leftHand.y > j.head.y; }},
      {"Victory", 0.25, true, false, "both hands above the head",
       [](auto& j, auto&) { return j.leftHand.y > j.head.y && j.rightHand.y > j.head.y; }},
      {"Start", 0.5, true, false, "the start pose bows", [](auto& j, auto& g) { return j.head.z > g.head.z + 0.2f; }},
      {"Pick_Down", 0.5, true, false, "picking up crouches and reaches down",
       [](auto& j, auto&) { return j.pelvis.y < 0.65f && j.rightHand.y < 0.5f; }},
      {"Punch1", 0.3, false, true, "an armed fighter's punch is a swing: the weapon arm goes up",
       [](auto& j, auto&) { return j.rightHand.y > j.head.y - 0.05f; }},
  };
  // The guard is rebuilt with the row's own `armed` flag, so an armed swing is measured against
  // the armed stance. EXPECT rather than ASSERT lets the remaining rows run after one fails.
  for (const Case& c : cases) {
    PoseContext cx;
    cx.player = c.player;
    cx.armed = c.armed;
    const FigureJoints guard = joints(guardPose(c.armed));
    EXPECT_TRUE(c.holds(jointsOf(c.state, c.time, cx), guard)) << c.state << " at " << c.time << ": " << c.expectation;
  }
}

TEST(Poses, LoopsWrapOneShotsHoldTheirLastPoseAndUnknownStatesStandInTheGuard) {
  const PoseContext cx;
  // Three whole cycles apart. Both times are exact in binary, so the wrapped poses can be compared
  // for equality without a tolerance.
  EXPECT_EQ(poseOfState("Walk", 0.25, true, cx).pose, poseOfState("Walk", 3.25, true, cx).pose);
  EXPECT_NE(poseOfState("Walk", 0.25, true, cx).pose, poseOfState("Walk", 0.75, true, cx).pose) << "the legs swap";
  // Time past the end of a one-shot is held at 1.0: a dead fighter stays down however long the
  // state goes on.
  EXPECT_EQ(poseOfState("Died1", 1.0, false, cx).pose, poseOfState("Died1", 4.0, false, cx).pose);
  EXPECT_EQ(poseOfState("Base Layer.Kick1", 0.5, false, cx).pose, poseOfState("kick1", 0.5, false, cx).pose)
      << "full paths and any case name the same state";
  // Time zero is the same point whether or not the state loops, so the differing loop flags do not
  // matter here.
  EXPECT_EQ(poseOfState("SomethingNew", 0.0, false, cx).pose, poseOfState("Idle", 0.0, true, cx).pose);
  // The cover says how much of the body a state claims when its layer lies above another. An upper
  // layer resting in "Null" claims nothing, and "Block" leaves the legs to the layer below.
  EXPECT_EQ(poseOfState("Null", 0.3, true, cx).cover, PoseCover::None);
  EXPECT_EQ(poseOfState("Block", 0.3, true, cx).cover, PoseCover::UpperBody);
}

TEST(Poses, WalkingBackwardsIsWalkingForwardsInReverse) {
  const PoseContext cx;
  for (double t : {0.1, 0.3, 0.6}) {
    const BodyPose back = poseOfState("WalkBack", t, true, cx).pose;
    // The mirrored moment of the cycle: 0.1 into the backward walk is 0.9 into the forward one.
    // The subtraction can round, hence the small tolerance below.
    const BodyPose ahead = poseOfState("Walk", 1.0 - t, true, cx).pose;
    EXPECT_NEAR(back[J::LHipPitch], ahead[J::LHipPitch], 1e-3f) << t;
    EXPECT_NEAR(back[J::RKnee], ahead[J::RKnee], 1e-3f) << t;
  }
  PoseContext running;
  running.moveAmount = 1.f;
  const float stride = poseOfState("Free Locomotion", 0.25, true, running).pose[J::LHipPitch];
  // The sign depends on which leg leads at this moment, so the size of the swing is what is
  // checked.
  EXPECT_GT(std::abs(stride), 30.f) << "the player's locomotion runs by its input magnitude";
  EXPECT_EQ(poseOfState("Free Locomotion", 0.25, true, cx).pose, poseOfState("Idle", 0.25, true, cx).pose)
      << "and stands at rest";
}

// An animator with a base layer (idle, walk, punch) and a defence layer (empty, block).
class AnimatorPoses : public SceneFixture {
 protected:
  AnimatorPoses() {
    registerAnimationTypes();
    installAnimation(engine());
    ContentErrors errors("poses.json");
    // No transitions or parameters, so states change just when a test asks. The order of the
    // layers gives the indices the tests pass: 0 is the base and 1 the defence. "Punch1" lasts one
    // second, so its normalized time advances by the seconds played.
    auto controller = parseAnimatorControllerText(R"({"kind": "AnimatorController", "parameters": [],
      "layers": [
        {"name": "Base Layer", "defaultState": "Idle", "states": [
          {"name": "Idle", "length": 2, "loop": true}, {"name": "Walk", "length": 1, "loop": true},
          {"name": "Punch1", "length": 1}]},
        {"name": "Defense", "defaultState": "Null", "states": [
          {"name": "Null", "loop": true}, {"name": "Block", "loop": true}]}]})",
                                                  errors);
    // EXPECT, because ASSERT returns from the function it is in and cannot be used in a
    // constructor.
    EXPECT_TRUE(errors.empty()) << errors.joined();
    anim = world().create("fighter").add<Animator>();
    anim->setController(controller);
  }
  // The pose of all layers blended at the animator's current moment. It does not advance time, so
  // a test can change a layer's weight and see the effect without running a frame.
  BodyPose now() const { return poseOf(*anim, {}); }
  Animator* anim = nullptr;
};

TEST_F(AnimatorPoses, ACrossFadeBlendsFromTheStateLeftToTheStateEntered) {
  frames(1);
  const FigureJoints idle = joints(now());
  anim->crossFadeSeconds("Punch1", 0.5f, 0, 0.5f);  // the destination starts at its strike
  frames(15);                                        // a quarter second: half way through the blend
  ASSERT_TRUE(anim->inTransition(0));
  const float halfWay = joints(now()).rightHand.z;
  // During a fade the state being entered is read through `nextSample`, and once the fade is over
  // through `sample`. Its time is about 0.75 here: it started at 0.5 and has played a quarter of
  // its one second.
  const FigureJoints punch = jointsOf("Punch1", anim->nextSample(0).normalizedTime());
  // The margins on both sides rule out a fade that has not started as well as one that jumped
  // straight to the punch.
  EXPECT_GT(halfWay, idle.rightHand.z + 0.05f);
  EXPECT_LT(halfWay, punch.rightHand.z - 0.05f);
  // 35 frames in all, past the 30 that a fade of half a second takes.
  frames(20);
  EXPECT_FALSE(anim->inTransition(0));
  EXPECT_NEAR(joints(now()).rightHand.z, jointsOf("Punch1", anim->sample(0).normalizedTime()).rightHand.z, 1e-4f);
}

TEST_F(AnimatorPoses, ALayerAboveCoversOnlyItsPartOfTheBodyByItsWeight) {
  anim->play("Walk", 0, 0.25f);
  anim->play("Block", 1);
  frames(1);
  const BodyPose walking = poseOfState("Walk", anim->sample(0).normalizedTime(), true, {}).pose;
  // Sampled at 0 although the layer has already played a frame. The exact comparisons below
  // therefore also need the block's elbow and shoulder to hold still over that frame.
  const BodyPose blocking = poseOfState("Block", 0, true, {}).pose;
  const BodyPose both = now();
  // Exact equality: joints outside the upper layer's cover must come through untouched, not
  // blended by a tiny amount.
  EXPECT_EQ(both[J::LHipPitch], walking[J::LHipPitch]) << "the legs keep walking";
  EXPECT_EQ(both[J::RKnee], walking[J::RKnee]);
  EXPECT_EQ(both[J::LElbow], blocking[J::LElbow]) << "the arms block";
  EXPECT_EQ(both[J::RShoulderPitch], blocking[J::RShoulderPitch]);

  // No frame runs between here and the end, so `walking` and `blocking` still describe the same
  // moment. At half weight the elbow lies midway between them, and at zero it is the walk's value
  // exactly.
  anim->setLayerWeight(1, 0.5f);
  const BodyPose half = now();
  EXPECT_NEAR(half[J::LElbow], (walking[J::LElbow] + blocking[J::LElbow]) * 0.5f, 1e-3f);
  anim->setLayerWeight(1, 0.f);
  EXPECT_EQ(now()[J::LElbow], walking[J::LElbow]);
}

}  // namespace
}  // namespace wb::test
