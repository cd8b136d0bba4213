// The game's own content driven through the console, as the issues' acceptance checks describe:
// the demo scenes of the engine pieces, and the level scene's start, clock, stages and ends.
#include <gtest/gtest.h>

#include "Run.h"

namespace wb::e2e {
namespace {

std::vector<std::string> play(const std::string& script, std::vector<std::string> extra = {}) {
  TempFolder data;
  std::vector<std::string> args{"--headless", "--data-dir", data.path(), "--exec", "-"};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = runGame(args, script);
  EXPECT_EQ(r.exitCode, 0);
  return r.lines;
}

std::vector<float> vec(const std::string& text) {
  std::vector<float> v;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    v.push_back(std::stof(text.substr(at, comma - at)));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return v;
}

TEST(GameConsole, ThePhysicsDemoSettlesTriggersAndWalksRoundTheShownFenceOnly) {
  auto a = play("load PhysicsDemo\nstep 3\nget Crate transform position\nlog\n");
  ASSERT_EQ(a.size(), 4u);
  EXPECT_NEAR(vec(a[2])[1], 0.5f, 0.05f) << "the crate rests on the floor";
  EXPECT_NE(a[3].find("Gate entered by Ball"), std::string::npos);
  EXPECT_NE(a[3].find("Gate left by Ball"), std::string::npos);
}

TEST(GameConsole, TheCharacterDemoWalksTheFighterAndTheCameraFollows) {
  auto a = play("load CharacterDemo\nstep 0.5\naxis Vertical 1\nstep 2\nget Fighter transform position\n"
                "get \"Main Camera\" transform position\nparam Fighter InputMagnitude\naxis Vertical 0\n"
                "step 1\nstate Fighter 0\n");
  ASSERT_EQ(a.size(), 10u);
  const auto fighter = vec(a[4]), camera = vec(a[5]);
  EXPECT_GT(fighter[2], 4.f);
  EXPECT_LT(camera[2], fighter[2]) << "behind the fighter";
  EXPECT_GT(camera[1], fighter[1]);
  EXPECT_EQ(a[6], "1");
  EXPECT_EQ(a[9], "Free Locomotion");
}

TEST(GameConsole, EveryLevelStartsWithItsLayoutItsValuesAndTheFighterOnItsSpawnPoint) {
  const int table[10][3] = {{180, 200, 1}, {200, 100, 1}, {200, 100, 1}, {150, 200, 1}, {200, 200, 2},
                            {200, 200, 2}, {200, 200, 2}, {200, 200, 2}, {300, 300, 3}, {300, 300, 3}};
  std::string script;
  for (int level = 1; level <= 10; ++level) {
    const std::string n = std::to_string(level);
    script += "prefs.set Level int " + n + "\nload Level\nget @LevelManager LevelManager time\n"
              "get @LevelManager LevelManager levelScore\nget @LevelManager LevelManager waves\n"
              "active Level" + n + "\nget @MeleeCombatInput transform position\n"
              "get Level" + n + "/SpawnPoint transform position\n";
  }
  auto a = play(script);
  ASSERT_EQ(a.size(), 80u);
  for (int level = 0; level < 10; ++level) {
    const auto* row = &a[std::size_t(level) * 8];
    SCOPED_TRACE("level " + std::to_string(level + 1));
    EXPECT_EQ(row[2], std::to_string(table[level][0]));
    EXPECT_EQ(row[3], std::to_string(table[level][1]));
    EXPECT_EQ(row[4], std::to_string(table[level][2]));
    EXPECT_EQ(row[5], "true");
    EXPECT_EQ(row[6], row[7]);
  }
}

TEST(GameConsole, TheMissionTextIsTypedAndTheClockShowsTheLimitAtOnce) {
  auto a = play("prefs.set Level int 3\nload Level\ntext @GameManager/../UI/GamePlayPanel/TimeTxt\n"
                "get @GameManager GameManager timeTxt\nstep 7.0\nget @LevelManager LevelManager t\nstep 0.2\n"
                "get @LevelManager LevelManager t\nget @LevelManager LevelManager mainString\n");
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(a[5], "false");
  EXPECT_EQ(a[7], "true");
  EXPECT_EQ(a[8], "Enimies forces are getting stronger and building thier army fight them");
}

TEST(GameConsole, TheClockCountsOnlyInTheFightAndFailsTheLevelAtTimeOut) {
  auto a = play("prefs.set Level int 4\nload Level\ntext UI/GamePlayPanel/TimeTxt\nstep 5\n"
                "text UI/GamePlayPanel/TimeTxt\nset @GameManager GameManager time 3\n"
                "set @GameManager GameManager isGame true\nstep 3.5\nactive UI/LevelFailedPanel\n"
                "get @GameManager GameManager isGame\n");
  ASSERT_EQ(a.size(), 10u);
  EXPECT_EQ(a[2], "02:30");
  EXPECT_EQ(a[4], "02:30") << "the intro does not count";
  EXPECT_EQ(a[8], "true");
  EXPECT_EQ(a[9], "false");
}

TEST(GameConsole, CompletingALevelPaysTheScoreStoresTheUnlockKeyAndShowsTheStars) {
  auto a = play("prefs.set Level int 1\nprefs.set Cash int 100\nload Level\nset @GameManager GameManager isGame true\n"
                "step 30\ncall @GameManager GameManager LevelComplete\nactive UI/LevelCompletePanel\nprefs.get Cash int\n"
                "prefs.get level0 int\nprefs.get rate int\nactive UI/LevelCompletePanel/Stars/Star3\n"
                "text UI/LevelCompletePanel/Score/LevelScoreTxt\n");
  ASSERT_EQ(a.size(), 12u);
  EXPECT_EQ(a[6], "true");
  EXPECT_EQ(a[7], "300");
  EXPECT_EQ(a[8], "1");
  EXPECT_EQ(a[9], "1");
  EXPECT_EQ(a[10], "true") << "under 60 s of clock time";
  EXPECT_EQ(a[11], "200");
}

// Every enemy of the current wave, destroyed in one frame (the tag search keeps its order until then).
std::string destroyWave() {
  std::string out;
  for (int i = 0; i < 6; ++i) out += "destroy @tag:Enemy#" + std::to_string(i) + "\n";
  return out + "frames 2\n";
}

TEST(GameConsole, TheStageFlowOpensTheNextStageWhenAWaveIsDestroyed) {
  auto a = play("prefs.set Level int 5\nload Level\nset @GameManager GameManager isGame true\n" + destroyWave() +
                    "get @GameManager GameManager wave\nactive Arrow\n",
                {"--level-scene-index", "2"});
  ASSERT_GE(a.size(), 2u);
  EXPECT_EQ(a[a.size() - 2], "1");
  EXPECT_EQ(a.back(), "true");
}

TEST(GameConsole, TheStageFlowEndsInTheClosingCutSceneWhenNoCheckpointIsLeft) {
  auto a = play("prefs.set Level int 1\nload Level\nset @GameManager GameManager isGame true\n" + destroyWave() +
                    "active Level1/Cutscene\nstep 3\nactive UI/LevelCompletePanel\nprefs.get level0 int\n",
                {"--level-scene-index", "2"});
  ASSERT_GE(a.size(), 4u);
  EXPECT_EQ(a[a.size() - 4], "true");
  EXPECT_EQ(a[a.size() - 2], "true");
  EXPECT_EQ(a.back(), "1");
}

TEST(GameConsole, TheSingleArenaCompletesOnceItsEnemiesAreGone) {
  std::string kill;
  for (int i = 0; i < 4; ++i) kill += "destroy @tag:Enemy#0\nframes 1\n";
  auto a = play("prefs.set Level int 1\nload Level\nset @GameManager GameManager isGame true\n" + kill +
                    "frames 2\nactive UI/LevelCompletePanel\nprefs.get Cash int\nframes 10\nprefs.get Cash int\n",
                {"--level-scene-index", "3"});
  ASSERT_GE(a.size(), 3u);
  EXPECT_EQ(a[a.size() - 4], "true");
  EXPECT_EQ(a[a.size() - 3], "200");
  EXPECT_EQ(a.back(), "200") << "once";
}

}  // namespace
}  // namespace wb::e2e
