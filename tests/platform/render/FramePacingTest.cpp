// How fast the window's loop runs: the fight at the display's rate, the screens without a fight
// (the menu, the mission text, pause and the end screens of the game's own content) at their idle
// rate, and what the loop sleeps after a frame, whether or not the display paced its swap.
#include <gtest/gtest.h>

#include "GameComponents.h"
#include "Platform.h"
#include "core/Log.h"
#include "prefs/Prefs.h"
#include "render/FramePacing.h"
#include "scenes/SceneDirector.h"
#include "session/GameManager.h"
#include "ui/Button.h"

namespace wb::test {
namespace {

TEST(FramePacing, WhatTheLoopSleepsAfterAFrame) {
  struct Case {
    const char* what;
    double busy, rate, display;
    bool vsync;
    double sleep, idle;
  } cases[] = {
      // The swap returned at once (a virtual display): sleep the rest of the refresh.
      {"fight, nothing paced the swap", 0.004, 60, 60, true, 1 / 60.0 - 0.004, 0},
      {"fight, vsync off", 0.004, 60, 60, false, 1 / 60.0 - 0.004, 0},
      {"fight, the display waited", 0.0166, 60, 60, true, 0, 0},
      {"fight, a slow frame", 0.030, 60, 60, false, 0, 0},
      // An idle screen: the refresh regardless of input, then up to the idle budget for input.
      {"idle, nothing paced the swap", 0.004, 30, 60, true, 1 / 60.0 - 0.004, 1 / 60.0},
      {"idle, a slow frame", 0.020, 30, 60, false, 0, 1 / 30.0 - 0.020},
      {"idle, slower than its budget", 0.050, 30, 60, false, 0, 0},
      // The display paces: keep half a refresh for the next swap's own wait.
      {"idle, the display waited", 1 / 60.0, 30, 60, true, 0, 0.5 / 60.0},
      {"idle on a 144 Hz display", 1 / 144.0, 30, 144, true, 0, 1 / 30.0 - 1.5 / 144.0},
      {"a display of unknown rate counts as 60", 0.0, 60, 0, false, 1 / 60.0, 0},
  };
  for (const Case& c : cases) {
    const FramePace p = paceAfterFrame(c.busy, c.rate, c.display, c.vsync);
    EXPECT_NEAR(p.sleepSeconds, c.sleep, 1e-9) << c.what;
    EXPECT_NEAR(p.idleSeconds, c.idle, 1e-9) << c.what;
    EXPECT_LE(c.busy + p.sleepSeconds + p.idleSeconds, std::max(c.busy, 1 / c.rate) + 1e-9) << c.what;
  }
}

class ScreenRates : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    log::setEcho(false);
    registerPlatformTypes();
    game::registerGameTypes();
  }
  void SetUp() override {
    PlatformOptions platform;
    platform.inMemoryPrefs = true;
    installPlatform(engine, platform);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
  }
  void load(const char* scene) {
    ASSERT_TRUE(scenes().load(scene));
    for (int i = 0; i < 600 && scenes().activeName() != scene; ++i) frames(1);
    frames(2);
  }
  void click(const std::string& path) {
    SceneObject* o = engine.world().find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_EQ(o->get<Button>()->click(), "") << path;
    frames(2);
  }
  double rate() { return pacedFrameRate(engine.world(), 144); }

  Engine engine;
};

TEST_F(ScreenRates, TheFightRunsAtTheDisplaysRateAndEveryOtherScreenAtItsIdleRate) {
  load("MainMenu");
  EXPECT_EQ(rate(), 30) << "main menu";
  click("UI/MainMenuPanel/PlayBtn");
  EXPECT_EQ(rate(), 30) << "choosing a fighter";

  prefs().setInt("Level", 1);
  load("Level");
  EXPECT_EQ(rate(), 30) << "the mission text";
  click("UI/IntroductionPanel/StartBtn");
  frames(60 * 4);
  ASSERT_TRUE(engine.world().find("UI/GamePlayPanel")->activeInHierarchy());
  EXPECT_EQ(rate(), 144) << "the fight";
  click("UI/GamePlayPanel/PauseBtn");
  EXPECT_EQ(rate(), 30) << "pause";
  click("UI/PausePanel/ResumeBtn");
  EXPECT_EQ(rate(), 144) << "the fight again";
  GameManager::instance->LevelFailed();
  frames(60 * 2);
  ASSERT_TRUE(engine.world().find("UI/LevelFailedPanel")->activeInHierarchy());
  EXPECT_EQ(rate(), 30) << "level failed";

  click("UI/LevelFailedPanel/RetryBtn");
  load("Level");
  click("UI/IntroductionPanel/StartBtn");
  frames(60 * 4);
  EXPECT_EQ(rate(), 144) << "the fight after a retry";
  GameManager::instance->LevelComplete();
  frames(60 * 6);
  EXPECT_EQ(rate(), 30) << "level complete";
}

TEST(FramePacing, TheLowestIdleRateShownWinsAndNoneBelowOne) {
  Engine engine;
  EXPECT_EQ(pacedFrameRate(engine.world(), 75), 75);
  EXPECT_EQ(pacedFrameRate(engine.world(), 0), 60) << "a display that does not say";
  auto* a = engine.world().create("A").add<IdleScreen>();
  auto* b = engine.world().create("B").add<IdleScreen>();
  a->framesPerSecond = 24;
  b->framesPerSecond = 40;
  EXPECT_EQ(pacedFrameRate(engine.world(), 75), 24);
  a->object().setActive(false);
  EXPECT_EQ(pacedFrameRate(engine.world(), 75), 40);
  b->setEnabled(false);
  EXPECT_EQ(pacedFrameRate(engine.world(), 75), 75);
  b->setEnabled(true);
  b->framesPerSecond = 0;
  EXPECT_EQ(pacedFrameRate(engine.world(), 75), 1);
  b->framesPerSecond = 500;
  EXPECT_EQ(pacedFrameRate(engine.world(), 75), 75) << "never faster than the display";
}

}  // namespace
}  // namespace wb::test
