// The main menu's camera on the shipped menu: it glides to the selection spot and faces the
// fighter on show, snaps back to its start rotation in the very frame the main-menu fighter
// reappears while its position still glides, and a long frame lands the turn on its target.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "MenuFixture.h"
#include "cameras/CameraLookAt.h"

namespace wb::test {
namespace {

using MenuCamera = MenuFixture;

CameraLookAt& camera() { return *world().findAll<CameraLookAt>().front(); }

float facing(const CameraLookAt& cam, const SceneObject& point) {
  const SceneObject& o = cam.object();
  return glm::dot(o.forward(), glm::normalize(point.position() - o.position()));
}

TEST_F(MenuCamera, GlidesToTheSelectionSpotFacingTheFighterOnShow) {
  openMenu();
  CameraLookAt& cam = camera();
  const glm::vec3 start = cam.object().position();
  EXPECT_LT(glm::distance(start, cam.mainMenuCameraPositionObject->position()), 1e-4f);
  menu().MainMenu(1);
  frames(1);
  const float firstStep = glm::distance(cam.object().position(), start);
  EXPECT_GT(firstStep, 0.f);
  EXPECT_LT(firstStep, glm::distance(start, cam.levelSelectionCameraPositionObject->position()) * 0.1f)
      << "glides, does not jump";
  step(4);
  EXPECT_LT(glm::distance(cam.object().position(), cam.levelSelectionCameraPositionObject->position()), 1e-3f);
  EXPECT_GT(facing(cam, *cam.points[0]), 0.9999f);
  menu().CharacterSelection(3);
  menu().CharacterSelection(3);
  step(4);
  EXPECT_GT(facing(cam, *cam.points[2]), 0.9999f) << "turns to the fighter now shown";
}

TEST_F(MenuCamera, SnapsToItsStartRotationInTheFrameTheMainMenuFighterReappears) {
  openMenu();
  CameraLookAt& cam = camera();
  const glm::quat start = cam.rotation;
  menu().MainMenu(1);
  step(2);
  ASSERT_LT(std::abs(glm::dot(cam.object().rotation(), start)), 0.9999f) << "turned away from the start";
  menu().CharacterSelection(1);
  frames(1);
  EXPECT_GT(std::abs(glm::dot(cam.object().rotation(), start)), 0.99999f);
  EXPECT_GT(glm::distance(cam.object().position(), cam.mainMenuCameraPositionObject->position()), 0.05f)
      << "the position still glides";
  step(4);
  EXPECT_LT(glm::distance(cam.object().position(), cam.mainMenuCameraPositionObject->position()), 1e-3f);
}

TEST_F(MenuCamera, ALongFrameLandsTheTurnExactlyOnItsTarget) {
  openMenu();
  CameraLookAt& cam = camera();
  cam.speed = 6;  // with a frame of a third of a second, speed x time is past 1
  menu().MainMenu(1);
  frameTime = 0.5;
  frames(1);
  // Turned all the way to where the fighter was seen from before this frame's glide.
  EXPECT_GT(glm::dot(cam.object().forward(), glm::normalize(cam.direction)), 0.99999f);
}

}  // namespace
}  // namespace wb::test
