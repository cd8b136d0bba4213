// The scene dressing: drag-to-turn, constant spin, the L-key light and timed destruction.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "GameComponents.h"
#include "Platform.h"
#include "cameras/DestroyByTime.h"
#include "cameras/RotateObject.h"
#include "cameras/ToggleLight.h"
#include "cameras/rotationScript.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "services/Screen.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Puts one dressing component at a time on a bare object, drives it with simulated input or plain
// time, and reads the result after an exact number of frames. The types are registered once for
// the suite, while each test installs its own platform with preferences held in memory. The frame
// counts matter, because several checks are about which frame a change appears in.
class Dressing : public SceneFixture {
 protected:
  static void SetUpTestSuite() {
    registerPlatformTypes();
    game::registerGameTypes();
  }
  Dressing() {
    PlatformOptions options;
    options.inMemoryPrefs = true;
    installPlatform(engine(), options);
  }
  Input& input() { return *Input::current(); }
  Screen& screen() { return *Screen::current(); }
};

TEST_F(Dressing, RotateObjectTurnsWhileDraggedWithThePointerHeldAndSnapsToNoRotationOnRelease) {
  SceneObject& shown = world().create("Shown");
  // A start other than identity lets the release check tell a reset to no rotation from a return
  // to the starting pose.
  shown.setRotation(glm::quat(glm::radians(glm::vec3(0, 30, 0))));
  shown.add<RotateObject>()->Sensitivity = 60.f;
  input().hold("Fire1");
  input().hold("Mouse X", 1.f);
  frames(3);
  EXPECT_TRUE(shown.get<RotateObject>()->isRotating);
  EXPECT_GT(std::abs(glm::eulerAngles(shown.rotation()).y), 0.01f);
  EXPECT_TRUE(screen().pointerLocked());
  EXPECT_FALSE(screen().pointerVisible());
  input().release("Fire1");
  frames(1);
  EXPECT_EQ(shown.rotation(), glm::quat(1, 0, 0, 0)) << "identity in the frame of the release, not the old 30 degrees";
  EXPECT_FALSE(screen().pointerLocked());
  EXPECT_TRUE(screen().pointerVisible());
}

TEST_F(Dressing, RotationScriptSpinsAboutItsOwnAxesByRateTimesFrameTime) {
  SceneObject& pickup = world().create("Pickup");
  // A quarter turn about x points the object's own y axis along world z, so a spin about the
  // world's y would swing that axis away and fail the first check.
  pickup.setRotation(glm::quat(glm::radians(glm::vec3(90, 0, 0))));  // tipped over: its own axes are not the world's
  pickup.add<rotationScript>()->rot = {0, 90, 0};
  step(1.0);
  const glm::vec3 ownUp = pickup.rotation() * glm::vec3(0, 1, 0);
  const glm::vec3 tippedUp = glm::quat(glm::radians(glm::vec3(90, 0, 0))) * glm::vec3(0, 1, 0);
  EXPECT_NEAR(glm::dot(ownUp, tippedUp), 1.f, 1e-4f) << "its own y axis stays put while it spins about it";
  const glm::vec3 forward = pickup.rotation() * glm::vec3(0, 0, 1);
  const glm::vec3 tippedRight = glm::quat(glm::radians(glm::vec3(90, 0, 0))) * glm::vec3(1, 0, 0);
  // 90 degrees a second for one second brings forward onto the old right axis; the absolute value
  // accepts either direction of turn.
  EXPECT_NEAR(std::abs(glm::dot(forward, tippedRight)), 1.f, 1e-3f) << "a quarter turn in one second";
}

TEST_F(Dressing, ToggleLightSwitchesOncePerPressAndTheLightFollowsOneFrameLater) {
  SceneObject& light = world().create("Spotlight");
  auto* toggle = world().create("Switch").add<ToggleLight>();
  toggle->Spot1ight = Ref<SceneObject>(light);
  frames(1);
  ASSERT_TRUE(light.activeSelf());
  input().hold("L");
  frames(1);
  EXPECT_FALSE(toggle->onOff);
  EXPECT_TRUE(light.activeSelf()) << "the light follows in the next frame";
  frames(1);
  EXPECT_FALSE(light.activeSelf());
  frames(5);
  EXPECT_FALSE(toggle->onOff) << "a held key switches once";
  input().release("L");
  // A frame with the key up is needed here, so that the next press counts as a new one.
  frames(1);
  input().pressOnce("L");
  frames(2);
  EXPECT_TRUE(toggle->onOff);
  EXPECT_TRUE(light.activeSelf());
}

TEST_F(Dressing, DestroyByTimeWithNoLifetimeLeftGoesInItsFirstFrame) {
  for (float lifetime : {0.f, -1.f}) {
    SceneObject& debris = world().create("Debris");
    debris.add<DestroyByTime>()->lifetime = lifetime;
    Ref<SceneObject> kept(debris);
    frames(1);
    EXPECT_FALSE(kept) << lifetime;
  }
  SceneObject& later = world().create("Later");
  later.add<DestroyByTime>()->lifetime = 0.5f;
  // A Ref turns false once its object is destroyed, so it can be tested safely afterwards.
  Ref<SceneObject> kept(later);
  // The two steps end at 0.45 s and 0.55 s, on either side of the 0.5 s lifetime.
  step(0.45);
  EXPECT_TRUE(kept);
  step(0.1);
  EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace wb::test
