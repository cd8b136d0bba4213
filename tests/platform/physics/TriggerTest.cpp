// Trigger volumes: entry and exit once each, on both sides, and the cases where a handler or
// a deactivation pulls an object out from under the physics step.
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "core/World.h"

namespace wb::test {
namespace {

using Calls = std::vector<std::string>;

class TriggerTest : public PhysicsScene {
 protected:
  // A 2 m trigger cube at the origin and a ball on a body that flies through it along x.
  TriggerTest()
      : gate(box("Gate", {0, 0, 0}, {2, 2, 2}, true)),
        ball(PhysicsScene::ball("Ball", {-5, 0, 0})),
        gateCalls(*gate.add<TriggerJournal>()),
        ballCalls(*ball.add<TriggerJournal>()) {
    RigidBody& rb = body(ball, 1.f, false);
    rb.velocity = {5, 0, 0};
  }
  SceneObject& gate;
  SceneObject& ball;
  TriggerJournal& gateCalls;
  TriggerJournal& ballCalls;
};

TEST_F(TriggerTest, BallPassingThroughReportsEntryAndExitOnceOnBothSides) {
  float enteredAt = 0;
  gateCalls.onEnter = [&](Collider&) { enteredAt = ball.position().x; };
  physicsFrames(100);
  EXPECT_EQ(gateCalls.calls, (Calls{"enter Ball", "exit Ball"}));
  EXPECT_EQ(ballCalls.calls, (Calls{"enter Gate", "exit Gate"}));
  // Overlaps are found where the step began, so the ball is seen at most two steps (0.1 m each)
  // past the gate's face.
  EXPECT_GT(enteredAt, -1.5f);
  EXPECT_LT(enteredAt, -1.5f + 0.201f);
}

TEST_F(TriggerTest, ATriggerReportsOnlyWhenOneSideHasABody) {
  // Level geometry to level geometry: a body-less ball moved by hand through the gate.
  ball.remove(*ball.get<RigidBody>());
  physicsFrames(1);
  for (int i = 0; i < 50; ++i) {
    ball.setPosition(ball.position() + glm::vec3(0.2f, 0, 0));
    physicsFrames(1);
  }
  EXPECT_TRUE(gateCalls.calls.empty());
  // A kinematic body moved the same way is seen.
  body(ball).kinematic = true;
  for (int i = 0; i < 50; ++i) {
    ball.setPosition(ball.position() - glm::vec3(0.2f, 0, 0));
    physicsFrames(1);
  }
  EXPECT_EQ(gateCalls.calls, (Calls{"enter Ball", "exit Ball"}));
}

TEST_F(TriggerTest, DeactivatingTheBallInsideEndsTheOverlapAndReactivatingStartsAnother) {
  ball.get<RigidBody>()->velocity = glm::vec3(0.f);
  ball.setPosition({0, 0, 0});
  physicsFrames(2);
  ASSERT_EQ(gateCalls.calls, (Calls{"enter Ball"}));
  ball.setActive(false);
  physicsFrames(2);
  EXPECT_EQ(gateCalls.calls, (Calls{"enter Ball", "exit Ball"}));
  EXPECT_EQ(ballCalls.calls, (Calls{"enter Gate"}));  // an inactive object hears nothing
  ball.setActive(true);
  physicsFrames(2);
  EXPECT_EQ(gateCalls.calls, (Calls{"enter Ball", "exit Ball", "enter Ball"}));
}

TEST_F(TriggerTest, HandlersThatDestroyOrHideEitherSideCrashNoOne) {
  // Run under the address sanitizer, a handler that pulls an object away shows up as a read
  // of freed memory in the rest of the delivery.
  using Act = std::function<void(World&, SceneObject& gate, SceneObject& ball)>;
  const std::pair<const char*, Act> cases[] = {
      {"destroy the ball at once", [](World& w, SceneObject&, SceneObject& b) { w.destroyNow(b); }},
      {"destroy the gate at once", [](World& w, SceneObject& g, SceneObject&) { w.destroyNow(g); }},
      {"destroy the ball at frame end", [](World& w, SceneObject&, SceneObject& b) { w.destroy(b); }},
      {"hide the gate", [](World&, SceneObject& g, SceneObject&) { g.setActive(false); }},
      {"hide the ball", [](World&, SceneObject&, SceneObject& b) { b.setActive(false); }},
  };
  for (const auto& [name, act] : cases) {
    SCOPED_TRACE(name);
    SceneObject& g = box("Gate2", {0, 10, 0}, {2, 2, 2}, true);
    SceneObject& b = PhysicsScene::ball("Ball2", {-5, 10, 0});
    body(b, 1.f, false).velocity = {5, 0, 0};
    Ref<TriggerJournal> gateJournal(g.add<TriggerJournal>());
    Ref<TriggerJournal> ballJournal(b.add<TriggerJournal>());
    // A named copy: clang 14 cannot capture a structured binding.
    gateJournal->onEnter = [&, act = act, gate = Ref<SceneObject>(g), ball = Ref<SceneObject>(b)](Collider&) {
      act(world(), *gate, *ball);
    };
    physicsFrames(100);
    if (gateJournal) {
      EXPECT_EQ(gateJournal->calls.front(), "enter Ball2");
    }
    for (const auto& j : {gateJournal, ballJournal}) {
      if (j) {
        EXPECT_LE(j->calls.size(), 2u);
      }
    }
    if (auto* left = world().find("Gate2")) world().destroyNow(*left);
    if (auto* left = world().find("Ball2")) world().destroyNow(*left);
  }
}

TEST_F(TriggerTest, ABodyWithOnlyATriggerFallsAndStillReports) {
  // A thrown star: a body whose only collider is a trigger passes through what it meets.
  SceneObject& wall = box("Wall", {5, 10, 0}, {1, 4, 4});
  auto* wallCalls = wall.add<TriggerJournal>();
  SceneObject& star = PhysicsScene::ball("Star", {0, 10, 0}, 0.2f);
  star.get<SphereCollider>()->trigger = true;
  body(star, 0.1f, false).velocity = {10, 0, 0};
  physicsFrames(100);
  EXPECT_GT(star.position().x, 15.f);
  EXPECT_EQ(wallCalls->calls, (Calls{"enter Star", "exit Star"}));
}

// A pickup lying on the floor: a body asleep, carrying a trigger that reaches the floor and a
// pad it lies in. Asleep it keeps what it touches, and the level moved into its reach is seen.
using RestingPickup = PhysicsScene;

TEST_F(RestingPickup, ABodyAsleepKeepsWhatItsTriggerTouchesAndSeesTheLevelComeIntoReach) {
  floor();
  box("Pad", {0, 0, 0}, {3, 0.4f, 3}, true);
  SceneObject& post = box("Post", {4, 0.5f, 0}, {0.2f, 1, 0.2f});
  SceneObject& pickup = box("Pickup", {0, 0.3f, 0}, {0.6f, 0.1f, 0.2f});
  pickup.add<SphereCollider>()->trigger = true;
  body(pickup, 2.f);
  auto& calls = *pickup.add<TriggerJournal>();
  physicsFrames(300);
  ASSERT_TRUE(pickup.get<RigidBody>()->sleeping());
  const Calls resting = calls.calls;
  auto has = [&](const std::string& call) { return std::find(resting.begin(), resting.end(), call) != resting.end(); };
  EXPECT_TRUE(has("enter Floor") && has("enter Pad") && !has("exit Floor") && !has("exit Pad"));
  physicsFrames(100);
  EXPECT_EQ(calls.calls, resting) << "nothing left while it slept";
  for (int i = 0; i < 35; ++i) {  // to 0.5 m from the pickup, inside its reach
    post.setPosition(post.position() - glm::vec3(0.1f, 0, 0));
    physicsFrames(1);
  }
  ASSERT_TRUE(pickup.get<RigidBody>()->sleeping());
  EXPECT_EQ(calls.calls.back(), "enter Post");
}

TEST_F(TriggerTest, TheCollidingPartOfATwoColliderBodyIsReported) {
  // A body with a small box in front and a sphere behind: only the box reaches the gate.
  ball.setPosition({-5, 1.4f, 0});
  auto* nose = ball.add<BoxCollider>();
  nose->size = {0.4f, 0.4f, 0.4f};
  nose->offset = {0.f, -0.8f, 0.f};
  ball.get<SphereCollider>()->radius = 0.3f;
  std::vector<const Collider*> seen;
  gateCalls.onEnter = [&](Collider& other) { seen.push_back(&other); };
  physicsFrames(100);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], nose);
}

}  // namespace
}  // namespace wb::test
