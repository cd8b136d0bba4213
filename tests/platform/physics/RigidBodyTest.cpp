// Rigid bodies: falling and resting on static geometry, impulses and forces, the gravity
// switch, the rotation lock, and bodies added to and removed from objects at run time.
#include <gtest/gtest.h>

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
  void onPhysicsStep() override { object().get<RigidBody>()->addForce({10, 0, 0}); }
};

TEST_F(RigidBodyTest, DroppedBoxComesToRestOnTheFloor) {
  floor();
  SceneObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1});
  RigidBody& rb = body(crate);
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
  EXPECT_NEAR(rb.velocity.x - before.x, 5.f, 0.01f);
}

TEST_F(RigidBodyTest, GravitySwitchedOnMidFlightStartsTheFall) {
  SceneObject& o = ball("Star", {0, 20, 0}, 0.1f);
  RigidBody& rb = body(o, 1.f, false);
  rb.velocity = {2, 0, 0};
  physicsFrames(25);
  EXPECT_FLOAT_EQ(o.position().y, 20.f);
  EXPECT_NEAR(o.position().x, 1.f, 0.01f);

  rb.useGravity = true;
  physicsFrames(25);
  EXPECT_NEAR(rb.velocity.y, -9.81f * 0.5f, 0.05f);
  EXPECT_NEAR(rb.velocity.x, 2.f, 1e-4f);
  EXPECT_LT(o.position().y, 20.f - 1.f);

  rb.useGravity = false;
  float vy = rb.velocity.y;
  physicsFrames(10);
  EXPECT_NEAR(rb.velocity.y, vy, 1e-4f);
}

TEST_F(RigidBodyTest, RotationLockKeepsABodyUprightOnASlope) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    SceneObject& ramp = box("Ramp", {0, 0, 0}, {10, 1, 10});
    ramp.setEulerAngles({0, 0, 30});
    SceneObject& crate = box("Crate", {0, 3, 0}, {1, 1, 1});
    RigidBody& rb = body(crate);
    rb.lockRotation = locked;
    physicsFrames(40);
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
  const glm::vec3 rest = crate.position();
  physicsFrames(20);
  EXPECT_EQ(crate.position(), rest);
  // Static again: something dropped on it lands on top.
  SceneObject& top = box("Top", {0, 4, 0}, {1, 1, 1});
  body(top);
  physicsFrames(100);
  EXPECT_NEAR(top.position().y, rest.y + 1.f, 0.03f);
}

TEST_F(RigidBodyTest, MovingTheTransformByHandTeleportsTheBody) {
  SceneObject& o = ball("Ball", {0, 10, 0});
  RigidBody& rb = body(o, 1.f, false);
  rb.velocity = {1, 0, 0};
  physicsFrames(10);
  o.setPosition({50, 10, 0});
  physicsFrames(10);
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
    pusher.setPosition(pusher.position() + glm::vec3(0.05f, 0, 0));
    physicsFrames(1);
  }
  EXPECT_NEAR(pusher.position().x, 2.f, 1e-4f);
  EXPECT_GT(crate.position().x, 2.5f);
}

}  // namespace
}  // namespace wb::test
