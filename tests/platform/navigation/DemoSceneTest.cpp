// The physics demo scene as content: loaded from content/scenes/PhysicsDemo.json, a dropped
// crate comes to rest, a ball passing the gate logs its entry and exit, and the agent walks
// round the shown fence and straight back through it once it is hidden.
#include <gtest/gtest.h>

#include <algorithm>

#include "NavFixture.h"
#include "content/Instantiate.h"
#include "content/SceneFile.h"
#include "core/Log.h"
#include "physics/RigidBody.h"

namespace wb::test {
namespace {

class DemoSceneTest : public SceneFixture {
 protected:
  DemoSceneTest() {
    registerPhysicsTypes();
    registerNavigationTypes();
    installPhysics(engine());
    installNavigation(engine());
  }
};

TEST_F(DemoSceneTest, CrateRestsBallIsLoggedAndAgentWalksRoundTheFenceOnlyWhileItIsShown) {
  ContentErrors errors("PhysicsDemo");
  auto scene = readSceneFile("PhysicsDemo", errors);
  ASSERT_TRUE(scene && errors.empty()) << errors.joined();
  instantiateScene(world(), *scene);
  log::takeRecent();

  SceneObject& agent = *world().find("Agent");
  float widest = 0;
  for (int i = 0; i < 6 * 60; ++i) {
    frames(1);
    widest = std::max(widest, std::abs(agent.position().z));
  }
  EXPECT_GT(widest, 5.f);
  EXPECT_LT(glm::length(agent.position() - glm::vec3(5, 0, 0)), 0.1f);
  EXPECT_NEAR(world().find("Crate")->position().y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(world().find("Crate")->get<RigidBody>()->velocity), 0.05f);
  auto lines = log::takeRecent();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Gate entered by Ball"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Gate left by Ball"), 1);

  world().find("Fence")->setActive(false);
  agent.get<NavAgent>()->destination = {-5, 0, 0};
  widest = 0;
  for (int i = 0; i < 4 * 60; ++i) {
    frames(1);
    widest = std::max(widest, std::abs(agent.position().z));
  }
  EXPECT_LT(widest, 0.3f);
  EXPECT_LT(glm::length(agent.position() - glm::vec3(-5, 0, 0)), 0.1f);
}

}  // namespace
}  // namespace wb::test
