// The fighters' camera points in the shipped level: the point the cameras aim at rides on the
// chest, standing where the template puts it while the body is at rest and carried with the body
// by a super move's clip; the points cameras stand at stay on the fighter's root.
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "ShippedLevel.h"
#include "animation/SkinnedModel.h"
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

TEST_F(CameraPoints, TheSuperKickCarriesTheAimPointWithTheChest) {
  start(0);
  SceneObject& me = MeleeCombatInput::instance->object();
  SceneObject* point = me.find("lookAt");
  ASSERT_TRUE(point);
  const auto* anchor = point->get<BoneAnchor>();
  const auto* model = me.get<SkinnedModel>();
  ASSERT_TRUE(anchor && model);
  me.get<MeleeCombatInput>()->TriggerSupper_Kick();
  // The leap, before the first blow: the chest is well above where it rests.
  step(0.5);
  ASSERT_TRUE(me.get<Animator>()->sample(5).isName("kick_ko"));
  EXPECT_GT(point->position().y - restPlace(*model, *anchor).y, 0.2f) << "the aim point stayed put while the body leapt";
  const int spine = model->model->skeleton.find("Spine");
  EXPECT_LT(glm::distance(point->position(), model->bonePoint(spine, anchor->offset)), 1e-4f);
}

}  // namespace
}  // namespace wb::test
