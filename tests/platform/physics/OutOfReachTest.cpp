// What cannot be handed to Bullet safely (a pose or size that is not a finite number, or far
// past where float arithmetic holds, as nested scales or a runaway script make it) is left out
// of physics with a line naming the object, the rest of the scene goes on colliding, and the
// object takes part again once it is back within reach.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "core/Log.h"
#include "physics/Raycast.h"

namespace wb::test {
namespace {

class OutOfReach : public PhysicsScene {
 public:
  using PhysicsScene::body;
  using PhysicsScene::box;
  using SceneFixture::world;
};

std::string lines(const std::vector<std::string>& log) {
  std::string out;
  for (const auto& l : log) out += l + "\n";
  return out;
}

TEST_F(OutOfReach, WhatBulletCannotTakeIsLeftOutAndTheRestCollides) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    const char* said;
    // Makes the odd object, on the ray's way where it is a solid the ray would meet.
    std::function<SceneObject&(OutOfReach&)> make;
  };
  const Case cases[] = {
      {"scales nested until they overflow", "out of physics' reach",
       [](OutOfReach& t) -> SceneObject& {
         SceneObject* parent = nullptr;
         for (int i = 0; i < 14; ++i) {
           SceneObject& link = t.world().create("Link", parent);
           link.setLocalScale(glm::vec3(1000.f));
           parent = &link;
         }
         SceneObject& o = t.world().create("Odd", parent);
         o.add<BoxCollider>();
         return o;
       }},
      {"a box a thousand kilometres wide", "too large for physics",
       [](OutOfReach& t) -> SceneObject& { return t.box("Odd", {2, 1, 0}, {1e6f, 4, 4}); }},
      {"a trigger on a body, too large", "too large for physics",
       [](OutOfReach& t) -> SceneObject& {
         SceneObject& o = t.box("Odd", {2, 1, 6}, {1, 4, 4});  // beside the ray
         auto* huge = o.add<BoxCollider>();
         huge->size = glm::vec3(1e7f);
         huge->trigger = true;
         t.body(o, 1.f, false);
         return o;
       }},
      {"a position that is not a number", "out of physics' reach",
       [nan](OutOfReach& t) -> SceneObject& {
         SceneObject& o = t.box("Odd", {2, 1, 0}, {1, 4, 4});
         o.setPosition({nan, 1, 0});
         return o;
       }},
      {"a body ten thousand kilometres away", "out of physics' reach",
       [](OutOfReach& t) -> SceneObject& {
         SceneObject& o = t.box("Odd", {1e7f, 1, 0}, {1, 4, 4});
         t.body(o, 1.f, false);
         return o;
       }},
      {"a rotation that is not a number", "out of physics' reach",
       [nan](OutOfReach& t) -> SceneObject& {
         SceneObject& o = t.box("Odd", {2, 1, 0}, {1, 4, 4});
         t.body(o, 1.f, false).kinematic = true;
         o.setRotation(glm::quat(nan, 0, 0, 0));
         return o;
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world().clearScene();
    log::takeRecent();
    floor();
    SceneObject& wall = box("Wall", {10, 1, 0}, {1, 4, 4});
    SceneObject& odd = c.make(*this);
    odd.setName("Odd" + std::to_string(++n));  // each its own line: a line is said once
    SceneObject& crate = box("Crate", {-5, 3, 0}, {1, 1, 1});
    body(crate);
    physicsFrames(100);

    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f) << "the rest of the scene still collides";
    RayHit hit;
    ASSERT_TRUE(castRay({0, 1, 0}, {1, 0, 0}, 50.f, &hit));
    EXPECT_EQ(hit.object(), &wall);
    const std::string log = lines(log::takeRecent());
    EXPECT_NE(log.find(odd.path()), std::string::npos) << log;
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
  }
}

TEST_F(OutOfReach, AnObjectBackWithinReachTakesPartAgain) {
  floor();
  SceneObject& wall = box("Wall", {2, 1, 0}, {1, 4, 4});
  for (glm::vec3 away : {glm::vec3(std::numeric_limits<float>::infinity(), 1, 0), glm::vec3(3e5f, 1, 0)}) {
    wall.setPosition(away);
    physicsFrames(2);
    EXPECT_FALSE(castRay({0, 1, 0}, {1, 0, 0}, 50.f));
    wall.setPosition({2, 1, 0});
    physicsFrames(2);
    RayHit hit;
    ASSERT_TRUE(castRay({0, 1, 0}, {1, 0, 0}, 50.f, &hit));
    EXPECT_EQ(hit.object(), &wall);
  }
}

}  // namespace
}  // namespace wb::test
