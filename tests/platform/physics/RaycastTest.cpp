// Ray queries: the nearest hit with its point, normal and distance, every hit in order, the
// trigger switch, rays that start inside a collider, and hits on a body's colliders.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "core/World.h"
#include "core/Commands.h"
#include "physics/Raycast.h"

namespace wb::test {
namespace {

// Both walls are built in the initialiser list, which works because the PhysicsScene base
// constructor has already installed physics by then. No floor is added, so a ray meets nothing but
// these walls and what a test puts in itself.
class RaycastTest : public PhysicsScene {
 protected:
  // Two walls across the x axis: faces towards the origin at x = 4.5 and x = 9.5.
  RaycastTest() : near(box("Near", {5, 1, 0}, {1, 4, 4})), far(box("Far", {10, 1, 0}, {1, 4, 4})) {}
  SceneObject& near;
  SceneObject& far;
};

std::vector<std::string> names(const std::vector<RayHit>& hits) {
  std::vector<std::string> out;
  // A hit without an object becomes "?" instead of being dropped, so the list keeps one entry per
  // hit.
  for (const RayHit& h : hits) out.push_back(h.object() ? h.object()->name() : "?");
  return out;
}

TEST_F(RaycastTest, FirstHitIsTheNearestWallWithPointNormalAndDistance) {
  RayHit hit;
  // The direction has length 2 on purpose: the distance must still come out as 4.5 metres, not as
  // 2.25 lengths of the direction.
  ASSERT_TRUE(castRay({0, 1, 0}, {2, 0, 0}, 20.f, &hit));
  EXPECT_EQ(hit.object(), &near);
  EXPECT_EQ(hit.collider.get(), near.get<Collider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(glm::length(hit.point - glm::vec3(4.5f, 1, 0)), 0.f, 1e-3f);
  EXPECT_NEAR(glm::length(hit.normal - glm::vec3(-1, 0, 0)), 0.f, 1e-3f);
}

TEST_F(RaycastTest, AllHitsComeNearestFirstWithinTheDistance) {
  struct Case {
    float reach;
    std::vector<std::string> hits;
  };
  // A reach of 7 ends between the faces at 4.5 and 9.5, and 3 ends short of both, so the last case
  // covers an empty result.
  for (const Case& c : {Case{20.f, {"Near", "Far"}}, Case{7.f, {"Near"}}, Case{3.f, {}}}) {
    SCOPED_TRACE(c.reach);
    auto hits = castRayAll({0, 1, 0}, {1, 0, 0}, c.reach);
    EXPECT_EQ(names(hits), c.hits);
    if (hits.size() == 2) {
      EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
    }
    EXPECT_EQ(castRay({0, 1, 0}, {1, 0, 0}, c.reach), !c.hits.empty());
  }
}

TEST_F(RaycastTest, TriggersAreSeenOnlyWhenAskedFor) {
  box("Checkpoint", {2, 1, 0}, {1, 4, 4}, true);
  RayHit hit;
  ASSERT_TRUE(castRay({0, 1, 0}, {1, 0, 0}, 20.f, &hit));
  EXPECT_EQ(hit.object()->name(), "Near");
  ASSERT_TRUE(castRay({0, 1, 0}, {1, 0, 0}, 20.f, &hit, TriggerHits::Include));
  EXPECT_EQ(hit.object()->name(), "Checkpoint");
  EXPECT_EQ(names(castRayAll({0, 1, 0}, {1, 0, 0}, 20.f, TriggerHits::Include)),
            (std::vector<std::string>{"Checkpoint", "Near", "Far"}));
}

TEST_F(RaycastTest, ARayStartingInsideAColliderPassesOutOfIt) {
  RayHit hit;
  // The ray starts at the centre of Near. Far's face is at 9.5, so the distance is 9.5 - 5 = 4.5,
  // the same number as from the origin to Near; the object check tells the two apart.
  ASSERT_TRUE(castRay({5, 1, 0}, {1, 0, 0}, 20.f, &hit));
  EXPECT_EQ(hit.object(), &far);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(RaycastTest, MovedAndRemovedCollidersAreSeenWhereTheyAreNow) {
  near.setPosition({5, 1, 10});
  frames(1);
  RayHit hit;
  ASSERT_TRUE(castRay({0, 1, 0}, {1, 0, 0}, 20.f, &hit));
  EXPECT_EQ(hit.object(), &far);
  // No frame runs between hiding the wall and the next query, so the change must count at once.
  far.setActive(false);
  EXPECT_FALSE(castRay({0, 1, 0}, {1, 0, 0}, 20.f));
}

TEST_F(RaycastTest, AHitOnABodyNamesTheColliderThatWasHit) {
  SceneObject& fighter = world().create("Fighter");
  fighter.setPosition({0, 10, 0});
  auto* torso = fighter.add<BoxCollider>();
  auto* head = fighter.add<SphereCollider>();
  head->radius = 0.3f;
  head->offset = {0, 1, 0};
  body(fighter, 1.f, false);
  RayHit hit;
  // The head's sphere is centred at y = 10 + 1 and spans 10.7 to 11.3, so this ray meets it, while
  // the ray at y = 10 passes below it.
  ASSERT_TRUE(castRay({-5, 11, 0}, {1, 0, 0}, 20.f, &hit));
  EXPECT_EQ(hit.collider.get(), head);
  ASSERT_TRUE(castRay({-5, 10, 0}, {1, 0, 0}, 20.f, &hit));
  EXPECT_EQ(hit.collider.get(), torso);
}

TEST_F(RaycastTest, TheConsoleCommandAnswersWithTheFirstHit) {
  box("Checkpoint", {2, 1, 0}, {1, 4, 4}, true);
  const commands::Handler* raycastCommand = commands::find("raycast");
  ASSERT_NE(raycastCommand, nullptr);
  // The reply is the object's name, the hit point and the distance. The reach may be left out, but
  // it has to be given before "triggers" can follow it.
  EXPECT_EQ((*raycastCommand)({"0,1,0", "1,0,0"}), "Near 4.5,1,0 4.5");
  EXPECT_EQ((*raycastCommand)({"0,1,0", "1,0,0", "20", "triggers"}), "Checkpoint 1.5,1,0 1.5");
  EXPECT_EQ((*raycastCommand)({"0,1,0", "-1,0,0"}), "none");
  EXPECT_EQ((*raycastCommand)({"0,1,0"}).rfind("error: ", 0), 0u);
}

}  // namespace
}  // namespace wb::test
