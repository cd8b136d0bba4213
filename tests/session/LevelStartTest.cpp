// The level start: layout, fighter, the ten-level table, the typed mission text and the clock.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "audio/AudioSource.h"
#include "prefs/Prefs.h"

namespace wb::test {
namespace {

using LevelStart = LevelFixture;

// All ten levels run in one test, each startLevel replacing the scene before it, so the checks
// also show that nothing of the previous level lingers.
TEST_F(LevelStart, EveryLevelActivatesItsLayoutSpawnsTheFighterThereAndTakesItsTableValues) {
  struct Row {
    int time, score, waves;
  };
  // Row n holds level n + 1: level 4 is the fourth row, with 150 s, a score of 200 and one wave.
  const Row table[] = {{180, 200, 1}, {200, 100, 1}, {200, 100, 1}, {150, 200, 1}, {200, 200, 2},
                       {200, 200, 2}, {200, 200, 2}, {200, 200, 2}, {300, 300, 3}, {300, 300, 3}};
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    startLevel(level);
    const Row& r = table[level - 1];
    EXPECT_EQ(levels().time, r.time);
    EXPECT_EQ(levels().levelScore, r.score);
    EXPECT_EQ(levels().waves, r.waves);
    ASSERT_NE(layout(), nullptr);
    EXPECT_EQ(layout()->name(), "Layout" + std::to_string(level));
    for (int other = 1; other <= 10; ++other) {
      if (other != level) {
        // shown() is also false for an object that does not exist, so this accepts a layout that
        // is switched off or removed.
        EXPECT_FALSE(shown("Layout" + std::to_string(other)));
      }
    }
    ASSERT_TRUE(game().player);
    EXPECT_EQ(game().player->name(), "Hero");
    // The x of the expected spawn point equals the level number, so a fighter placed at another
    // layout's point would be noticed.
    EXPECT_EQ(game().player->position(), glm::vec3(float(level), 0, 3));
    EXPECT_NEAR(game().player->eulerAngles().y, 45.f, 1e-3f);
    char clock[16];
    // The clock shows the full time before any tick: 200 s reads 03:20 and 150 s reads 02:30.
    std::snprintf(clock, sizeof clock, "%02d:%02d", r.time / 60, r.time % 60);
    EXPECT_EQ(text("UI/GamePlay/Time"), clock);
  }
}

TEST_F(LevelStart, OutOfRangeChoicesPlayTheFirstLayoutAndFighter) {
  // Both sides of the range 1 to 10 are tried, each with fighter number 7, which falls back to the
  // first one as well.
  for (int level : {0, -3, 11}) {
    SCOPED_TRACE("level " + std::to_string(level));
    startLevel(level, 2, 7);
    EXPECT_EQ(layout()->name(), "Layout1");
    EXPECT_EQ(levels().time, 180);
    EXPECT_EQ(game().player->name(), "Hero");
  }
}

TEST_F(LevelStart, SceneIndexThreeAlwaysPlaysTheFirstLayout) {
  // Only the layout is forced at this index: character 1 is still honoured and gives the second
  // fighter.
  startLevel(7, 3, 1);
  EXPECT_EQ(layout()->name(), "Layout1");
  EXPECT_EQ(levels().levelScore, 200);
  EXPECT_EQ(game().player->name(), "scifiHeroine");
}

TEST_F(LevelStart, TheMissionTextIsTypedAtATenthOfASecondPerCharacterWithItsSound) {
  startLevel(3);  // 70 characters: complete after 7.1 s
  // Compared character by character, so the spelling here has to stay identical to the game's own
  // string.
  const std::string full = "Enimies forces are getting stronger and building thier army fight them";
  auto* typing = find("UI/Intro/Text")->get<AudioSource>();
  step(0.15);
  EXPECT_EQ(text("UI/Intro/Text"), "");
  EXPECT_FALSE(typing->isPlaying());
  step(0.1);  // 0.25 s: the first character, and the sound with it
  EXPECT_EQ(text("UI/Intro/Text"), "E");
  EXPECT_TRUE(typing->isPlaying());
  // Character n appears 0.1 × (n + 1) s after the start. This step ends at 6.95 s, when the 68th
  // (6.9 s) is there and the 69th (7.0 s) is not.
  step(7.0 - 0.25 - 0.05);
  EXPECT_EQ(text("UI/Intro/Text"), full.substr(0, 68));
  EXPECT_FALSE(levels().t);
  step(0.5);
  EXPECT_EQ(text("UI/Intro/Text"), full);
  EXPECT_TRUE(levels().t);
  EXPECT_FALSE(typing->isPlaying());
}

// The text has 130 characters, line breaks included, so the last one comes at 0.1 × 131 = 13.1 s.
// The steps look at 13.05 s and 13.15 s.
TEST_F(LevelStart, TheLevelOneTextEndsByteForByteAfterThirteenPointOneSeconds) {
  startLevel(1);
  step(13.05);
  EXPECT_FALSE(levels().t);
  step(0.1);
  EXPECT_TRUE(levels().t);
  EXPECT_EQ(text("UI/Intro/Text"),
            "Hello Gladiator!\n The Enemies have grown to show you power,Your here to fight with them and defeat them "
            "with your sword\n GOOD LUCK");
}

TEST_F(LevelStart, WakingTheLevelStoresTheDefaultSensitivityAndShowsTheCash) {
  // Stored before the start, because the cash text is filled in while the level wakes.
  prefs().setInt("Cash", 1234);
  startLevel(1);
  EXPECT_FLOAT_EQ(prefs().getFloat("Sensitivity"), 0.5f);
  EXPECT_EQ(text("UI/GamePlay/Cash"), "1234");
}

TEST_F(LevelStart, TheClockCountsOnlyWhileTheFightRunsAndFailsTheLevelAtTimeOut) {
  startLevel(4);  // 150 s
  step(10);
  EXPECT_EQ(text("UI/GamePlay/Time"), "02:30") << "the intro does not count";
  fight();
  step(1);
  // Each tick shows the value it is about to count off.
  EXPECT_EQ(text("UI/GamePlay/Time"), "02:30");
  EXPECT_EQ(game().remainingTime(), 149);
  engine().clock().setTimeScale(0);
  // With the time scale at 0 these five seconds add no game time, so no tick may be counted.
  step(5);
  EXPECT_EQ(game().remainingTime(), 149) << "paused";
  engine().clock().setTimeScale(1);
  // Together with the first second this makes 149 ticks: the last one showed 2 and left 1.
  step(148);
  EXPECT_EQ(text("UI/GamePlay/Time"), "00:02");
  EXPECT_FALSE(shown("UI/Failed"));
  // The 150th tick shows 00:01, counts down to 0 and fails the level in the same step, which is
  // why 00:00 never appears.
  step(1);
  EXPECT_TRUE(shown("UI/Failed"));
  EXPECT_FALSE(game().isGame);
  EXPECT_EQ(text("UI/GamePlay/Time"), "00:01") << "00:00 is never shown";
  // The repeating clock call must be cancelled with the failure. It is looked up by this exact
  // string, spelling included.
  EXPECT_FALSE(game().isCallPending("time_Fucntion"));
}

}  // namespace
}  // namespace wb::test
