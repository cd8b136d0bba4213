// The shipped level scene with its fight begun, for tests that play it through what a person
// touches.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace wb::test
