// The fighters' camera points in the shipped level: the point the cameras aim at rides on the
// chest, standing where the template puts it while the body is at rest and carried with the body
// by a super move's clip; the points cameras stand at stay on the fighter's root.
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "ShippedLevel.h"
#include "animation/SkinnedModel.h"
#include "cameras/MoveActionCamera.h"
#include "content/AssetLibrary.h"
#include "content/Template.h"

namespace wb::test {
namespace {

// Where an anchor would be with the model at its rest pose and the fighter where it is now.
glm::vec3 restPlace(const SkinnedModel& model, const BoneAnchor& anchor) {
  std::vector<glm::mat4> rest;
  modelMatrices(model.model->skeleton, restPose(model.model->skeleton), rest);
  const int bone = model.model->skeleton.find(anchor.bone);
  return glm::vec3(model.modelToWorld() * rest[std::size_t(bone)] * glm::vec4(anchor.offset, 1.f));
}

class CameraPoints : public ShippedLevel {};

TEST_F(CameraPoints, TheAimPointRestsWhereTheTemplatePutsItOnEveryFighter) {
  start(0);
  for (const char* fighter : {"Fighter", "SwordFighter", "BatFighter", "Player2Rig"}) {
    SCOPED_TRACE(fighter);
    auto tpl = AssetLibrary::shared().get<Template>(std::string("templates/players/") + fighter);
    ASSERT_TRUE(tpl);
    SceneObject& me = spawn(*tpl, glm::vec3(3, 0, 1), glm::angleAxis(glm::radians(70.f), glm::vec3(0, 1, 0)));
    const SceneObject* point = me.find("lookAt");
    ASSERT_TRUE(point);
    const auto* anchor = point->get<BoneAnchor>();
    ASSERT_TRUE(anchor) << "the aim point follows no bone";
    EXPECT_EQ(anchor->bone, "Spine");
    const glm::vec3 authored(me.worldMatrix() * glm::vec4(tpl->prototype().find("lookAt")->localPosition(), 1.f));
    EXPECT_LT(glm::distance(restPlace(*me.get<SkinnedModel>(), *anchor), authored), 2e-3f);
    // The points the cameras stand at stay on the fighter's root.
    for (const char* stand : {"Cam", "CameraPosition", "CameraPosition2"}) {
      EXPECT_FALSE(me.find(stand)->get<BoneAnchor>()) << stand;
    }
    world().destroyNow(me);
  }
}

TEST_F(CameraPoints, TheSuperKickCarriesTheAimPointWithTheChestAndTheActionCameraTurnsAfterIt) {
  start(0);
  SceneObject& me = MeleeCombatInput::instance->object();
  SceneObject* point = me.find("lookAt");
  ASSERT_TRUE(point);
  const auto* anchor = point->get<BoneAnchor>();
  const auto* model = me.get<SkinnedModel>();
  ASSERT_TRUE(anchor && model);
  const int spine = model->model->skeleton.find("Spine");
  me.get<MeleeCombatInput>()->TriggerSupper_Kick();
  SceneObject& camera = *GameManager::instance->ActionCamera;
  const auto* glider = camera.get<MoveActionCamera>();
  // Where in the picture a point shows: its direction in the camera's frame.
  auto seen = [&](glm::quat view, glm::vec3 p) { return glm::normalize(glm::inverse(view) * (p - camera.position())); };
  auto degreesBetween = [](glm::vec3 a, glm::vec3 b) { return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f))); };
  // Over the crouch, the leap and the blows: how far from where the glide frames the fighter
  // standing the chest shows, with the camera as it is and as the glide alone would have it.
  float followed = 0, fixed = 0, highest = 0;
  frames(15);  // the cross-fade into the move
  ASSERT_TRUE(me.get<Animator>()->sample(5).isName("kick_ko"));
  for (int f = 0; f < 90; ++f) {
    frames(1);
    EXPECT_LT(glm::distance(point->position(), model->bonePoint(spine, anchor->offset)), 1e-4f);
    const glm::vec3 rest = restPlace(*model, *anchor);
    highest = std::max(highest, point->position().y - rest.y);
    const glm::quat glide = glm::inverse(glider->followTurn()) * camera.rotation();
    followed += degreesBetween(seen(camera.rotation(), point->position()), seen(glide, rest)) / 90;
    fixed += degreesBetween(seen(glide, point->position()), seen(glide, rest)) / 90;
  }
  EXPECT_GT(highest, 0.2f) << "the aim point stayed put while the body leapt";
  EXPECT_GT(fixed, 4.f) << "the move hardly moves the chest";
  EXPECT_LT(followed, fixed * 0.5f) << followed << " against " << fixed;
}

}  // namespace
}  // namespace wb::test
