// Which lamps light a view: the nearest active ones, at most the shader's room, and none that is
// switched off however near. No GL: the gathered list is read directly.
#include <gtest/gtest.h>

#include "core/World.h"
#include "render/Lamp.h"
#include "render/SceneLights.h"
#include "TestKit.h"

namespace wb::test {
namespace {

class SceneLights : public SceneFixture {
 protected:
  Lamp& lamp(const std::string& name, glm::vec3 at, SceneObject* parent = nullptr) {
    SceneObject& o = world().create(name, parent);
    o.setLocalPosition(at);
    return *o.add<Lamp>();
  }
  std::vector<float> distancesFrom(glm::vec3 eye) {
    std::vector<LightItem> lights;
    gatherLights(world(), eye, lights);
    std::vector<float> out;
    for (const LightItem& l : lights) out.push_back(glm::length(l.position - eye));
    return out;
  }
};

TEST_F(SceneLights, TheViewTakesTheNearestLampsThatShineNearestFirstAndNoMoreThanTheShaderHolds) {
  // Lamps along x at 1..9 m from the eye, created out of order; every way of being dark is at
  // 0.5 m, nearer than any lit one, so one gathered by mistake comes first.
  for (float x : {7.f, 2.f, 9.f, 1.f, 5.f, 3.f, 8.f, 4.f, 6.f}) lamp("Lamp", {x, 0, 0});
  lamp("Off", {0.5f, 0, 0}).object().setActive(false);
  lamp("Disabled", {0, 0.5f, 0}).setEnabled(false);
  lamp("Unlit", {0, 0, 0.5f}).brightness = 0.f;
  lamp("Reachless", {-0.5f, 0, 0}).reach = 0.f;
  SceneObject& hidden = world().create("SwitchedOffFixture");
  lamp("Bulb", {0, -0.5f, 0}, &hidden);
  hidden.setActive(false);
  Lamp& gone = lamp("Gone", {0, 0, -0.5f});
  frames(1);
  world().destroy(gone.object());  // still there until the frame ends, but already out of the picture

  ASSERT_EQ(kMaxLights, 6u);
  EXPECT_EQ(distancesFrom({0, 0, 0}), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(distancesFrom({10, 0, 0}), (std::vector<float>{1, 2, 3, 4, 5, 6})) << "the nearest to where the eye is";

  hidden.setActive(true);
  EXPECT_EQ(distancesFrom({0, 0, 0}), (std::vector<float>{0.5f, 1, 2, 3, 4, 5})) << "switched back on, it lights again";
}

TEST_F(SceneLights, ALampsLightIsItsColourTimesItsBrightnessFromWhereItsObjectIsInTheWorld) {
  SceneObject& fixture = world().create("Fixture");
  fixture.setPosition({2, 5, 1});
  Lamp& l = lamp("Bulb", {0, -1, 0}, &fixture);
  l.colour = {1.f, 0.5f, 0.25f};
  l.brightness = 2.f;
  l.reach = 7.f;
  std::vector<LightItem> lights;
  gatherLights(world(), {0, 0, 0}, lights);
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_EQ(lights[0].position, glm::vec3(2, 4, 1));
  EXPECT_EQ(lights[0].colour, glm::vec3(2.f, 1.f, 0.5f));
  EXPECT_EQ(lights[0].reach, 7.f);
}

}  // namespace
}  // namespace wb::test
