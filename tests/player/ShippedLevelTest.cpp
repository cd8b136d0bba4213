// The player's side in the shipped level scene, through what a person touches: the armed
// fighters' on-screen controls can finish a wave's last enemy with a super move.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

#include "GameComponents.h"
#include "Platform.h"
#include "TestKit.h"
#include "animation/Animator.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "input/Input.h"
#include "input/TouchControls.h"
#include "player/MeleeCombatInput.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/GameManager.h"
#include "session/Helper.h"
#include "ui/Layout.h"

namespace wb::test {
namespace {

class ShippedLevel : public SceneFixture {
 protected:
  static void SetUpTestSuite() {
    registerPlatformTypes();
    game::registerGameTypes();
  }

  // The first level with the fighter at `character` of the registry, its fight begun.
  void start(int character) {
    PlatformOptions options;
    options.inMemoryPrefs = true;
    installPlatform(engine(), options);
    prefs().setInt(Helper::PlayerPerfs::LEVEL, 1);
    prefs().setInt(Helper::PlayerPerfs::SELECTED_CHARCATER, character);
    ASSERT_TRUE(scenes().load(Helper::Scenes::LEVEL));
    frames(3);
    // The introduction's fight button; the start pose ends by waking the enemies.
    GameManager::instance->IntroductionPanel(1);
    for (int i = 0; i < 600 && !GameManager::instance->gamePlayPanel->activeSelf(); ++i) frames(1);
    ASSERT_TRUE(GameManager::instance->gamePlayPanel->activeSelf());
  }

  // Leaves one enemy of the wave, nearly beaten, held 1.5 m in front of the player.
  SceneObject& lastEnemyNearlyBeaten() {
    std::vector<SceneObject*> wave = world().findAllWithTag(Helper::Tags::ENEMY);
    EXPECT_FALSE(wave.empty());
    for (std::size_t i = 1; i < wave.size(); ++i) world().destroyNow(*wave[i]);
    SceneObject& last = *wave.front();
    SceneObject& me = MeleeCombatInput::instance->object();
    last.setPosition(me.position() + me.forward() * 1.5f);
    auto* brain = last.get<EnemyAI_2>();
    brain->setEnabled(false);
    brain->distance = 1.5f;
    last.get<EnemyHealth>()->health = 5;
    return last;
  }

  // Taps `control` and waits for the full-body layer to reach `move`.
  bool tapInto(TouchButton* control, const char* move) {
    if (!control) return false;
    Input::current()->tap(ui::areaOf(control->object()).centre());
    for (int i = 0; i < 60; ++i) {
      frames(1);
      if (MeleeCombatInput::instance->anim->sample(5).isName(move)) return true;
    }
    return false;
  }

  // The shown on-screen control that feeds `input`, or nullptr.
  TouchButton* shownControl(const std::string& input) {
    for (TouchButton* b : world().findAll<TouchButton>()) {
      if (b->input == input && b->object().activeInHierarchy()) return b;
    }
    return nullptr;
  }
};

TEST_F(ShippedLevel, BothSuperMovesOfALevelGlideTheActionCamera) {
  start(3);
  const MeleeCombatInput& me = *MeleeCombatInput::instance;
  SceneObject& camera = *GameManager::instance->ActionCamera;
  for (int wave = 0; wave < 2; ++wave) {
    if (wave == 1) {
      // The next group, as the opened stage brings it in.
      SceneObject* group = world().find("Level1/Enemies/Wave1");
      ASSERT_NE(group, nullptr);
      group->setActive(true);
      frames(2);
    }
    SceneObject& last = lastEnemyNearlyBeaten();
    ASSERT_TRUE(tapInto(shownControl(me.weakAttackInput.touch), "Superpunch")) << "wave " << wave;
    ASSERT_TRUE(camera.activeSelf());
    const glm::vec3 from = camera.position();
    frames(10);
    EXPECT_GT(glm::distance(camera.position(), from), 0.1f) << "the camera stands still in super move " << wave + 1;
    if (wave == 0) {
      step(4.5);
      EXPECT_EQ(last.tag(), "died") << "finished by the camera's release";
    } else {
      // The last stage's last enemy: the move ends in the fighter's victory, not in the release.
      step(5);
      EXPECT_TRUE(GameManager::instance->lastMove);
      EXPECT_TRUE(me.anim->sample(0).isName("Victory")) << me.anim->sample(0).name();
    }
  }
}

enum class Blow { Punch, PowerPunch, Kick };

struct ArmedCase {
  int character;  // the registry's fighter index
  const char* name;
  Blow blow;  // the control tapped for the finish
};

std::string caseName(const ::testing::TestParamInfo<ArmedCase>& i) {
  const char* blow = i.param.blow == Blow::Punch ? "Punch" : i.param.blow == Blow::PowerPunch ? "PowerPunch" : "Kick";
  return "Fighter" + std::to_string(i.param.character) + blow;
}

class ArmedTouch : public ShippedLevel, public ::testing::WithParamInterface<ArmedCase> {};

TEST_P(ArmedTouch, TheLastEnemyOfAWaveIsFinishedWithASuperMoveThroughTheTouchControls) {
  const ArmedCase& c = GetParam();
  start(c.character);
  const MeleeCombatInput& me = *MeleeCombatInput::instance;
  for (const std::string& input : {me.weakAttackInput.touch, me.strongAttackInput.touch, me.kickAttackInput.touch}) {
    EXPECT_NE(shownControl(input), nullptr) << c.name << " has no shown control for " << input;
  }
  const std::string& input = c.blow == Blow::Punch        ? me.weakAttackInput.touch
                             : c.blow == Blow::PowerPunch ? me.strongAttackInput.touch
                                                          : me.kickAttackInput.touch;
  TouchButton* control = shownControl(input);
  ASSERT_NE(control, nullptr);
  SceneObject& last = lastEnemyNearlyBeaten();
  Input::current()->tap(ui::areaOf(control->object()).centre());
  const char* move = c.blow == Blow::Kick ? "kick_ko" : "Superpunch";
  bool started = false;
  for (int i = 0; i < 60 && !started; ++i) {
    frames(1);
    started = me.anim->sample(5).isName(move);
  }
  EXPECT_TRUE(started) << c.name << " through " << input;
  step(4.5);
  EXPECT_EQ(last.tag(), "died") << "finished by the camera's release";
}

INSTANTIATE_TEST_SUITE_P(Fighters, ArmedTouch,
                         ::testing::Values(ArmedCase{3, "the sword fighter", Blow::Punch},
                                           ArmedCase{4, "the bat fighter", Blow::Kick},
                                           ArmedCase{5, "the torch fighter", Blow::PowerPunch},
                                           ArmedCase{6, "the hammer fighter", Blow::Punch},
                                           ArmedCase{6, "the hammer fighter", Blow::Kick},
                                           ArmedCase{7, "the second sword fighter", Blow::Kick}),
                         caseName);

}  // namespace
}  // namespace wb::test
