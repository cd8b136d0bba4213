// Agents: walking round obstacles to a destination, standing still, shoves by rigid bodies,
// the position and rotation switches, and agents avoiding each other.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "NavFixture.h"
#include "physics/RigidBody.h"

namespace wb::test {
namespace {

using NavAgentTest = NavScene;

TEST_F(NavAgentTest, WalksRoundAWallAndArrivesWithNoDistanceLeft) {
  wall("Wall", {0, 0, 0}, {1, 2, 10});
  NavAgent& a = agent("Enemy", {-5, 0, 0});
  frames(1);
  ASSERT_TRUE(a.headFor({5, 0, 0}));
  float widest = 0;
  walk(a, 10, [&] {
    glm::vec3 p = a.object().position();
    widest = std::max(widest, std::abs(p.z));
    if (std::abs(p.x) < 0.5f) {
      EXPECT_GT(std::abs(p.z), 5.f) << "inside the wall";
    }
  });
  EXPECT_GT(widest, 5.f);
  EXPECT_LT(a.remainingDistance, 0.1f);
  EXPECT_LT(flat(a.object().position(), {5, 0, 0}), 0.1f);
  EXPECT_NEAR(a.object().position().y, 0.f, 0.02f);  // standing on the floor, not above it
}

TEST_F(NavAgentTest, WalksRoundAShownFenceButStraightThroughAHiddenOne) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    SceneObject& gate = fence("Fence", {0, 0, 0}, {0.3f, 2, 10});
    gate.setActive(shown);
    NavAgent& a = agent("Enemy", {-5, 0, 0});
    a.destination = {5, 0, 0};  // as content or the console would write it
    float widest = 0;
    walk(a, 10, [&] { widest = std::max(widest, std::abs(a.object().position().z)); });
    EXPECT_LT(flat(a.object().position(), {5, 0, 0}), 0.1f);
    if (shown) {
      EXPECT_GT(widest, 5.f);
    } else {
      EXPECT_LT(widest, 0.3f);
    }
    world().destroyNow(gate);
    world().destroyNow(a.object());
  }
}

TEST_F(NavAgentTest, StandsStillAtSpeedZeroOrWhenStoppedAndWalksOnAfterwards) {
  using Hold = void (*)(NavAgent&, bool);
  const std::pair<const char*, Hold> cases[] = {
      {"speed 0", [](NavAgent& a, bool on) { a.speed = on ? 0.f : 3.5f; }},
      {"isStopped", [](NavAgent& a, bool on) { a.isStopped = on; }},
  };
  for (const auto& [name, hold] : cases) {
    SCOPED_TRACE(name);
    NavAgent& a = agent("Enemy", {-5, 0, 0});
    a.headFor({5, 0, 0});
    frames(30);
    hold(a, true);
    frames(1);
    const glm::vec3 stopped = a.object().position();
    frames(60);
    EXPECT_EQ(a.object().position(), stopped);
    EXPECT_EQ(a.velocity, glm::vec3(0.f));
    EXPECT_TRUE(a.pathActive);
    hold(a, false);
    walk(a, 10);
    EXPECT_LT(flat(a.object().position(), {5, 0, 0}), 0.1f);
    world().destroyNow(a.object());
  }
}

TEST_F(NavAgentTest, ResetPathStopsTheAgentWhereItIs) {
  NavAgent& a = agent("Enemy", {-5, 0, 0});
  a.headFor({5, 0, 0});
  frames(30);
  a.resetPath();
  frames(1);
  const glm::vec3 stopped = a.object().position();
  frames(30);
  EXPECT_EQ(a.object().position(), stopped);
  EXPECT_FALSE(a.pathActive);
  EXPECT_EQ(a.remainingDistance, 0.f);
}

TEST_F(NavAgentTest, AShoveByARigidBodyIsNotFoughtAndTheAgentWalksOnFromWhereItStopped) {
  NavAgent& a = agent("Enemy", {-5, 0, 0});
  SceneObject& o = a.object();
  auto* capsule = o.add<CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->offset = {0, 1, 0};
  a.headFor({5, 0, 0});
  frames(30);
  const glm::vec3 before = o.position();

  // The shove: a body added for a moment, pushed sideways, then removed.
  auto* rb = o.add<RigidBody>();
  rb->lockRotation = true;
  rb->addImpulse({0, 0, 6});
  frames(30);
  EXPECT_GT(o.position().z - before.z, 1.f);
  EXPECT_NEAR(o.position().x, before.x, 0.05f);  // no walking of the agent's own mixed in
  o.remove(*rb);
  frames(1);
  const glm::vec3 released = o.position();
  frames(1);
  EXPECT_LT(flat(o.position(), released), 0.1f);  // walks on from there, no jump back
  walk(a, 10);
  EXPECT_LT(flat(o.position(), {5, 0, 0}), 0.1f);
}

TEST_F(NavAgentTest, WithPositionUpdatesOffTheObjectLeadsAndTheAgentFollows) {
  NavAgent& a = agent("Enemy", {-5, 0, 0});
  SceneObject& o = a.object();
  a.updatePosition = false;
  a.headFor({5, 0, 0});
  frames(60);
  EXPECT_EQ(o.position(), glm::vec3(-5, 0, 0));
  o.setPosition({-5, 0, 6});  // moved by something else (an animation, say)
  frames(2);
  a.updatePosition = true;
  frames(1);
  EXPECT_LT(flat(o.position(), {-5, 0, 6}), 0.1f);
  walk(a, 10);
  EXPECT_LT(flat(o.position(), {5, 0, 0}), 0.1f);
}

TEST_F(NavAgentTest, TurnsToFaceWhereItWalksOnlyWithRotationUpdatesOn) {
  for (bool turn : {true, false}) {
    SCOPED_TRACE(turn);
    NavAgent& a = agent("Enemy", {0, 0, -5});
    a.updateRotation = turn;
    a.headFor({5, 0, -5});  // along +x, while the object faces +z
    frames(60);
    const glm::vec3 facing = a.object().forward();
    if (turn) {
      EXPECT_GT(facing.x, 0.99f);
    } else {
      EXPECT_GT(facing.z, 0.99f);
    }
    world().destroyNow(a.object());
  }
}

TEST_F(NavAgentTest, AgentsWalkingAtEachOtherKeepApart) {
  NavAgent& left = agent("Left", {-5, 0, 0});
  NavAgent& right = agent("Right", {5, 0, 0.1f});
  left.headFor({5, 0, 0});
  right.headFor({-5, 0, 0});
  float closest = 1e9f;
  for (int i = 0; i < 360; ++i) {
    frames(1);
    closest = std::min(closest, flat(left.object().position(), right.object().position()));
  }
  EXPECT_GT(closest, 0.8f);  // two radii of 0.5, give or take the avoidance's slack
  EXPECT_LT(flat(left.object().position(), {5, 0, 0}), 0.3f);
  EXPECT_LT(flat(right.object().position(), {-5, 0, 0}), 0.3f);
}

TEST_F(NavAgentTest, ChasesADestinationSetAgainEveryFrame) {
  // As an enemy follows the player: the target slides a little each frame, round a wall.
  wall("Wall", {0, 0, 0}, {1, 2, 10});
  NavAgent& a = agent("Enemy", {-5, 0, 0});
  glm::vec3 target(5, 0, -4);
  for (int i = 0; i < 8 * 60; ++i) {
    if (i < 120) target.z += 8.f / 120;  // from z = -4 to z = 4 in 2 s
    a.headFor(target);
    frames(1);
  }
  EXPECT_LT(flat(a.object().position(), target), 0.1f);
  EXPECT_LT(a.remainingDistance, 0.1f);
}

TEST_F(NavAgentTest, CalculatePathTellsCompleteFromPartialWithoutMoving) {
  wall("Wall", {0, 0, 0}, {1, 2, 10});
  NavAgent& a = agent("Enemy", {-5, 0, 0});
  frames(1);
  const glm::vec3 start = a.object().position();
  NavPath path;
  EXPECT_TRUE(a.calculatePath({5, 0, 0}, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_FALSE(a.calculatePath({0, 0, 0}, path));
  EXPECT_FALSE(a.calculatePath({0, 0, 30}, path));  // off the floor
  frames(10);
  EXPECT_EQ(a.object().position(), start);
}

}  // namespace
}  // namespace wb::test
