// The shipped fighters' limbs move with their clips: at a strike's impact event the striking
// limb's marker is where the clip holds the limb, away from where it rests, and the hit effect
// starts there. Driven in the shipped level with the shipped fighters, controllers and clips.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "GameComponents.h"
#include "ShippedLevel.h"
#include "Platform.h"
#include "TestKit.h"
#include "animation/Animator.h"
#include "animation/SkinnedModel.h"
#include "content/AssetLibrary.h"
#include "content/Template.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "enemies/EnemyAI_2.h"
#include "player/Markers.h"
#include "player/MeleeCombatInput.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"

namespace wb::test {
namespace {

// Sits on the player after its combat component and hears the same impact events: by then the
// strike has spawned its effect, the newest object of the scene.
class ImpactWatch : public Component {
  WB_TYPE(ImpactWatch, Component)
 public:
  struct Seen {
    std::string marker;  // the limb the strike reads
    glm::vec3 limb{0.f}, rest{0.f}, effect{0.f};
    bool effectSpawned = false;
  };
  std::vector<Seen> seen;
  std::size_t objectsBefore = 0;

  void Check4Hit(int a) {
    const DataScript* registry = DataScript::Instance.get();
    record(a == 1 ? "LeftHand" : a == 2 || a == 7 ? "RightHand" : a == 3 || a == 4 ? "RightFoot" : "LeftFoot",
           registry ? registry->playerHitParticals_Unarmed : nullptr);
  }
  void Check4SwordHit(int) {
    const DataScript* registry = DataScript::Instance.get();
    record("RightHand", registry ? registry->SwordHitParticals : nullptr);
  }

  static void describe(Describe<ImpactWatch>& d) {
    d.op("Check4Hit", &ImpactWatch::Check4Hit).op("Check4SwordHit", &ImpactWatch::Check4SwordHit);
  }

 private:
  void record(const std::string& markerName, const std::shared_ptr<Template>& effect) {
    Seen s;
    s.marker = markerName;
    const BoneAnchor* anchor = nullptr;
    for (BoneAnchor* a : object().getAllInChildren<BoneAnchor>(true)) {
      if (a->object().name() == markerName) anchor = a;
    }
    const SceneObject* marker = anchor ? &anchor->object() : nullptr;
    const SkinnedModel* model = object().get<SkinnedModel>();
    if (!anchor || !model || !model->model) return;
    s.limb = marker->position();
    // Where the same bone is at the model's rest pose.
    std::vector<glm::mat4> rest;
    modelMatrices(model->model->skeleton, restPose(model->model->skeleton), rest);
    const int bone = model->model->skeleton.find(anchor->bone);
    s.rest = glm::vec3(model->modelToWorld() * rest[std::size_t(bone)] * glm::vec4(anchor->offset, 1.f));
    // The effect made since the frame began (the strike's sounds are made beside it).
    const auto& objects = object().world().objects();
    for (std::size_t i = objectsBefore; effect && i < objects.size(); ++i) {
      if (objects[i] && objects[i]->name() == effect->prototype().name()) {
        s.effectSpawned = true;
        s.effect = objects[i]->position();
      }
    }
    seen.push_back(s);
  }
};

struct StrikeCase {
  int character;
  const char* enemyKind;
  const char* state;
  const char* limb;
};

class LimbMotion : public ShippedLevel, public ::testing::WithParamInterface<StrikeCase> {
 protected:
  static void SetUpTestSuite() {
    ShippedLevel::SetUpTestSuite();
    types::add(typeOf<ImpactWatch>());
  }

  // The first level with the registry's fighter `character`, its fight begun, and one enemy of
  // the shipped kind `enemyKind` held a metre in front of it.
  void start(int character, const std::string& enemyKind) {
    ShippedLevel::start(character);
    if (HasFatalFailure()) return;
    for (SceneObject* e : world().findAllWithTag(Helper::Tags::ENEMY)) world().destroyNow(*e);
    SceneObject& me = MeleeCombatInput::instance->object();
    auto tpl = AssetLibrary::shared().get<Template>("templates/enemies/" + enemyKind);
    ASSERT_TRUE(tpl);
    SceneObject& foe = spawn(*tpl, me.position() + me.forward() * 1.f, me.rotation() * glm::angleAxis(3.14159f, glm::vec3(0, 1, 0)));
    frames(1);
    enemy = Ref<SceneObject>(&foe);
    watch = me.add<ImpactWatch>();
  }

  // Plays a player state and runs it to its end, the enemy kept in reach and still.
  void strike(const std::string& state) {
    SceneObject& me = MeleeCombatInput::instance->object();
    me.get<Animator>()->play(state);
    for (int i = 0; i < 90; ++i) {
      if (SceneObject* foe = enemy.get()) {
        auto* brain = foe->get<EnemyAI_2>();
        brain->setEnabled(true);
        brain->distance = 1.f;
        MeleeCombatInput::instance->enemy = enemy;
        GameManager::instance->DontAttack = true;  // its blows would knock the strike off
      }
      watch->objectsBefore = world().objects().size();
      frames(1);
    }
  }

  Ref<SceneObject> enemy;
  ImpactWatch* watch = nullptr;
};

TEST_P(LimbMotion, AtTheImpactTheStrikingLimbIsWhereItsClipPutsItAndTheEffectStartsThere) {
  const StrikeCase& c = GetParam();
  start(c.character, c.enemyKind);
  strike(c.state);
  ASSERT_FALSE(watch->seen.empty()) << "no impact event";
  const ImpactWatch::Seen& s = watch->seen.front();
  EXPECT_EQ(s.marker, c.limb);
  // A strike reaches out: the limb is well away from its rest place, and forward of the body.
  EXPECT_GT(glm::distance(s.limb, s.rest), 0.25f);
  SceneObject& me = MeleeCombatInput::instance->object();
  EXPECT_GT(glm::dot(s.limb - me.position(), me.forward()), 0.35f);
  ASSERT_TRUE(s.effectSpawned);
  EXPECT_LT(glm::distance(s.effect, s.limb), 0.15f);
}

INSTANTIATE_TEST_SUITE_P(ShippedStrikes, LimbMotion,
                         ::testing::Values(StrikeCase{0, "Unarmed", "Punch_A", "LeftHand"},  // a jab
                                           StrikeCase{0, "Unarmed", "Kick", "RightFoot"},    // a kick
                                           StrikeCase{3, "Sword", "Sword_Attack1", "RightHand"}),  // a sword swing
                         [](const auto& info) { return std::string(info.param.state); });

}  // namespace
}  // namespace wb::test
