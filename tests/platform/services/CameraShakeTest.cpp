// Camera shake: offsets within the asked magnitude, a return to the rest placement when it
// has faded out, shaking on top of a camera that others move, and the same shake from the
// same seed.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "services/CameraShake.h"
#include "services/ServicesSetup.h"
#include "TestKit.h"

namespace wb::test {
namespace {

class Shakes : public SceneFixture {
 protected:
  Shakes() { registerServicesTypes(); }
  CameraShake& shaker(glm::vec3 at = {0, 2, -5}) {
    SceneObject& cam = world().create("ShakeCamera");
    cam.setLocalPosition(at);
    return *cam.add<CameraShake>();
  }
};

TEST_F(Shakes, AShakeStaysWithinItsMagnitudeAndEndsAtRest) {
  CameraShake& s = shaker();
  SceneObject& cam = s.object();
  s.shakeOnce(4.f, 3.f, 1.f, 1.f);
  float largest = 0.f;
  for (int f = 0; f < 115; ++f) {
    frames(1);
    largest = std::max(largest, glm::length(s.positionOffset()));
    // Magnitude 4 times influence 0.15 on each axis at most.
    EXPECT_LE(std::abs(s.positionOffset().x), 0.6f + 1e-4f);
    EXPECT_LE(std::abs(s.rotationOffset().y), 4.f + 1e-4f);
  }
  EXPECT_GT(largest, 0.05f) << "it did shake";
  EXPECT_TRUE(s.shaking());
  step(0.2);
  EXPECT_FALSE(s.shaking());
  frames(1);
  EXPECT_EQ(cam.localPosition(), glm::vec3(0, 2, -5));
  EXPECT_EQ(cam.localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(Shakes, TheShakeGrowsThenFadesOut) {
  CameraShake& s = shaker();
  s.shakeOnce(4.f, 3.f, 1.f, 1.f);
  auto meanOffset = [&](double seconds) {
    float sum = 0;
    int n = 0;
    for (double t = 0; t < seconds; t += frameTime, ++n) {
      frames(1);
      sum += glm::length(s.rotationOffset());
    }
    return sum / float(n);
  };
  const float firstTenth = meanOffset(0.1);
  meanOffset(0.8);
  const float peak = meanOffset(0.2);
  meanOffset(0.7);
  const float lastTenth = meanOffset(0.15);
  EXPECT_LT(firstTenth, peak * 0.5f);
  EXPECT_LT(lastTenth, peak * 0.5f);
}

TEST_F(Shakes, ACameraMovedByOthersShakesAroundWhereTheyPutIt) {
  CameraShake& s = shaker();
  SceneObject& cam = s.object();
  s.shakeOnce(4.f, 3.f, 0.5f, 0.5f);
  for (int f = 0; f < 30; ++f) {
    cam.setLocalPosition({10.f + f, 0, 0});  // a follow camera placing it each frame
    frames(1);
    EXPECT_NEAR(cam.localPosition().x, 10.f + f + s.positionOffset().x, 1e-4);
  }
  step(1.0);
  EXPECT_EQ(cam.localPosition(), glm::vec3(39, 0, 0));
}

TEST_F(Shakes, TheSameSeedShakesTheSameWay) {
  CameraShake& s = shaker();
  auto record = [&](std::uint64_t seed) {
    engine().random().reseed(seed);
    s.invoke("ShakeOnce");  // the configured shake: magnitude 4, roughness 3, 1 s in, 1 s out
    std::vector<glm::vec3> path;
    for (int f = 0; f < 20; ++f) {
      frames(1);
      path.push_back(s.object().localPosition());
    }
    step(2.5);  // let it die away
    return path;
  };
  const auto first = record(42);
  EXPECT_EQ(record(42), first);
  EXPECT_NE(record(43), first);
}

}  // namespace
}  // namespace wb::test
