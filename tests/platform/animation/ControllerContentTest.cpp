// The controllers under content/animators: each parses without a fault, loads by id through
// its registered kind, and holds the names the game's components test and call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AnimationFixture.h"
#include "GameComponents.h"
#include "content/AssetLibrary.h"

namespace wb::test {
namespace {

std::string animatorsFolder() { return AssetLibrary::defaultRoot() + "/animators"; }

TEST(ControllerContent, EveryControllerFileParsesWithoutFaults) {
  // Event arguments name the game's own data assets (the enemies' strikes), so its kinds are known;
  // states name clips in model files.
  game::registerGameTypes();
  registerAnimationTypes();
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(animatorsFolder())) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    ContentErrors errors(entry.path().filename().string());
    EXPECT_TRUE(parseAnimatorControllerText(text.str(), errors)) << entry.path();
    EXPECT_TRUE(errors.empty()) << errors.joined();
  }
  EXPECT_GT(files, 0) << "no controllers in " << animatorsFolder();
}

TEST(ControllerContent, EveryStateOfAFighterShowsAClipMadeForItsLength) {
  registerAnimationTypes();
  int states = 0;
  for (const char* id : {"animators/PlayerUnarmed", "animators/PlayerSword", "animators/PlayerBuntTorch",
                         "animators/EnemyUnarmed", "animators/EnemySword", "animators/EnemyBunt",
                         "animators/EnemyMutant", "animators/Fighter", "animators/MenuFighter"}) {
    auto c = AssetLibrary::shared().get<AnimatorController>(id);
    ASSERT_TRUE(c) << id;
    for (const AnimatorLayer& layer : c->layers) {
      for (const AnimatorState& state : layer.states) {
        if (state.name == "Null") continue;  // an empty layer covers nothing
        ++states;
        EXPECT_TRUE(state.clip || !state.blend.empty()) << id << " " << state.fullPath;
        if (state.clip) {
          EXPECT_NEAR(state.clip->duration, state.length, 1e-3) << id << " " << state.fullPath;
        }
      }
    }
  }
  EXPECT_GT(states, 150);
}

using FighterContent = AnimationFixture;

TEST_F(FighterContent, TheEnemyFighterWalksPunchesAndFalls) {
  auto c = AssetLibrary::shared().get<AnimatorController>("animators/Fighter");
  ASSERT_TRUE(c);
  Animator& a = animator(c, "Enemy");
  ear(a);  // hears nothing of the enemy's own operations; only checks nothing breaks
  a.setBool("walk", true);
  step(0.5);
  EXPECT_TRUE(a.sample(0).isName("Base Layer.Walk"));
  a.setBool("walk", false);
  step(0.5);
  a.setTrigger("punch1");
  step(0.2);
  EXPECT_TRUE(a.sample(0).isName("Punch1"));
  EXPECT_TRUE(a.sample(0).hasTag("Attack"));
  step(1.2);
  EXPECT_TRUE(a.sample(0).isName("Idle"));
  a.setTrigger("died");
  step(0.2);
  EXPECT_TRUE(a.sample(0).isName("Died1"));
  a.setTrigger("standingUp");
  step(2.0);
  EXPECT_TRUE(a.sample(0).isName("Idle"));
}

TEST_F(FighterContent, ThePlayerHasSixLayersWithTheFullBodyStatesTheGameTests) {
  auto c = AssetLibrary::shared().get<AnimatorController>("animators/PlayerUnarmed");
  ASSERT_TRUE(c);
  Animator& a = animator(c, "Player");
  ASSERT_EQ(a.layerCount(), 6);
  for (const char* state : {"KnockDown", "StandingUp", "Death", "Superpunch", "kick_ko", "Throw_Right", "Throw_Left",
                            "Null", "A", "B", "C", "Hit1", "Hit2", "Sword_Hit_L_1", "Sword_Hit_L_2", "Sword_Hit_R_2",
                            "Sword_Hit_C_1", "StandUp"}) {
    EXPECT_TRUE(a.hasState(state, 5)) << state;
  }
  for (const char* state : {"Free Locomotion", "Start", "Victory", "Pick_Down"}) EXPECT_TRUE(a.hasState(state, 0)) << state;
  for (const char* param : {"InputMagnitude", "AttackID", "WeakAttack", "StrongAttack", "DefenseID", "IsBlocking",
                            "MoveSet_ID", "RecoilID", "TriggerRecoil", "ResetState", "standingUp"}) {
    EXPECT_TRUE(a.hasParameter(param)) << param;
  }
  // A punch: attack id and trigger, as the combat input writes them.
  a.setInt("AttackID", 1);
  a.setTrigger("WeakAttack");
  step(0.2);
  EXPECT_TRUE(a.sample(0).isName("Punch_A"));
}

}  // namespace
}  // namespace wb::test
