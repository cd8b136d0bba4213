// The follow and orbit cameras: CameraLerp's trail and facing, MovementCamera's orbit.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "GameComponents.h"
#include "Platform.h"
#include "cameras/CameraLerp.h"
#include "cameras/MovementCamera.h"
#include "core/SceneObject.h"
#include "TestKit.h"

namespace wb::test {
namespace {

class Cameras : public SceneFixture {
 protected:
  static void SetUpTestSuite() {
    registerPlatformTypes();
    game::registerGameTypes();
  }
  Cameras() {
    PlatformOptions options;
    options.inMemoryPrefs = true;
    installPlatform(engine(), options);
  }
  float yawOf(const SceneObject& o) {
    const glm::vec3 f = o.rotation() * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

TEST_F(Cameras, CameraLerpEasesHalfTheFrameTimeAndALongFrameLandsExactlyOnItsTarget) {
  SceneObject& cam = world().create("Follow");
  SceneObject& trail = world().create("Cam");
  SceneObject& look = world().create("lookAt");
  trail.setPosition({10, 2, 0});
  look.setPosition({10, 2, 10});
  auto* lerp = cam.add<CameraLerp>();
  lerp->t = Ref<SceneObject>(trail);
  lerp->lookAt = Ref<SceneObject>(look);
  frames(1);
  EXPECT_NEAR(cam.position().x, 10.f * 0.5f / 60.f, 1e-4f) << "a fraction 0.5 x frame time of the way";
  // A frame so long that 0.5 x frame time >= 1 lands the easing on its target. Frame time is
  // clamped to 1/3 s, so only a fast time scale gives one.
  frameTime = 1.0 / 3;
  engine().clock().setTimeScale(6);
  frames(1);
  engine().clock().setTimeScale(1);
  EXPECT_EQ(cam.position(), trail.position());
  EXPECT_NEAR(yawOf(cam), 0.f, 1e-3f) << "facing the look point straight ahead (+Z)";
  look.setPosition({20, 2, 0});
  frameTime = 1.0 / 60;
  frames(1);
  EXPECT_NEAR(yawOf(cam), 90.f, 1e-2f) << "the facing follows at once";
}

TEST_F(Cameras, MovementCameraTurnsTwentyDegreesASecondAboutACentreThatStaysWhereTheTargetStarted) {
  SceneObject& centre = world().create("Centre");
  centre.setPosition({1, 0, 1});
  SceneObject& cam = world().create("Orbit");
  cam.setPosition({1, 3, -4});  // 5 m south of the centre, facing +Z (north, at it)
  auto* orbit = cam.add<MovementCamera>();
  orbit->target = Ref<SceneObject>(centre);
  frames(1);
  centre.setPosition({50, 0, 50});  // moving the target afterwards moves nothing
  step(1.0 - 1.0 / 60);
  EXPECT_NEAR(yawOf(cam), 20.f, 0.05f) << "position and facing turn together";
  const glm::vec3 off = cam.position() - glm::vec3(1, 3, 1);
  EXPECT_NEAR(glm::length(off), 5.f, 1e-3f);
  EXPECT_NEAR(glm::degrees(std::atan2(-off.x, -off.z)), 20.f, 0.05f) << "still facing the centre";
  EXPECT_FLOAT_EQ(cam.position().y, 3.f);
  orbit->speedMove = 2.f;
  step(1.0);
  EXPECT_NEAR(yawOf(cam), 60.f, 0.1f);
}

}  // namespace
}  // namespace wb::test
