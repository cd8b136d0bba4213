// The nav mesh: what is baked into it, path queries against it, obstacles shown, hidden and
// moved at run time, and a mesh built on another thread from a parsed scene.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "NavFixture.h"
#include "content/Instantiate.h"
#include "core/Commands.h"
#include "core/Log.h"
#include "content/SceneFile.h"
#include "navigation/NavGeometry.h"
#include "navigation/NavMesh.h"
#include "physics/RigidBody.h"

namespace wb::test {
namespace {

using NavMeshTest = NavScene;

TEST_F(NavMeshTest, NoPathToAPointInsideAWallButOneAroundIt) {
  wall("Wall", {0, 0, 0}, {1, 2, 10});
  NavPath path;
  EXPECT_FALSE(nav().calculatePath({-5, 0, 0}, {0, 0, 0}, path));
  EXPECT_NE(path.status, NavPathStatus::Complete);

  ASSERT_TRUE(nav().calculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_LT(flat(path.corners.back(), {5, 0, 0}), 0.01f);
  EXPECT_GT(path.length(), 2 * std::sqrt(5.f * 5.f + 5.5f * 5.5f) - 0.1f);  // round an end of the wall
}

TEST_F(NavMeshTest, ShownFenceBlocksAndHiddenFenceDoesNot) {
  // Wall to wall across the floor: with the fence up there is no way to the other side.
  SceneObject& gate = fence("Fence", {0, 0, 0}, {0.3f, 2, 40});
  struct Case {
    bool shown;
    bool complete;
  };
  for (Case c : {Case{true, false}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.shown);
    gate.setActive(c.shown);
    NavPath path;
    EXPECT_EQ(nav().calculatePath({-5, 0, 0}, {5, 0, 0}, path), c.complete);
    EXPECT_EQ(path.status, c.complete ? NavPathStatus::Complete : NavPathStatus::Partial);
  }
}

// A fence that sinks into the floor, as a level's gate opens, blocks until its top is below
// the floor, and again when it comes back up; moved aside it blocks nothing. Tiles an obstacle's
// move leaves as they were are not rebuilt, so each step here must still be told apart.
TEST_F(NavMeshTest, ASinkingFenceBlocksUntilItsTopIsBelowTheFloor) {
  SceneObject& gate = fence("Fence", {0, 0, 0}, {0.3f, 2, 40});
  struct Case {
    glm::vec3 at;
    bool complete;
  };
  // The fence is 2 m high: standing, its centre is 1 m up.
  for (Case c : {Case{{0, 1, 0}, false}, Case{{0, 0.4f, 0}, false}, Case{{0, -0.9f, 0}, false},
                 Case{{0, -1.2f, 0}, true}, Case{{0, -1.5f, 0}, true}, Case{{0, 1, 0}, false},
                 Case{{8, 1, 0}, true}, Case{{0, 1, 0}, false}}) {
    SCOPED_TRACE(testing::Message() << "fence at " << c.at.x << ", " << c.at.y);
    gate.setPosition(c.at);
    NavPath path;
    EXPECT_EQ(nav().calculatePath({-5, 0, 0}, {5, 0, 0}, path), c.complete);
  }
}

TEST_F(NavMeshTest, FencesHiddenWhenTheMeshIsBuiltStillBlockWhenShown) {
  SceneObject& gate = fence("Fence", {0, 0, 0}, {0.3f, 2, 40});
  gate.setActive(false);
  nav().rebuild();
  NavPath path;
  EXPECT_TRUE(nav().calculatePath({-5, 0, 0}, {5, 0, 0}, path));
  gate.setActive(true);
  EXPECT_FALSE(nav().calculatePath({-5, 0, 0}, {5, 0, 0}, path));
}

TEST_F(NavMeshTest, MovingBodiesAndTriggersAreNotBaked) {
  SceneObject& crate = wall("Crate", {0, 0, 0}, {2, 2, 40});
  crate.add<RigidBody>()->useGravity = false;
  SceneObject& volume = wall("Checkpoint", {3, 0, 0}, {2, 2, 40});
  volume.get<BoxCollider>()->trigger = true;
  nav().rebuild();
  NavPath path;
  EXPECT_TRUE(nav().calculatePath({-5, 0, 0}, {5, 0, 0}, path));
}

TEST_F(NavMeshTest, TheConsoleCommandTellsWhetherThereIsAMesh) {
  const commands::Handler* navmesh = commands::find("navmesh");
  ASSERT_NE(navmesh, nullptr);
  EXPECT_EQ((*navmesh)({}).rfind("tiles 49 polygons ", 0), 0u);  // 40 m in tiles of 6.4 m: 7 x 7
  world().destroyNow(level);
  EXPECT_EQ((*navmesh)({"rebuild"}), "none");
}

// Floors a hierarchy of scales can still make: too far for Recast's voxels to be precise, too
// wide for the tiles a mesh holds, or (scales multiplied past a float's range) not numbers at
// all beside a sound floor. Each gets no mesh and a line saying why, not a crash, gigabytes,
// or a mesh cut off without a word.
TEST_F(NavMeshTest, GeometryTooFarOrTooWideGetsNoMeshAndSaysWhy) {
  const glm::quat still(1, 0, 0, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    glm::vec3 center, halfExtents;
    const char* said;
  } cases[] = {
      {"far away", {1e7f, 0, 0}, {20, 0.5f, 20}, "nav mesh: the walkable geometry spans"},
      {"ten kilometres wide", {0, 0, 0}, {5000, 0.5f, 5000}, "nav mesh: the walkable geometry spans"},
      {"not a number", {0, 0, 0}, {nan, 0.5f, 20}, "nav mesh: the walkable geometry has a point that is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NavGeometry geometry;
    geometry.addBox({0, 0, 0}, still, {10, 0.5f, 10});
    geometry.addBox(c.center, still, c.halfExtents);
    log::takeRecent();
    std::shared_ptr<NavMesh> mesh = NavMesh::build(geometry);
    EXPECT_EQ(mesh->polygonCount(), 0);
    auto lines = log::takeRecent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(c.said, 0), 0u) << lines[0];
  }
  NavGeometry arena;
  arena.addBox({0, 0, 0}, still, {150, 0.5f, 150});  // 300 m across: far wider than any arena
  EXPECT_GT(NavMesh::build(arena)->polygonCount(), 0);
}

// A nav surface's agent from content: sizes whose count of cells no int holds would be cast
// past its range inside the build.
TEST_F(NavMeshTest, AgentSettingsNoVoxelGridHoldsAreBroughtInsideAndSaySo) {
  const struct {
    const char* name;
    float NavBuildSettings::*setting;
    float value;
  } cases[] = {
      {"agentRadius", &NavBuildSettings::agentRadius, 1e30f},
      {"agentHeight", &NavBuildSettings::agentHeight, 1e30f},
      {"maxClimb", &NavBuildSettings::maxClimb, -1e30f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NavGeometry geometry;
    geometry.addBox({0, 0, 0}, glm::quat(1, 0, 0, 0), {10, 0.5f, 10});
    geometry.settings.*c.setting = c.value;
    log::takeRecent();
    EXPECT_GT(NavMesh::build(geometry)->polygonCount(), 0);
    auto lines = log::takeRecent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(std::string("nav mesh: ") + c.name + " ", 0), 0u) << lines[0];
  }
}

// A mesh built with its obstacles in must be the mesh built bare and then carved: the same
// polygons, and a record of what each tile's obstacles carved that the next carving pass finds
// current (nothing rebuilt) until an obstacle moves, and then the same tiles rebuilt.
TEST_F(NavMeshTest, AMeshBuiltWithItsObstaclesIsTheBareMeshCarved) {
  const glm::quat still(1, 0, 0, 0);
  NavGeometry geometry;
  geometry.addBox({0, -0.5f, 0}, still, {20, 0.5f, 20});
  const std::vector<NavObstacleBox> fences{{{0, 1, 0}, still, {0.15f, 1, 20}}, {{6, 1, 6}, still, {2, 1, 0.15f}}};
  std::vector<NavObstacleBox> moved = fences;
  moved[1].center.x = -6;

  std::shared_ptr<NavMesh> bare = NavMesh::build(geometry);
  const int bareRebuilt = bare->applyObstacles(fences);
  ASSERT_GT(bareRebuilt, 0);
  std::shared_ptr<NavMesh> carved = NavMesh::build(geometry, fences);
  EXPECT_EQ(carved->polygonCount(), bare->polygonCount());
  EXPECT_EQ(carved->tileCount(), bare->tileCount());
  EXPECT_EQ(carved->applyObstacles(fences), 0);
  EXPECT_EQ(bare->applyObstacles(fences), 0);
  const int bareMoved = bare->applyObstacles(moved);
  ASSERT_GT(bareMoved, 0);
  EXPECT_EQ(carved->applyObstacles(moved), bareMoved);
  EXPECT_EQ(carved->polygonCount(), bare->polygonCount());
}

TEST_F(NavMeshTest, AMeshBuiltOnAnotherThreadFromAParsedSceneIsTakenAsItIs) {
  registerPhysicsTypes();
  registerNavigationTypes();
  world().destroyNow(level);
  const char* text = R"({"objects":[
    {"name":"Arena","components":{"NavSurface":{}},"children":[
      {"name":"Floor","position":[0,-0.5,0],"components":{"BoxCollider":{"size":[40,1,40]}}},
      {"name":"Wall","position":[0,1,0],"scale":[1,2,1],"components":{"BoxCollider":{"size":[1,1,10]}}},
      {"name":"Gate","position":[0,1,8],"components":{"BoxCollider":{"size":[1,2,4]},"NavObstacle":{}}}]}]})";
  ContentErrors errors("Arena.json");
  std::optional<SceneDefinition> parsed = parseScene("Arena", text, errors);
  ASSERT_TRUE(parsed && errors.empty()) << errors.joined();
  const SceneDefinition& scene = *parsed;

  std::shared_ptr<NavMesh> built;
  std::thread worker([&] { built = NavMesh::build(collectNavGeometry(scene)); });
  worker.join();
  ASSERT_GT(built->polygonCount(), 0);

  instantiateScene(world(), scene);
  nav().useMesh(built);
  frames(1);
  EXPECT_EQ(nav().mesh(), built);  // the live scene's geometry matched: no second build
  NavPath path;
  EXPECT_FALSE(nav().calculatePath({-5, 0, 0}, {0, 0, 0}, path));  // inside the wall
  ASSERT_TRUE(nav().calculatePath({-5, 0, 6}, {5, 0, 6}, path));   // the gate is up: round by z < -5
  EXPECT_GT(path.length(), 12.f);  // round the far end of the gate
}

}  // namespace
}  // namespace wb::test
