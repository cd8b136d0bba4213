// Root motion on a small rig: the root bone's travel over the ground moves the object (in its
// facing, at its model's scale) instead of the drawn body, across a cross-fade and a loop's wrap,
// or waits for whoever drives the body; off, the travel stays in the pose.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "AnimationFixture.h"
#include "animation/Model.h"
#include "animation/SkinnedModel.h"
#include "content/AssetLibrary.h"

namespace wb::test {
namespace {

constexpr float kHipHeight = 1.f;

// A clip that carries the root in a straight line from `from` to `to` over `duration`.
std::shared_ptr<AnimationClip> travelClip(const std::string& name, double duration, glm::vec3 from, glm::vec3 to) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->duration = duration;
  clip->tracks.push_back(shareTrack({"Hips", {{0.f, from}, {float(duration), to}}, {}, {}}));
  return clip;
}

constexpr const char* kRig = R"({
  "kind": "AnimatorController",
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Stand", "length": 1},
    {"name": "Lunge", "clip": "test/Rig.gltf#Lunge"},
    {"name": "Back", "clip": "test/Rig.gltf#Back"},
    {"name": "Slide", "clip": "test/Rig.gltf#Slide", "loop": true}]}]})";

class RootMotion : public AnimationFixture {
 protected:
  RootMotion() {
    auto model = std::make_shared<Model>();
    model->skeleton.bones = {{"Hips", -1, {glm::vec3(0, kHipHeight, 0), {}, glm::vec3(1)}}, {"arm", 0, {}}};
    // Forward 0.6 m over a second while the hips drop 0.2 m (a lunge's crouch stays drawn).
    model->clips.push_back(travelClip("Lunge", 1.0, {0, kHipHeight, 0}, {0, kHipHeight - 0.2f, 0.6f}));
    model->clips.push_back(travelClip("Back", 1.0, {0, kHipHeight, 0}, {0, kHipHeight, -0.3f}));
    // Sideways 0.4 m a loop, starting 0.1 m to the left: each wrap adds the loop's 0.4 m.
    model->clips.push_back(travelClip("Slide", 1.0, {-0.1f, kHipHeight, 0}, {0.3f, kHipHeight, 0}));
    AssetLibrary::shared().put("test/Rig.gltf", model);
  }
  ~RootMotion() override { AssetLibrary::shared().clear(); }

  Animator& rig(bool rootMotion, glm::quat facing = {1, 0, 0, 0}, float scale = 1.f) {
    Animator& a = animator(kRig);
    a.applyRootMotion = rootMotion;
    auto* m = a.object().add<SkinnedModel>();
    m->model = AssetLibrary::shared().get<Model>("test/Rig.gltf");
    m->scale = scale;
    a.object().setRotation(facing);
    return a;
  }

  // The root bone's place in the model as the animator poses it now.
  static glm::vec3 hips(const Animator& a) {
    Pose pose;
    a.evaluatePose(a.object().get<SkinnedModel>()->model->skeleton, pose);
    return pose[0].translation;
  }
};

void expectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

TEST_F(RootMotion, OnTheTravelMovesTheObjectInItsFacingAndLeavesThePoseOffItStaysInThePose) {
  struct Case {
    const char* what;
    bool on;
    glm::vec3 moved;  // the object, after half the lunge
    glm::vec3 drawn;  // the hips in the model
  };
  // Turned a quarter to the right and drawn twice its size: the clip's 0.3 m forward is 0.6 m
  // along the world's x.
  const glm::quat right = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
  for (const Case& c : {Case{"on", true, {0.6f, 0, 0}, {0, kHipHeight - 0.1f, 0}},
                        Case{"off", false, {0, 0, 0}, {0, kHipHeight - 0.1f, 0.3f}}}) {
    Animator& a = rig(c.on, right, 2.f);
    a.play("Lunge");
    step(0.5);
    expectNear(a.object().position(), c.moved, std::string(c.what) + ": the object");
    expectNear(hips(a), c.drawn, std::string(c.what) + ": the hips in the pose");
    world().destroyNow(a.object());
  }
}

TEST_F(RootMotion, SwitchedOffMidwayTheBodyGoesOnFromWhereItWasWithoutAJump) {
  Animator& a = rig(true);
  a.play("Lunge");
  step(0.5);
  a.applyRootMotion = false;
  step(0.25);
  // The object stays where the first half took it, and the drawn hips travel on from there.
  expectNear(a.object().position(), {0, 0, 0.3f}, "the object");
  EXPECT_NEAR(hips(a).z, 0.15f, 1e-4);
  // The next state starts afresh: its travel is all in its pose.
  a.play("Back");
  step(0.5);
  EXPECT_NEAR(hips(a).z, -0.15f, 1e-4);
}

TEST_F(RootMotion, ACrossFadeMovesByBothStatesTravelsBlendedAsTheirPoses) {
  Animator& a = rig(true);
  a.play("Lunge");
  step(0.5);
  a.crossFadeSeconds("Back", 0.5f);
  // Each frame Lunge goes 0.01 m forward and Back 0.005 m back, weighed as the pose weighs them.
  for (int f = 0; f < 15; ++f) {
    const float before = a.object().position().z;
    frames(1);
    ASSERT_TRUE(a.inTransition(0));
    const float blend = a.blendWeight(0);
    EXPECT_NEAR(a.object().position().z - before, (1 - blend) * 0.01f + blend * -0.005f, 1e-5) << "frame " << f;
  }
  EXPECT_NEAR(a.blendWeight(0), 0.5f, 1e-4);
  // Neither side draws what the object already went.
  EXPECT_NEAR(hips(a).z, 0.f, 1e-4);
}

TEST_F(RootMotion, ALoopsWrapAddsAWholeLoopsTravelNotAJumpBack) {
  Animator& a = rig(true);
  a.play("Slide");
  step(0.9);
  const float before = a.object().position().x;
  step(0.2);  // 0.04 m to the loop's end, then 0.04 m into the next
  EXPECT_NEAR(a.object().position().x - before, 0.08f, 1e-4);
  step(1.4);
  EXPECT_NEAR(a.object().position().x, 1.f, 1e-4);
  // The drawn hips stay where the loop starts them, under the object.
  EXPECT_NEAR(hips(a).x, -0.1f, 1e-4);
}

TEST_F(RootMotion, ADriverOfTheBodyGetsTheTravelAndTheObjectStaysPut) {
  Animator& a = rig(false);
  a.driveRootMotion(true);  // over applyRootMotion's false
  a.play("Lunge");
  step(0.25);
  step(0.25);
  expectNear(a.takeRootMotion(), {0, 0, 0.3f}, "the travel of both frames");
  expectNear(a.takeRootMotion(), {0, 0, 0}, "once taken");
  expectNear(a.object().position(), {0, 0, 0}, "the object");
  EXPECT_NEAR(hips(a).z, 0.f, 1e-4);
  // A driver that says no gets nothing, whatever applyRootMotion says.
  a.applyRootMotion = true;
  a.driveRootMotion(false);
  step(0.25);
  expectNear(a.takeRootMotion(), {0, 0, 0}, "when the driver said no");
  expectNear(a.object().position(), {0, 0, 0}, "the object then");
}

}  // namespace
}  // namespace wb::test
