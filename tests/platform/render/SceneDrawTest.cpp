// Gathering the scene: what each kind of object draws (geometry from its colliders, figures for
// fighters, bursts for effects, what an Appearance asks for) and that inactive objects draw
// nothing. No GL: the draw list is read directly.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "core/World.h"
#include "physics/Collider.h"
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
  static void describe(Describe<Countdown>& d) { d.field("lifetime", &Countdown::lifetime); }
};

class SceneDraw : public SceneFixture {
 protected:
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
  crate.get<BoxCollider>()->offset = {0, 0, 1};
  const DrawList l = gather();
  ASSERT_EQ(l.solid.size(), 2u);
  EXPECT_TRUE(l.blended.empty());
  EXPECT_EQ(l.solid[0].mesh, MeshKind::Box);
  EXPECT_TRUE(near(at(l.solid[0]), {0, -0.5f, 12}));
  EXPECT_TRUE(near(scaleOf(l.solid[0]), {14, 1, 48}));
  EXPECT_TRUE(near(at(l.solid[1]), {4, 0.5f, 2}, 1e-3f)) << "the offset turns with the object";
  EXPECT_TRUE(near(scaleOf(l.solid[1]), {1, 1, 2}));
  EXPECT_NE(l.solid[0].colour, l.solid[1].colour) << "floor and props are told apart";
}

TEST_F(SceneDraw, InactiveObjectsDrawNothingUntilTheyAreActive) {
  SceneObject& layout = world().create("Level3");
  box("Pillar1", {0, 2, 0}, {1, 4, 1}, &layout);
  layout.setActive(false);
  EXPECT_EQ(gather().size(), 0u);
  layout.setActive(true);
  EXPECT_EQ(gather().size(), 1u);
  layout.find("Pillar1")->get<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(gather().size(), 0u) << "a disabled collider shows no shape";
}

TEST_F(SceneDraw, TriggersAreInvisibleButACheckpointsGateGlows) {
  box("Zone", {0, 1, 0}, {2, 2, 2}).get<BoxCollider>()->trigger = true;
  EXPECT_EQ(gather().size(), 0u);
  box("CheckPoint1", {0, 1, 15}, {14, 2, 2}).get<BoxCollider>()->trigger = true;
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
  a->size = {2, 2, 2};
  DrawList l = gather();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l.solid[0].mesh, MeshKind::Sphere);
  EXPECT_EQ(l.solid[0].colour, glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(near(scaleOf(l.solid[0]), {2, 2, 2}));

  a->primitive = Primitive::Auto;
  a->alpha = 0.5f;
  l = gather();
  ASSERT_EQ(l.blended.size(), 1u) << "Auto draws the collider, in the Appearance's colour";
  EXPECT_EQ(l.blended[0].mesh, MeshKind::Box);
  EXPECT_EQ(l.blended[0].colour, glm::vec4(1, 0, 0, 0.5f));

  a->primitive = Primitive::Hidden;
  EXPECT_EQ(gather().size(), 0u);
}

TEST_F(SceneDraw, FightersAreStandingFiguresWithAShadowNotTheirCapsules) {
  SceneObject& enemy = world().create("Unarmed1");
  enemy.setTag("Enemy");
  enemy.setPosition({2, 0, 5});
  CapsuleCollider* body = enemy.add<CapsuleCollider>();
  body->radius = 0.35f;
  body->height = 1.8f;
  body->offset = {0, 0.9f, 0};
  const std::vector<DrawItem> items = all(gather());
  ASSERT_FALSE(items.empty());
  float top = -1e9f, bottom = 1e9f;
  bool shadow = false;
  for (const DrawItem& d : items) {
    if (d.mesh == MeshKind::Disc) {
      shadow = true;
      EXPECT_NEAR(at(d).y, 0.f, 0.05f) << "the shadow lies on the ground";
      continue;
    }
    EXPECT_LT(glm::length(glm::vec2(at(d).x - 2, at(d).z - 5)), 0.8f) << "every part stays with the fighter";
    top = std::max(top, at(d).y);
    bottom = std::min(bottom, at(d).y);
  }
  EXPECT_TRUE(shadow);
  EXPECT_NEAR(top, 1.72f, 0.12f) << "the head at a fighter's height";
  EXPECT_LT(bottom, 0.15f) << "the feet on the ground";
  for (const DrawItem& d : items) {
    EXPECT_FALSE(d.mesh == MeshKind::Cylinder && scaleOf(d).x > 0.5f) << "no capsule of the collider's size";
  }
}

TEST_F(SceneDraw, TheWeaponUnderTheHoldersActiveBranchIsDrawnInTheHand) {
  SceneObject& player = world().create("Fighter");
  player.setTag("Player");
  player.add<CapsuleCollider>();
  SceneObject& holder = world().create("RightHandWeapons", &world().create("RightHand", &player));
  SceneObject& sword = world().create("Sword", &holder);
  world().create("Tip", &world().create("Sword0", &sword)).setLocalPosition({0, 0, 0.9f});
  const glm::vec4 steel(0.82f, 0.84f, 0.9f, 1.f);
  auto hasBlade = [&] {
    const auto items = all(gather());
    return std::any_of(items.begin(), items.end(), [&](const DrawItem& d) { return glm::length(d.colour - steel) < 0.02f; });
  };
  EXPECT_TRUE(hasBlade());
  sword.setActive(false);
  EXPECT_FALSE(hasBlade()) << "an unequipped weapon is not drawn";
}

TEST_F(SceneDraw, EffectsBurstForTheLifetimeTheirObjectCarries) {
  SceneObject& fx = world().create("BloodEffect");
  fx.add<Countdown>()->lifetime = 0.5f;
  fx.setPosition({0, 1, 0});
  EXPECT_GT(gather(10.0).size(), 0u);
  EXPECT_GT(gather(10.3).size(), 0u);
  EXPECT_EQ(gather(10.6).size(), 0u) << "played out: nothing left while the object waits to go";

  SceneObject& flash = world().create("Whatever");
  Appearance* a = flash.add<Appearance>();
  a->primitive = Primitive::Burst;
  a->burst = BurstStyle::Flash;
  a->lifetime = 2.f;
  EXPECT_GT(gather(11.0).size(), 0u);
  EXPECT_GT(gather(12.5).size(), 0u) << "an Appearance's own lifetime wins";
  EXPECT_EQ(gather(13.1).size(), 0u);
}

TEST_F(SceneDraw, ThingsSketchedFromScaledPartsShowTheirPartsNotTheirColliders) {
  // A loose sword: a collider to land with, a blade and a hilt to be seen.
  SceneObject& sword = box("Sword0_1", {6, 0.05f, -2}, {0.08f, 0.05f, 1.1f});
  world().create("Blade", &sword).setLocalScale({0.04f, 0.015f, 0.85f});
  world().create("Hilt", &sword).setLocalScale({0.04f, 0.04f, 0.28f});
  DrawList l = gather();
  ASSERT_EQ(l.solid.size(), 2u);
  EXPECT_TRUE(near(scaleOf(l.solid[0]), {0.04f, 0.015f, 0.85f}));
  EXPECT_TRUE(near(scaleOf(l.solid[1]), {0.04f, 0.04f, 0.28f}));
  sword.setActive(false);

  // A health pick-up: an unseen trigger and a glowing cross.
  SceneObject& health = world().create("Health_1");
  health.add<SphereCollider>()->trigger = true;
  world().create("Cross", &health).setLocalScale({0.5f, 0.5f, 0.15f});
  world().create("Bar", &health).setLocalScale({0.15f, 0.5f, 0.5f});
  l = gather();
  ASSERT_EQ(l.solid.size(), 2u);
  EXPECT_EQ(l.solid[0].mesh, MeshKind::Box);
  EXPECT_FALSE(l.solid[0].lit);
  health.setActive(false);

  // Objects that merely group others, or mark a place, show nothing.
  world().create("Points");
  world().create("lookAt", &world().create("Group")).setLocalPosition({0, 1.4f, 0});
  EXPECT_EQ(gather().size(), 0u);
}

TEST_F(SceneDraw, ThrownStarsSpin) {
  SceneObject& star = world().create("PlayerShuriken");
  star.add<SphereCollider>()->trigger = true;
  world().create("Blade", &star).setLocalScale({0.3f, 0.02f, 0.3f});
  const DrawList first = gather(0.0);
  ASSERT_GT(first.size(), 0u);
  EXPECT_NE(first.solid[0].model, gather(0.05).solid[0].model);
}

}  // namespace
}  // namespace wb::test
