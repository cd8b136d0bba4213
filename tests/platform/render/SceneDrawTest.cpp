// Gathering the scene: what each kind of object draws (plain geometry from its colliders, models
// skinned by their bones, bursts for effects, what an Appearance asks for, bodies between their
// physics steps) and that inactive objects draw nothing. No GL: the draw list is read directly.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "animation/Model.h"
#include "animation/SkinnedModel.h"
#include "core/World.h"
#include "physics/Collider.h"
#include "physics/PhysicsSetup.h"
#include "physics/RigidBody.h"
#include "render/Appearance.h"
#include "render/SceneDraw.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// An effect's timed removal, as the game's effect templates carry one.
class Countdown : public Component {
  WB_TYPE(Countdown, Component)
 public:
  float lifetime = 0.5f;
  // Countdown is local to these tests, so the described name "lifetime" is what lets code that
  // does not know the type find the value.
  static void describe(Describe<Countdown>& d) { d.field("lifetime", &Countdown::lifetime); }
};

// Builds small worlds and turns them into draw lists through gather(). The helpers then read a
// position or size back out of a drawn item's matrix, so a test compares plain vectors.
class SceneDraw : public SceneFixture {
 protected:
  // The list starts empty at each call, but memory is the fixture's own and carries over, so the
  // order and the times of the calls within a test matter.
  DrawList gather(double time = 0.0) {
    DrawList list;
    gatherScene(world(), time, memory, list);
    return list;
  }
  SceneObject& box(const std::string& name, glm::vec3 at, glm::vec3 size, SceneObject* parent = nullptr) {
    SceneObject& o = world().create(name, parent);
    o.setPosition(at);
    o.add<BoxCollider>()->size = size;
    return o;
  }
  static std::vector<DrawItem> all(const DrawList& l) {
    std::vector<DrawItem> out(l.solid);
    out.insert(out.end(), l.blended.begin(), l.blended.end());
    return out;
  }
  static glm::vec3 at(const DrawItem& d) { return glm::vec3(d.model[3]); }
  // The length of each basis column is the scale along that axis. Rotation does not change these
  // lengths, so turned items can be checked too.
  static glm::vec3 scaleOf(const DrawItem& d) {
    return {glm::length(glm::vec3(d.model[0])), glm::length(glm::vec3(d.model[1])), glm::length(glm::vec3(d.model[2]))};
  }
  static bool near(glm::vec3 a, glm::vec3 b, float e = 1e-4f) { return glm::length(a - b) < e; }

  SceneMemory memory;
};

TEST_F(SceneDraw, LevelGeometryIsItsCollidersShapeWhereTheObjectStands) {
  box("Floor", {0, -0.5f, 12}, {14, 1, 48});
  SceneObject& crate = box("Crate1", {3, 0.5f, 2}, {1, 1, 2});
  crate.setEulerAngles({0, 90, 0});
  // A quarter turn about y takes the offset (0, 0, 1) to (1, 0, 0), so the shape belongs at x = 3
  // + 1 = 4 while y and z stay.
  crate.get<BoxCollider>()->offset = {0, 0, 1};
  const DrawList l = gather();
  ASSERT_EQ(l.solid.size(), 2u);
  EXPECT_TRUE(l.blended.empty());
  EXPECT_EQ(l.solid[0].mesh, MeshKind::Box);
  EXPECT_TRUE(near(at(l.solid[0]), {0, -0.5f, 12}));
  EXPECT_TRUE(near(scaleOf(l.solid[0]), {14, 1, 48}));
  EXPECT_TRUE(near(at(l.solid[1]), {4, 0.5f, 2}, 1e-3f)) << "the offset turns with the object";
  EXPECT_TRUE(near(scaleOf(l.solid[1]), {1, 1, 2}));
  EXPECT_EQ(l.solid[0].colour, l.solid[1].colour) << "undressed geometry is plain, whatever its name";
}

TEST_F(SceneDraw, InactiveObjectsDrawNothingUntilTheyAreActive) {
  SceneObject& layout = world().create("Level3");
  box("Pillar1", {0, 2, 0}, {1, 4, 1}, &layout);
  // Only the parent is switched off. The pillar's own flag is untouched, so its silence has to
  // come from the parent.
  layout.setActive(false);
  EXPECT_EQ(gather().size(), 0u);
  layout.setActive(true);
  EXPECT_EQ(gather().size(), 1u);
  layout.find("Pillar1")->get<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(gather().size(), 0u) << "a disabled collider shows no shape";
}

TEST_F(SceneDraw, TriggersAreInvisibleUnlessTheAppearanceShowsThem) {
  box("CheckPoint1", {0, 1, 0}, {2, 2, 2}).get<BoxCollider>()->trigger = true;
  EXPECT_EQ(gather().size(), 0u) << "a name says nothing";
  SceneObject& gate = box("Gate", {0, 1, 15}, {14, 2, 2});
  gate.get<BoxCollider>()->trigger = true;
  Appearance* a = gate.add<Appearance>();
  a->showTriggers = true;
  // An alpha below 1 puts the item in the blended list, which is why solid must be empty below.
  a->alpha = 0.22f;
  a->lit = false;
  const DrawList l = gather();
  ASSERT_EQ(l.blended.size(), 1u);
  EXPECT_TRUE(l.solid.empty());
  EXPECT_FALSE(l.blended[0].lit);
  EXPECT_LT(l.blended[0].colour.a, 0.5f);
}

TEST_F(SceneDraw, AnAppearanceDecidesThePrimitiveAndItsColour) {
  SceneObject& o = box("Floor", {1, 2, 3}, {1, 1, 1});
  Appearance* a = o.add<Appearance>();
  a->primitive = Primitive::Sphere;
  a->colour = {1, 0, 0};
  // The Appearance's size replaces the collider's: the sphere is 2 across although the box is 1.
  a->size = {2, 2, 2};
  DrawList l = gather();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l.solid[0].mesh, MeshKind::Sphere);
  EXPECT_EQ(l.solid[0].colour, glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(near(scaleOf(l.solid[0]), {2, 2, 2}));

  // The same object moves from solid to blended here, because its alpha drops to 0.5 at the same
  // time.
  a->primitive = Primitive::Auto;
  a->alpha = 0.5f;
  l = gather();
  ASSERT_EQ(l.blended.size(), 1u) << "Auto draws the collider, in the Appearance's colour";
  EXPECT_EQ(l.blended[0].mesh, MeshKind::Box);
  EXPECT_EQ(l.blended[0].colour, glm::vec4(1, 0, 0, 0.5f));

  a->primitive = Primitive::Hidden;
  EXPECT_EQ(gather().size(), 0u);
}

TEST_F(SceneDraw, AModelIsDrawnByItsBonesWhereItsObjectStandsWithTheShadowItsLookAsks) {
  // Two bones, the upper one a metre up and turned a quarter about z; one mesh skinned to both.
  auto model = std::make_shared<Model>();
  // Each bone is a name, its parent's index (-1 for the root) and its place relative to that
  // parent. A parent comes before its child.
  model->skeleton.bones = {{"root", -1, {}}, {"top", 0, {{0.f, 1.f, 0.f}, glm::angleAxis(1.5708f, glm::vec3(0, 0, 1)), glm::vec3(1.f)}}};
  ModelMesh mesh;
  mesh.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  mesh.indices = {0, 1, 2};
  mesh.joints = {0, 1};
  // The upper joint's inverse bind takes one metre off y, which brings a vertex into that bone's
  // own space before the bone moves it.
  mesh.inverseBind = {glm::mat4(1.f), glm::translate(glm::mat4(1.f), glm::vec3(0, -1, 0))};
  model->meshes.push_back(mesh);
  SceneObject& o = world().create("AnyName");
  o.setPosition({2, 0, 5});
  SkinnedModel* m = o.add<SkinnedModel>();
  m->model = model;
  // The scale must appear in the world matrix only. The palette stays in the model's own units, as
  // the check on the moved vertex shows.
  m->scale = 2.f;
  o.add<CapsuleCollider>();  // a model hides its colliders
  DrawList l = gather();
  ASSERT_EQ(l.skinned.size(), 1u);
  EXPECT_TRUE(l.solid.empty() && l.blended.empty());
  const SkinnedDraw& d = l.skinned[0];
  // The world matrix is wrapped in a DrawItem only so that at() can read its position.
  EXPECT_TRUE(near(at(DrawItem{MeshKind::Box, d.world, {}, true}), {2, 0, 5}));
  EXPECT_NEAR(glm::length(glm::vec3(d.world[0])), 2.f, 1e-5f);
  ASSERT_EQ(d.palette.size(), 2u);
  // The upper joint carries a vertex a metre above it round the quarter turn.
  const glm::vec3 moved(d.palette[1] * glm::vec4(0, 2, 0, 1));
  // Traced: (0, 2, 0) becomes (0, 1, 0) by the inverse bind, (-1, 0, 0) by the quarter turn about
  // z, and (-1, 1, 0) by the bone's metre of height.
  EXPECT_TRUE(near(moved, {-1, 1, 0}, 1e-4f));
  o.add<Appearance>()->primitive = Primitive::Hidden;
  // Hidden takes away the object's shape but not its shadow, so one blended disc remains.
  o.get<Appearance>()->shadow = true;
  l = gather();
  ASSERT_EQ(l.blended.size(), 1u);
  EXPECT_EQ(l.blended[0].mesh, MeshKind::Disc);
  EXPECT_NEAR(at(l.blended[0]).y, 0.f, 0.05f) << "the shadow lies on the ground";
}

TEST_F(SceneDraw, EffectsBurstForTheLifetimeTheirObjectCarries) {
  SceneObject& fx = world().create("Spray");
  fx.add<Countdown>()->lifetime = 0.5f;
  fx.add<Appearance>()->primitive = Primitive::Burst;
  fx.setPosition({0, 1, 0});
  // The burst's age counts from the first gather that sees it, not from time zero: 10.3 is 0.3 s
  // in, and 10.6 is past the 0.5 s lifetime.
  EXPECT_GT(gather(10.0).size(), 0u);
  EXPECT_GT(gather(10.3).size(), 0u);
  EXPECT_EQ(gather(10.6).size(), 0u) << "played out: nothing left while the object waits to go";

  SceneObject& flash = world().create("Whatever");
  Appearance* a = flash.add<Appearance>();
  a->primitive = Primitive::Burst;
  a->burst = BurstStyle::Flash;
  a->lifetime = 2.f;
  // The sizes count the whole scene, and the spray still stands in it. It ended before 11.0, so
  // what is drawn from here on is the flash, which runs from 11.0 to 13.0.
  EXPECT_GT(gather(11.0).size(), 0u);
  EXPECT_GT(gather(12.5).size(), 0u) << "an Appearance's own lifetime wins";
  EXPECT_EQ(gather(13.1).size(), 0u);
}

TEST_F(SceneDraw, ThrownStarsSpin) {
  SceneObject& star = world().create("Star");
  star.add<SphereCollider>()->trigger = true;
  // The collider is a trigger and would not show by itself. The chosen primitive is what draws the
  // star.
  star.add<Appearance>()->primitive = Primitive::Star;
  const DrawList first = gather(0.0);
  ASSERT_GT(first.size(), 0u);
  // The object does not move between the two gathers, so only the time passed in can change the
  // matrix.
  EXPECT_NE(first.solid[0].model, gather(0.05).solid[0].model);
}

TEST_F(SceneDraw, ABodyMovedByPhysicsStepsAdvancesInEveryDrawnFrameBetweenItsSteps) {
  // Frames of 1/60 s against steps of 1/50 s: one frame in six runs no step at all.
  registerPhysicsTypes();
  installPhysics(engine());
  SceneObject& crate = world().create("Crate");
  crate.add<BoxCollider>()->size = glm::vec3(0.5f);
  RigidBody& body = *crate.add<RigidBody>();
  body.useGravity = false;
  // At 2 m/s a frame of 1/60 s covers about 0.033 m, well over the 0.01 m asked for below. Drawn
  // at its last step, the crate would stand still in a frame that runs none.
  body.velocity = {0.f, 0.f, 2.f};
  SceneObject& rider = world().create("Rider", &crate);  // what hangs on a body moves with it
  rider.setLocalPosition({0.f, 1.f, 0.f});
  rider.add<Appearance>()->primitive = Primitive::Sphere;
  frames(2);
  // Starts far below any real position, so the first frame passes. An item that is not drawn keeps
  // the same value and fails the check.
  float last = -1e9f;
  float lastRider = -1e9f;
  for (int frame = 0; frame < 30; ++frame) {
    frames(1);
    DrawList list;
    // The last argument says how far the clock stands between two steps, and the drawn place is
    // blended by it.
    gatherScene(world(), 0.0, memory, list, float(engine().clock().betweenSteps()));
    float crateZ = -1e9f, riderZ = -1e9f;
    // The mesh kind tells the two apart: the crate draws as its box collider, the rider as a
    // sphere.
    for (const DrawItem& d : list.solid) (d.mesh == MeshKind::Box ? crateZ : riderZ) = d.model[3].z;
    EXPECT_GT(crateZ, last + 0.01f) << "frame " << frame;
    EXPECT_GT(riderZ, lastRider + 0.01f) << "frame " << frame;
    // Never ahead of the simulation: drawn between the step before and where it stands.
    EXPECT_LE(crateZ, crate.position().z + 1e-5f);
    last = crateZ;
    lastRider = riderZ;
  }
  // A body put somewhere by hand is drawn there at once, not slid towards it.
  crate.setPosition({5.f, 0.f, 0.f});
  DrawList list;
  // Halfway between steps is the telling case: a blend from the old x = 0 would draw the crate at
  // 2.5 instead of 5.
  gatherScene(world(), 0.0, memory, list, 0.5f);
  for (const DrawItem& d : list.solid) {
    if (d.mesh == MeshKind::Box) {
      EXPECT_NEAR(d.model[3].x, 5.f, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace wb::test
