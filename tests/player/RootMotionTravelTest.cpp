// The shipped clips move the fighters that play them with root motion: the sword enemy's cut
// lunges it forward through its transform, the player's combo steps it in through its motor and
// body, each by what the clip's root travels; without root motion they stay where they stand and
// the clip's travel is drawn. Driven in the shipped level with the shipped fighters and clips.
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ShippedLevel.h"
#include "animation/SkinnedModel.h"
#include "character/CharacterMotor.h"
#include "content/AssetLibrary.h"
#include "content/Template.h"
#include "navigation/NavAgent.h"
#include "physics/RigidBody.h"

namespace wb::test {
namespace {

// How far forward (along the model's z) the root of `state`'s clip goes between two times.
float clipTravel(const Animator& a, const SkinnedModel& m, const std::string& state, double from, double to) {
  const AnimatorState& s = a.controller->layers[0].states[std::size_t(a.controller->layers[0].findState(state))];
  EXPECT_TRUE(s.clip) << state;
  if (!s.clip) return 0;
  const std::vector<int> binding = s.clip->bind(m.model->skeleton);
  glm::vec3 start(0.f), end(0.f);
  const int hips = m.model->skeleton.find("Hips");
  EXPECT_TRUE(s.clip->translationAt(from, binding, hips, start) && s.clip->translationAt(to, binding, hips, end));
  return (end.z - start.z) * m.scale;
}

// The root's place in the model as the fighter is posed now.
glm::vec3 drawnHips(const Animator& a, const SkinnedModel& m) {
  Pose pose;
  a.evaluatePose(m.model->skeleton, pose);
  return pose[std::size_t(m.model->skeleton.find("Hips"))].translation;
}

class RootMotionTravel : public ShippedLevel {
 protected:
  // A sword enemy of the shipped template, two metres in front of the player and facing it,
  // with its brain and its walking off so that only its clips move it.
  SceneObject& swordEnemy() {
    for (SceneObject* e : world().findAllWithTag(Helper::Tags::ENEMY)) world().destroyNow(*e);
    SceneObject& me = MeleeCombatInput::instance->object();
    auto tpl = AssetLibrary::shared().get<Template>("templates/enemies/Sword");
    EXPECT_TRUE(tpl);
    SceneObject& foe = spawn(*tpl, me.position() + me.forward() * 2.f,
                             me.rotation() * glm::angleAxis(glm::radians(180.f), glm::vec3(0, 1, 0)));
    frames(1);
    foe.get<EnemyAI_2>()->setEnabled(false);
    foe.get<NavAgent>()->setEnabled(false);
    frames(1);
    return foe;
  }
};

TEST_F(RootMotionTravel, TheSwordEnemysCutLungesItForwardByItsClipsTravelOnlyWithRootMotion) {
  start(0);
  struct Case {
    const char* what;
    bool on;
    bool shoved;  // a simulated body drives it, as a knock-down's shove adds one
  };
  for (const Case& c : {Case{"root motion on", true, false}, Case{"on, under a shove", true, true},
                        Case{"root motion off", false, false}}) {
    SCOPED_TRACE(c.what);
    const bool on = c.on;
    SceneObject& foe = swordEnemy();
    auto* anim = foe.get<Animator>();
    const auto* model = foe.get<SkinnedModel>();
    if (c.shoved) foe.add<RigidBody>()->useGravity = false;
    frames(1);
    const glm::vec3 from = foe.position();
    anim->applyRootMotion = on;
    anim->play("Punch1");
    frames(1);
    // Near the cut's end, before it gives way to the guard.
    const double length = anim->sample(0).length();
    step(length * 0.85);
    ASSERT_TRUE(anim->sample(0).isName("Punch1"));
    const double at = anim->sample(0).normalizedTime() * length;
    const float lunge = clipTravel(*anim, *model, "Punch1", 0, at);
    ASSERT_GT(lunge, 0.25f) << "the cut lunges";
    const glm::vec3 moved = foe.position() - from;
    const float drawn = drawnHips(*anim, *model).z * model->scale;
    if (on) {
      EXPECT_NEAR(glm::dot(moved, foe.forward()), lunge, c.shoved ? 0.03f : 0.01f);
      EXPECT_NEAR(drawn, 0.f, 0.01f) << "the lunge is not drawn on top";
    } else {
      EXPECT_NEAR(glm::length(moved), 0.f, 1e-4f);
      EXPECT_NEAR(drawn, lunge, 0.01f) << "the lunge stays in the pose";
    }
    EXPECT_NEAR(glm::dot(moved, foe.right()), 0.f, 0.01f) << "straight ahead";
    world().destroyNow(foe);
  }
}

TEST_F(RootMotionTravel, ThePlayersComboStepsItInThroughItsMotorWhileRootMotionIsForced) {
  start(3);  // the sword fighter
  for (SceneObject* e : world().findAllWithTag(Helper::Tags::ENEMY)) world().destroyNow(*e);
  SceneObject& me = MeleeCombatInput::instance->object();
  auto* anim = me.get<Animator>();
  auto* motor = me.get<CharacterMotor>();
  const auto* model = me.get<SkinnedModel>();
  anim->play("Sword_Combo1");
  frames(1);
  ASSERT_TRUE(anim->sample(0).isName("Sword_Combo1"));
  // The combat component leaves the flags alone while an attack plays.
  motor->forceRootMotion = true;
  const glm::vec3 from = me.position();
  const double length = anim->sample(0).length();
  const double begun = anim->sample(0).normalizedTime() * length;
  step(length * 0.85);
  ASSERT_TRUE(anim->sample(0).isName("Sword_Combo1"));
  // The motor moves by the travel of the frames before its latest physics step.
  frames(2);
  const double at = anim->sample(0).normalizedTime() * length;
  const float stepIn = clipTravel(*anim, *model, "Sword_Combo1", begun, at);
  ASSERT_GT(stepIn, 0.2f);
  const glm::vec3 moved = me.position() - from;
  EXPECT_NEAR(glm::dot(moved, me.forward()), stepIn, 0.05f);
  EXPECT_NEAR(glm::dot(moved, me.right()), 0.f, 0.02f);
  EXPECT_NEAR(drawnHips(*anim, *model).z, 0.f, 0.01f);
}

}  // namespace
}  // namespace wb::test
