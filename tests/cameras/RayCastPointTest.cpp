// The strike ray's point keeps facing the player across the ground.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "cameras/RayCastPoint.h"

namespace wb::test {
namespace {

using RayCastPointTest = ArenaFixture;

// Loads one sword fighter, moves the player to three spots and, a frame after each move, compares
// the aiming point's forward axis with the direction to the player.
TEST_F(RayCastPointTest, TheSwordFightersAimingPointFacesThePlayerLevelWhereverEitherStands) {
  load(shipped("Sword", "Blade", 3, 4));
  SceneObject* aim = object("Blade/RayCastPoint");
  for (const glm::vec3 at : {glm::vec3(0, 0.02f, 0), glm::vec3(6, 0.5f, 1), glm::vec3(3, 0.02f, 9)}) {
    player().object().setPosition(at);
    frames(1);
    glm::vec3 to = player().object().position() - aim->position();
    // Height goes before normalizing, so the expected vector has full length along the ground.
    to.y = 0;
    EXPECT_LT(glm::distance(aim->forward(), glm::normalize(to)), 1e-4f) << at.x << " " << at.z;
    EXPECT_NEAR(aim->forward().y, 0.f, 1e-6f) << "level, though the point is higher than the player's feet";
  }
}

}  // namespace
}  // namespace wb::test
