// Rigid bodies: falling and resting on static geometry, impulses and forces, the gravity
// switch, the rotation lock, and bodies added to and removed from objects at run time.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"
#include "core/World.h"

namespace wb::test {
namespace {

using RigidBodyTest = PhysicsScene;

// Pushes its body with 10 N along x in every physics step.
class Pusher : public Component {
  WB_TYPE(Pusher, Component)
 protected:
  // The body is looked up in each step and used without a null check, so the object must have a
  // RigidBody for as long as this component runs.
  void onPhysicsStep() override { object().get<RigidBody>()->addForce({10, 0, 0}); }
};

TEST_F(RigidBodyTest, DroppedBoxComesToRestOnTheFloor) {
  floor();
  SceneObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1});
  RigidBody& rb = body(crate);
  // 150 steps are 3 s. Falling the 4.5 m to rest height takes just under 1 s, which leaves about 2
  // s for the crate to settle.
  physicsFrames(150);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
  EXPECT_NEAR(crate.position().x, 0.f, 0.01f);
  EXPECT_LT(glm::length(rb.velocity), 0.05f);
}

TEST_F(RigidBodyTest, ImpulseChangesVelocityByImpulseOverMass) {
  const glm::vec3 impulse(4, 0, 2);
  for (float mass : {0.5f, 2.f, 10.f}) {
    SCOPED_TRACE(mass);
    SceneObject& o = ball("Ball" + std::to_string(mass), {0, 10, 0});
    RigidBody& rb = body(o, mass, false);
    physicsFrames(1);
    rb.addImpulse(impulse);
    EXPECT_EQ(rb.velocity, impulse / mass);  // seen at once, before the next step
    physicsFrames(50);
    EXPECT_NEAR(glm::length(rb.velocity - impulse / mass), 0.f, 1e-4f);
    // 50 steps of 0.02 s make 1 s, so the distance in metres equals the speed: a mass of 2 gives 4
    // / 2 = 2 m.
    EXPECT_NEAR(o.position().x, impulse.x / mass * 1.f, 0.03f);
    world().destroyNow(o);
  }
}

TEST_F(RigidBodyTest, ContinuousForceGivesForceOverMassPerSecond) {
  SceneObject& o = ball("Ball", {0, 10, 0});
  RigidBody& rb = body(o, 2.f, false);
  o.add<Pusher>();
  physicsFrames(1);  // the pusher starts
  glm::vec3 before = rb.velocity;
  physicsFrames(50);
  // 10 N on 2 kg is 5 m/s² for 1 s. Subtracting the earlier speed takes out whatever the starting
  // frame added.
  EXPECT_NEAR(rb.velocity.x - before.x, 5.f, 0.01f);
}

TEST_F(RigidBodyTest, GravitySwitchedOnMidFlightStartsTheFall) {
  SceneObject& o = ball("Star", {0, 20, 0}, 0.1f);
  RigidBody& rb = body(o, 1.f, false);
  rb.velocity = {2, 0, 0};
  // Half a second at 2 m/s carries the ball 1 m along x, with no drop while gravity is off.
  physicsFrames(25);
  EXPECT_FLOAT_EQ(o.position().y, 20.f);
  EXPECT_NEAR(o.position().x, 1.f, 0.01f);

  rb.useGravity = true;
  physicsFrames(25);
  EXPECT_NEAR(rb.velocity.y, -9.81f * 0.5f, 0.05f);
  EXPECT_NEAR(rb.velocity.x, 2.f, 1e-4f);
  // Half a second of fall covers about 0.5 * 9.81 * 0.25 = 1.23 m, so a drop of more than 1 m is
  // expected.
  EXPECT_LT(o.position().y, 20.f - 1.f);

  rb.useGravity = false;
  float vy = rb.velocity.y;
  physicsFrames(10);
  // Switching gravity off ends the acceleration, not the motion: the ball keeps the fall speed it
  // had.
  EXPECT_NEAR(rb.velocity.y, vy, 1e-4f);
}

TEST_F(RigidBodyTest, RotationLockKeepsABodyUprightOnASlope) {
  // The unlocked round shows that this slope does turn a crate; without it the locked round would
  // prove little.
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    SceneObject& ramp = box("Ramp", {0, 0, 0}, {10, 1, 10});
    ramp.setEulerAngles({0, 0, 30});
    SceneObject& crate = box("Crate", {0, 3, 0}, {1, 1, 1});
    RigidBody& rb = body(crate);
    rb.lockRotation = locked;
    physicsFrames(40);
    // The angle of the whole quaternion measures the turn from upright about whatever axis it
    // happened.
    float turned = glm::degrees(glm::angle(crate.rotation()));
    if (locked) {
      EXPECT_NEAR(turned, 0.f, 1e-3f);
    } else {
      EXPECT_GT(turned, 5.f);
    }
    world().destroyNow(ramp);
    world().destroyNow(crate);
  }
}

TEST_F(RigidBodyTest, BodyAddedAndRemovedAtRunTimeLeavesTheObjectWhereItStopped) {
  floor();
  SceneObject& crate = box("Crate", {0, 3, 0}, {1, 1, 1});
  physicsFrames(20);
  EXPECT_FLOAT_EQ(crate.position().y, 3.f);  // a collider alone is static

  RigidBody& rb = body(crate);
  physicsFrames(100);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);

  crate.remove(rb);
  physicsFrames(1);
  // The resting place is read one frame after the removal, because the comparison below is exact.
  const glm::vec3 rest = crate.position();
  physicsFrames(20);
  EXPECT_EQ(crate.position(), rest);
  // Static again: something dropped on it lands on top.
  SceneObject& top = box("Top", {0, 4, 0}, {1, 1, 1});
  body(top);
  physicsFrames(100);
  // Half of each 1 m box lies between the two centres, hence rest.y + 1.
  EXPECT_NEAR(top.position().y, rest.y + 1.f, 0.03f);
}

TEST_F(RigidBodyTest, MovingTheTransformByHandTeleportsTheBody) {
  SceneObject& o = ball("Ball", {0, 10, 0});
  RigidBody& rb = body(o, 1.f, false);
  rb.velocity = {1, 0, 0};
  physicsFrames(10);
  o.setPosition({50, 10, 0});
  physicsFrames(10);
  // The jump to x = 50 adds no speed: ten more steps at 1 m/s give 0.2 m, so 50.2.
  EXPECT_NEAR(o.position().x, 50.2f, 1e-3f);
  EXPECT_NEAR(rb.velocity.x, 1.f, 1e-5f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsTransformAndShovesDynamicBodies) {
  floor();
  SceneObject& pusher = box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
  body(pusher).kinematic = true;
  SceneObject& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  body(crate);
  physicsFrames(5);
  for (int i = 0; i < 100; ++i) {
    // 0.05 m per step is 2.5 m/s. The pusher ends at x = 2 with its front face at 2.5, so a crate
    // that was shoved along has its centre beyond that.
    pusher.setPosition(pusher.position() + glm::vec3(0.05f, 0, 0));
    physicsFrames(1);
  }
  EXPECT_NEAR(pusher.position().x, 2.f, 1e-4f);
  EXPECT_GT(crate.position().x, 2.5f);
}

// A fighter-sized kinematic body, walked by hand as a nav agent walks its object.
class Walkers : public PhysicsScene {
 protected:
  // The offset is half the capsule's height, so the object's position lies at its feet and y = 0
  // means standing on the floor. With `stops` false the body is plainly kinematic.
  SceneObject& walker(const std::string& name, glm::vec3 at, bool stops = true) {
    SceneObject& o = world().create(name);
    o.setPosition(at);
    auto* c = o.add<CapsuleCollider>();
    c->radius = 0.35f;
    c->height = 1.8f;
    c->offset = {0, 0.9f, 0};
    RigidBody& b = body(o);
    b.kinematic = true;
    b.stopAtSolids = stops;
    return o;
  }
  // A player-like body: a dynamic upright capsule.
  SceneObject& stander(glm::vec3 at) {
    SceneObject& o = world().create("Stander");
    o.setPosition(at);
    auto* c = o.add<CapsuleCollider>();
    c->radius = 0.35f;
    c->height = 1.8f;
    c->offset = {0, 0.9f, 0};
    RigidBody& b = body(o, 70.f);
    b.lockRotation = true;
    return o;
  }
  void walk(SceneObject& o, glm::vec3 step, int steps) {
    for (int i = 0; i < steps; ++i) {
      // The step is added to the position the object has now, not to a planned path, so a
      // correction made by physics in one frame is kept in the next.
      o.setPosition(o.position() + step);
      physicsFrames(1);
    }
  }
};

TEST_F(Walkers, AWalkerIsStoppedByAWallAndOnlyWhenItStopsAtSolids) {
  floor();
  box("Wall", {2, 1, 0}, {0.5f, 2, 6});
  SceneObject& stops = walker("Stops", {0, 0, -1.5f});
  SceneObject& ghost = walker("Ghost", {0, 0, 1.5f}, false);
  // Unhindered, 60 steps of 0.05 m would end at x = 3, past the wall. The two walkers keep 3 m
  // apart in z, so they never touch each other.
  walk(stops, {0.05f, 0, 0}, 60);
  walk(ghost, {0.05f, 0, 0}, 60);
  EXPECT_NEAR(stops.position().x, 2.f - 0.25f - 0.35f, 0.02f) << "it leans on the wall's face";
  EXPECT_NEAR(stops.position().y, 0.f, 1e-4f) << "the floor is left to whoever walks it";
  EXPECT_NEAR(ghost.position().x, 3.f, 1e-4f) << "a plain kinematic body passes through";
}

TEST_F(Walkers, TwoWalkersDoNotWalkThroughEachOther) {
  floor();
  SceneObject& a = walker("A", {-1, 0, 0});
  SceneObject& b = walker("B", {1, 0, 0});
  // Each would cover 1.8 m of the 2 m between them, so without contact they would have swapped
  // sides. Two radii of 0.35 touch at 0.7, and the check allows 0.05 of slack.
  for (int i = 0; i < 60; ++i) {
    a.setPosition(a.position() + glm::vec3(0.03f, 0, 0));
    b.setPosition(b.position() - glm::vec3(0.03f, 0, 0));
    physicsFrames(1);
  }
  EXPECT_GT(b.position().x - a.position().x, 0.65f) << "they stand apart, touching";
  SceneObject& still = walker("Still", {0, 0, 3});
  SceneObject& c = walker("C", {0, 0, 1.5f});
  // Unhindered, C would go 2 m, from z = 1.5 to 3.5, right through the one standing at 3.
  walk(c, {0, 0, 0.05f}, 40);
  EXPECT_NEAR(still.position().z, 3.f, 1e-4f) << "one standing still is not pushed";
  EXPECT_GT(still.position().z - c.position().z, 0.65f);
}

TEST_F(Walkers, AWalkerPushesABodyLyingAtRest) {
  floor();
  SceneObject& crate = box("Crate", {0, 0.1f, 0}, {1, 0.2f, 0.2f});
  body(crate, 2.f);
  physicsFrames(200);
  // The crate has to be asleep before the walker comes, or the test would not cover pushing a body
  // at rest.
  ASSERT_TRUE(crate.get<RigidBody>()->sleeping());
  SceneObject& w = walker("Walker", {0, 0, -2});
  // The walker's centre goes from z = -2 to 0.4, through the place where the crate lies. It has
  // stopAtSolids on, yet a dynamic body must give way instead of stopping it.
  walk(w, {0, 0, 0.04f}, 60);
  EXPECT_GT(crate.position().z, 0.3f) << "moved, not walked through";
}

TEST_F(Walkers, AWalkerTurningOnTheSpotKeepsItsBodyAndWakesNothing) {
  floor();
  SceneObject& crate = box("Crate", {0, 0.1f, 0}, {1, 0.2f, 0.2f});
  body(crate, 2.f);
  physicsFrames(200);
  ASSERT_TRUE(crate.get<RigidBody>()->sleeping());
  // A turning object's world matrix gives its scale as 1 give or take a bit: the same capsule.
  SceneObject& w = walker("Turner", {5, 0, 5});
  for (int i = 0; i < 120; ++i) {
    w.setRotation(glm::angleAxis(glm::radians(7.3f * float(i)), glm::vec3(0, 1, 0)));
    physicsFrames(1);
    ASSERT_TRUE(crate.get<RigidBody>()->sleeping()) << "woken at frame " << i;
  }
}

TEST_F(Walkers, AWalkerSetUprightOrPutDownByHandStrikesNothingBesideIt) {
  floor();
  // Set upright over a few frames after a fall, with someone standing where it lay.
  SceneObject& fallen = walker("Fallen", {0, 0, 0});
  // Turning by -80 degrees about z tips the capsule towards +x, so it lies across x = 1.1, where
  // the other one stands.
  fallen.setRotation(glm::angleAxis(glm::radians(-80.f), glm::vec3(0, 0, 1)));
  SceneObject& beside = stander({1.1f, 0, 0});
  physicsFrames(5);
  float highest = 0.f;
  // Each frame turns it 10 degrees. The top, 1.8 m from the pivot, sweeps about 0.31 m in 0.02 s,
  // some 16 m/s, which would throw the stander if it counted as real speed.
  for (int i = 8; i >= 0; --i) {
    fallen.setRotation(glm::angleAxis(glm::radians(-10.f * float(i)), glm::vec3(0, 0, 1)));
    physicsFrames(1);
    // The height is sampled during the sweep as well, since a body thrown up could be back on the
    // floor by the end.
    highest = std::max(highest, beside.position().y);
  }
  physicsFrames(30);
  highest = std::max(highest, beside.position().y);
  EXPECT_LT(highest, 0.1f) << "thrown up by the fighter's capsule sweeping upright";

  // Put by hand right beside a resting crate, as a spawn puts a fighter.
  SceneObject& crate = box("Crate", {5, 0.2f, 0}, {0.4f, 0.4f, 0.4f});
  body(crate, 2.f);
  physicsFrames(60);
  SceneObject& put = walker("Put", {0, 0, 4});
  physicsFrames(2);
  // This jump is about 6 m in one step, or 300 m/s if read as motion. The capsule's side reaches x
  // = 4.9 and the crate's face is at 4.8, so they overlap slightly; the 1 m limit leaves room for
  // a gentle push apart.
  put.setPosition({4.55f, 0, 0});
  physicsFrames(30);
  EXPECT_LT(glm::distance(crate.position(), glm::vec3(5, 0.2f, 0)), 1.f) << "struck at the speed of the put";
}

TEST_F(Walkers, AShoveBodyDrivesTheWalkerWhileItLastsAndTheWalkerGoesOnAfter) {
  floor();
  SceneObject& w = walker("Walker", {0, 0, 0});
  physicsFrames(2);
  // This is a second RigidBody on the same object; the walker's kinematic one stays in place
  // beneath it.
  RigidBody* shove = w.add<RigidBody>();
  shove->lockRotation = true;
  shove->velocity = {3, 0, 0};
  EXPECT_TRUE(physics().drivenByBody(w));
  // 0.2 s at 3 m/s would be 0.6 m, and the check asks for just 0.4 to leave room for losses on the
  // floor.
  physicsFrames(10);
  EXPECT_GT(w.position().x, 0.4f);
  w.remove(*shove);
  physicsFrames(2);
  EXPECT_FALSE(physics().drivenByBody(w));
  const float x = w.position().x;
  // The wall is placed relative to where the shove ended. Its face is at x + 1.25, so the capsule
  // should stop near x + 0.9, well short of the 3 m it tries to walk.
  box("Wall", {x + 1.5f, 1, 0}, {0.5f, 2, 6});
  walk(w, {0.05f, 0, 0}, 60);
  EXPECT_LT(w.position().x, x + 1.5f - 0.25f - 0.3f) << "its own kinematic body stops it again";
}

}  // namespace
}  // namespace wb::test
