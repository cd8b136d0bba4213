// The game's own content driven through the console, as the issues' acceptance checks describe:
// the demo scenes of the engine pieces, and the level scene's start, clock, stages and ends.
#include <gtest/gtest.h>

#include <map>

#include "Run.h"

namespace wb::e2e {
namespace {

// The data folder is made here and goes away on return, so each call starts from a fresh install
// and nothing stored by one script reaches another. A test that needs stored values must set them
// in its own script.
std::vector<std::string> play(const std::string& script, std::vector<std::string> extra = {}) {
  TempFolder data;
  std::vector<std::string> args{"--headless", "--data-dir", data.path(), "--exec", "-"};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = runGame(args, script);
  EXPECT_EQ(r.exitCode, 0);
  return r.lines;
}

// Turns an answer such as "3,0,4" into {3, 0, 4}. std::stof throws on text that does not start
// with a number, so an error answer or an empty one ends the test with an exception instead of
// giving wrong values.
std::vector<float> vec(const std::string& text) {
  std::vector<float> v;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    // After the last comma the search gives npos, and npos - at is still far longer than the text,
    // so substr takes all that is left.
    v.push_back(std::stof(text.substr(at, comma - at)));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return v;
}

// What a touch check needs to aim at a button: its place on the screen.
TEST(GameConsole, AreaGivesWhereAButtonIsOnTheScreenAndRefusesWhatIsNot) {
  auto a = play("screen 1600 720\narea UI/MainMenuPanel/PlayBtn\narea UI/NoSuchPanel\narea\n");
  ASSERT_EQ(a.size(), 4u);
  const std::vector<float> r = vec(a[1]);
  ASSERT_EQ(r.size(), 4u) << a[1];
  EXPECT_GT(r[2], 0.f);
  EXPECT_GT(r[3], 0.f);
  EXPECT_GE(r[0], 0.f);
  EXPECT_GE(r[1], 0.f);
  // The answer holds the left and top edges first and then the width and height, so edge plus size
  // must stay within the 1600 by 720 asked for in the script.
  EXPECT_LE(r[0] + r[2], 1600.f) << "inside the screen asked for";
  EXPECT_LE(r[1] + r[3], 720.f);
  EXPECT_EQ(a[2].rfind("error:", 0), 0u) << a[2];
  EXPECT_EQ(a[3].rfind("error: usage: area", 0), 0u) << a[3];
}

// The log comes back as a single answer line, so both gate messages are searched for inside a[3].
// Three seconds must be enough for the crate to come to rest and for the ball to pass right
// through the gate.
TEST(GameConsole, ThePhysicsDemoSettlesTriggersAndWalksRoundTheShownFenceOnly) {
  auto a = play("load PhysicsDemo\nstep 3\nget Crate transform position\nlog\n");
  ASSERT_EQ(a.size(), 4u);
  EXPECT_NEAR(vec(a[2])[1], 0.5f, 0.05f) << "the crate rests on the floor";
  EXPECT_NE(a[3].find("Gate entered by Ball"), std::string::npos);
  EXPECT_NE(a[3].find("Gate left by Ball"), std::string::npos);
}

// An axis keeps its value until it is set again, so the fighter walks for the whole two-second
// step and the later 0 is what lets it return to standing. It walks toward larger z, which is why
// a camera behind it has the smaller z. The quotes keep the name with a space together as one
// argument.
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
  // One row per level, holding the expected time, levelScore and waves in that order. Row 0 is
  // level 1, so level 4 is the row {150, 200, 1}.
  const int table[10][3] = {{180, 200, 1}, {200, 100, 1}, {200, 100, 1}, {150, 200, 1}, {200, 200, 2},
                            {200, 200, 2}, {200, 200, 2}, {200, 200, 2}, {300, 300, 3}, {300, 300, 3}};
  std::string script;
  for (int level = 1; level <= 10; ++level) {
    const std::string n = std::to_string(level);
    // The Level value has to be stored before the scene is loaded, since it picks the layout that
    // the load brings up. All ten levels run in one process, one load after another.
    script += "prefs.set Level int " + n + "\nload Level\nget @LevelManager LevelManager time\n"
              "get @LevelManager LevelManager levelScore\nget @LevelManager LevelManager waves\n"
              "active Level" + n + "\nget @MeleeCombatInput transform position\n"
              "get Level" + n + "/SpawnPoint transform position\n";
  }
  auto a = play(script);
  ASSERT_EQ(a.size(), 80u);
  for (int level = 0; level < 10; ++level) {
    // Eight commands per level give 80 answers, and level n starts at (n - 1) * 8. The first two
    // of each block are the "ok" of prefs.set and load, so the values begin at row[2].
    const auto* row = &a[std::size_t(level) * 8];
    SCOPED_TRACE("level " + std::to_string(level + 1));
    EXPECT_EQ(row[2], std::to_string(table[level][0]));
    EXPECT_EQ(row[3], std::to_string(table[level][1]));
    EXPECT_EQ(row[4], std::to_string(table[level][2]));
    EXPECT_EQ(row[5], "true");
    // The two positions are compared as printed text, with no tolerance, so the fighter must stand
    // on the spawn point to the last printed digit.
    EXPECT_EQ(row[6], row[7]);
  }
}

// The two reads come after 7.0 and 7.2 seconds of stepping, so the change from false to true must
// fall within those 0.2 seconds. A change to the text's length or to the typing speed can move it
// out of that window. The text is compared letter for letter with the content.
TEST(GameConsole, TheMissionTextIsTypedAndTheClockShowsTheLimitAtOnce) {
  auto a = play("prefs.set Level int 3\nload Level\ntext @GameManager/../UI/GamePlayPanel/TimeTxt\n"
                "get @GameManager GameManager timeTxt\nstep 7.0\nget @LevelManager LevelManager t\nstep 0.2\n"
                "get @LevelManager LevelManager t\nget @LevelManager LevelManager mainString\n");
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(a[5], "false");
  EXPECT_EQ(a[7], "true");
  EXPECT_EQ(a[8], "Enimies forces are getting stronger and building thier army fight them");
}

// Level 4 allows 150 seconds, shown as 02:30, and five seconds of stepping leave that unchanged
// while isGame has not been set. The script then cuts the time to 3 and starts the fight, so a
// step of 3.5 seconds runs past the end without playing out the full limit.
TEST(GameConsole, TheClockCountsOnlyInTheFightAndFailsTheLevelAtTimeOut) {
  auto a = play("prefs.set Level int 4\nload Level\ntext UI/GamePlayPanel/TimeTxt\nstep 5\n"
                "text UI/GamePlayPanel/TimeTxt\nset @GameManager GameManager time 3\n"
                "set @GameManager GameManager isGame true\nstep 3.5\nactive UI/LevelFailedPanel\n"
                "get @GameManager GameManager isGame\ntext UI/LevelFailedPanel/Reason\n");
  ASSERT_EQ(a.size(), 11u);
  EXPECT_EQ(a[2], "02:30");
  EXPECT_EQ(a[4], "02:30") << "the intro does not count";
  EXPECT_EQ(a[8], "true");
  EXPECT_EQ(a[9], "false");
  EXPECT_EQ(a[10], "TIME RAN OUT");
}

// Level 1 allows 180 seconds and the script steps through 16, so the clock cannot be what fails
// the level. The 15 seconds after the hit leave room for the fall before the panel is read.
TEST(GameConsole, AFallenFighterFailsTheLevelForThatReason) {
  auto a = play("prefs.set Level int 1\nload Level\nset @GameManager GameManager isGame true\nstep 1\n"
                "call @tag:Player PlayerHealth ApplyDemage 1000\nstep 15\n"
                "active UI/LevelFailedPanel\ntext UI/LevelFailedPanel/Reason\n");
  ASSERT_GE(a.size(), 2u);
  EXPECT_EQ(a[a.size() - 2], "true");
  EXPECT_EQ(a.back(), "YOUR FIGHTER FELL");
}

// The start commands run twice, so the second fighter comes from a new load of the level and has
// to pick up its keys from the prefs. They add four answers each time, which matters for the
// indices below: the second start fills a[21] to a[24].
TEST(GameConsole, KeysChangedOnThePauseScreenAreSavedAndGivenToTheNextFighter) {
  const std::string start = "prefs.set Level int 1\nload Level\nclick UI/IntroductionPanel/StartBtn\nstep 4\n";
  auto a = play(start +
                "device KeyboardMouse\nclick UI/GamePlayPanel/PauseBtn\nframes 2\nactive UI/PausePanel/ChangeKeysBtn\n"
                "click UI/PausePanel/ChangeKeysBtn\nframes 2\ntext UI/PausePanel/Controls\n"
                "press J\nframes 2\npress Backspace\nframes 2\ntext UI/PausePanel/Controls\n"
                "prefs.get keys.weakAttackInput string\nprefs.has keys.strongAttackInput\n"
                "click UI/PausePanel/ResumeBtn\nframes 2\nactive UI/PausePanel\n" + start +
                "step 2\npress J\nframes 8\nstate @tag:Player 0\ndevice Touch\nclick UI/GamePlayPanel/PauseBtn\nframes 2\n"
                "active UI/PausePanel/ChangeKeysBtn\n");
  ASSERT_EQ(a.size(), 33u);
  EXPECT_EQ(a[7], "true") << "the button shows for the keyboard";
  EXPECT_NE(a[10].find("Punch: press a key (Backspace keeps Left mouse button)"), std::string::npos) << a[10];
  // The prompts go through the moves in order. J answers the punch prompt, Backspace leaves the
  // power punch on 1, and the prompt has moved on to the kick by the time this text is read.
  EXPECT_NE(a[15].find("Punch: J"), std::string::npos) << a[15];
  EXPECT_NE(a[15].find("Power punch: 1"), std::string::npos) << "Backspace kept it: " << a[15];
  EXPECT_NE(a[15].find("Kick: press a key"), std::string::npos) << a[15];
  EXPECT_EQ(a[16], "J");
  // Keeping a key writes nothing, so a move has a stored key only after a new one was pressed for
  // it.
  EXPECT_EQ(a[17], "false");
  // Resume closes the screen even though the kick prompt was never answered.
  EXPECT_EQ(a[20], "false");
  EXPECT_EQ(a[28], "Punch_A") << "the new fighter punches with the saved key";
  EXPECT_EQ(a[32], "false") << "no key changing on a touch screen";
}

TEST(GameConsole, PromotionButtonsShowOnlyWithTheirLinks) {
  // The shipped level configures no promotion page: none of its buttons shows; a configured page
  // brings its MORE GAMES button back when the level ends.
  auto a = play("prefs.set Level int 1\nload Level\nset @GameManager GameManager isGame true\n"
                "call @GameManager GameManager LevelComplete\nactive UI/LevelCompletePanel/Promotions/PromoLink1\n"
                "active UI/LevelCompletePanel/MoreGamesBtn\nactive UI/PausePanel/MoreGamesBtn\n"
                "active UI/LevelCompletePanel/ReplayBtn\nload Level\n"
                "set @GameManager GameManager promotionLink https://example.org/more\n"
                "set @GameManager GameManager isGame true\ncall @GameManager GameManager LevelComplete\n"
                "active UI/LevelCompletePanel/MoreGamesBtn\n");
  ASSERT_EQ(a.size(), 13u);
  EXPECT_EQ(a[4], "false");
  EXPECT_EQ(a[5], "false");
  EXPECT_EQ(a[6], "false");
  // This button needs no link, so it shows that the completion screen is up with its ordinary
  // buttons and that the three answers before it are not false for want of a screen.
  EXPECT_EQ(a[7], "true");
  EXPECT_EQ(a[12], "true");
}

// Level 1 pays its levelScore of 200 on top of the 100 set here, which gives 300. The unlock key
// counts from 0, so finishing level 1 writes level0. The 30 seconds stepped keep the clock time
// under the 60 that the third star needs.
TEST(GameConsole, CompletingALevelPaysTheScoreStoresTheUnlockKeyAndShowsTheStars) {
  auto a = play("prefs.set Level int 1\nprefs.set Cash int 100\nload Level\nset @GameManager GameManager isGame true\n"
                "step 30\ncall @GameManager GameManager LevelComplete\nactive UI/LevelCompletePanel\nprefs.get Cash int\n"
                "prefs.get level0 int\nprefs.get rate int\nactive UI/LevelCompletePanel/Stars/Star3\n"
                "text UI/LevelCompletePanel/Score/LevelScoreTxt\ntext UI/LevelCompletePanel/Score/TotalTxt\n"
                "frames 1\ntext UI/LevelCompletePanel/Score/LevelScoreTxt\nstep 1\n"
                "text UI/LevelCompletePanel/Score/LevelScoreTxt\ntext UI/LevelCompletePanel/Score/TotalTxt\n");
  ASSERT_EQ(a.size(), 18u);
  EXPECT_EQ(a[6], "true");
  EXPECT_EQ(a[7], "300");
  EXPECT_EQ(a[8], "1");
  EXPECT_EQ(a[9], "1");
  EXPECT_EQ(a[10], "true") << "under 60 s of clock time";
  // Read before a frame has run, the text already holds the final 200. The next frame sets it back
  // to 1, and one second later it has counted up to 200 again.
  EXPECT_EQ(a[11], "200");
  // The numbers count up from 1 once the screen is up, and end on what was written.
  EXPECT_EQ(a[14], "1");
  EXPECT_EQ(a[16], "200");
  EXPECT_EQ(a[17], a[12]);
}

// Every enemy of the current wave, destroyed in one frame (the tag search keeps its order until then).
std::string destroyWave() {
  std::string out;
  // Six covers the waves these tests clear. In a smaller wave the spare indices name no enemy and
  // answer with an error line, so callers find their answers from the end or through Script, not
  // by a fixed index. The two frames at the end let the destroyed enemies go and the game react.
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

// A console script built command by command, remembering where the answers to look at come.
class Script {
 public:
  // Takes one or more lines, with or without a final line break, and counts one answer for each. A
  // blank line or a # comment must not be passed in, because the console gives no answer to it and
  // all later answers would be looked up one place too far.
  Script& run(const std::string& lines) {
    for (std::size_t at = 0; at < lines.size();) {
      const std::size_t end = lines.find('\n', at);
      text_ += lines.substr(at, end - at) + "\n";
      ++count_;
      at = end == std::string::npos ? lines.size() : end + 1;
    }
    return *this;
  }
  // A query whose answer is kept under `name`.
  Script& ask(const std::string& name, const std::string& command) {
    // The count is read before the command is added, so it equals the index of that command's
    // answer: after three commands the fourth one's answer is lines[3]. The command must be a
    // single line, and a name used twice keeps the later place.
    at_[name] = count_;
    return run(command);
  }
  std::map<std::string, std::string> play(std::vector<std::string> extra) const {
    // The full name is needed because inside the class plain play means this method, which hides
    // the free function. The script itself is not changed, so it can be played again with other
    // options.
    auto lines = wb::e2e::play(text_, std::move(extra));
    std::map<std::string, std::string> out;
    // When the game stops early, the answers that never came read as "<no answer>" and the checks
    // on them fail, instead of reading past the end of the lines.
    for (const auto& [name, i] : at_) out[name] = i < lines.size() ? lines[i] : "<no answer>";
    return out;
  }

 private:
  std::string text_;
  std::size_t count_ = 0;
  std::map<std::string, std::size_t> at_;
};

// The player stepped onto the first stage's checkpoint, just past the doorway (as the generator lays it out).
const std::string ontoFirstCheckpoint = "set @MeleeCombatInput transform position 0,0,16.5";

// Nothing here calls LevelComplete: clearing the first wave opens the fence and brings in the last
// group, stepping onto the checkpoint shuts the fence, and clearing that group starts the
// cut-scene, after which the level must complete by itself within the three seconds stepped.
TEST(GameConsole, TheStageFlowFightsTheLastStageAndThenEndsInTheClosingCutScene) {
  Script s;
  s.run("prefs.set Level int 1\nload Level\nset @GameManager GameManager isGame true\n" + destroyWave())
      .ask("fence open", "active Level1/Fence/Fence1")
      .ask("last group", "active Level1/Enemies/Wave1")
      .ask("armed", "get @GameManager GameManager lastObject")
      .run(ontoFirstCheckpoint + "\nframes 2")
      .ask("fence closed", "active Level1/Fence/Fence1")
      .run("step 1.5\n" + destroyWave())
      .ask("cut-scene", "active Level1/Cutscene")
      .run("step 3")
      .ask("complete", "active UI/LevelCompletePanel")
      .ask("unlocked", "prefs.get level0 int");
  // A name that was never asked for reads as an empty string from this map, so a misspelt label
  // shows up as a failed check.
  auto a = s.play({"--level-scene-index", "2"});
  EXPECT_EQ(a["fence open"], "false");
  EXPECT_EQ(a["last group"], "true");
  EXPECT_EQ(a["armed"], "true") << "the last group's marker";
  EXPECT_EQ(a["fence closed"], "true") << "behind the player";
  EXPECT_EQ(a["cut-scene"], "true");
  EXPECT_EQ(a["complete"], "true");
  EXPECT_EQ(a["unlocked"], "1");
}

TEST(GameConsole, TheFadeFlowOpensTheNextStageEvenWhenAGroupIsBeatenBeforeItsCheckpointIsGone) {
  // Level 5 has three stages. The player enters the first checkpoint, steps out and back in during
  // the fade, and the group that came in is beaten at once, long before the 2 s the checkpoint lingers.
  Script s;
  // The steps after the first entry add up to 0.5 + 0.3 + 1.0 = 1.8 seconds, so the group is
  // destroyed while the checkpoint is still there; longer steps would lose the case under test.
  // Asking for sounds also empties the list, so the last sounds answer starts from just before the
  // first entry.
  s.run("prefs.set Level int 5\nload Level\nset @GameManager GameManager isGame true\n" + destroyWave())
      .ask("fence shut", "active Level5/Fence/Fence1")
      .run("step 1")
      .ask("fence open", "active Level5/Fence/Fence1")
      .run("sounds\n" + ontoFirstCheckpoint + "\nstep 0.5\nset @MeleeCombatInput transform position 0,0,20\nstep 0.3\n" +
           ontoFirstCheckpoint + "\nstep 1.0")
      .ask("group", "active Level5/Enemies/Wave1")
      .ask("gate", "active Level5/Enemies/Wave1/Gate")
      .ask("awake", "get @tag:Enemy#0 EnemyAI_2 enabled")
      .run(destroyWave())
      .ask("wave", "get @GameManager GameManager wave")
      .ask("target", "get @GameManager GameManager target")
      .run("step 3")
      .ask("sounds", "sounds");
  auto a = s.play({"--level-scene-index", "1"});
  EXPECT_EQ(a["fence shut"], "true") << "it sinks";
  EXPECT_EQ(a["fence open"], "false") << "the opened stage's fence sank";
  EXPECT_EQ(a["group"], "true");
  EXPECT_EQ(a["gate"], "true") << "closing the doorway behind the player";
  EXPECT_EQ(a["awake"], "true");
  EXPECT_EQ(a["wave"], "2");
  EXPECT_EQ(a["target"], "Level5/Points/CheckPoint2") << "the reached checkpoint is not offered again";
  const std::string& sounds = a["sounds"];
  std::size_t starts = 0;
  // The player entered the checkpoint twice, so a second waveStart here would mean that the stage
  // was started again by the second entry.
  for (std::size_t at = sounds.find("waveStart"); at != std::string::npos; at = sounds.find("waveStart", at + 1)) {
    ++starts;
  }
  EXPECT_EQ(starts, 1u) << sounds;
}

// The two endings to call, in order, and whether the level must then stand as completed. The names
// are pasted into call commands, so they must be method names of GameManager.
struct EndingOrder {
  const char* first;
  const char* second;
  bool complete;
};

// Both endings are called with no step between them, and the first must win. Level 2 pays 100, so
// a completed level leaves 50 + 100 = 150 in Cash and writes level1, while a failed one leaves the
// 50 and no key.
TEST(GameConsole, ALevelEndsOnceWhicheverEndingComesFirst) {
  for (const EndingOrder& e : {EndingOrder{"LevelFailed", "LevelComplete", false},
                               EndingOrder{"LevelComplete", "LevelFailed", true}}) {
    SCOPED_TRACE(std::string(e.first) + " then " + e.second);
    auto a = play(std::string("prefs.set Level int 2\nprefs.set Cash int 50\nload Level\n"
                              "set @GameManager GameManager isGame true\nstep 2\ncall @GameManager GameManager ") +
                  e.first + "\ncall @GameManager GameManager " + e.second +
                  "\nstep 1\nactive UI/LevelCompletePanel\nactive UI/LevelFailedPanel\nprefs.get Cash int\n"
                  "prefs.has level1\n");
    ASSERT_GE(a.size(), 4u);
    const std::size_t n = a.size();
    EXPECT_EQ(a[n - 4], e.complete ? "true" : "false");
    EXPECT_EQ(a[n - 3], e.complete ? "false" : "true");
    EXPECT_EQ(a[n - 2], e.complete ? "150" : "50");
    EXPECT_EQ(a[n - 1], e.complete ? "true" : "false");
  }
}

TEST(GameConsole, TheSingleArenaCompletesOnceItsEnemiesAreGone) {
  std::string kill;
  // Here a frame runs after each kill, so the destroyed enemy has left the tag search and the next
  // one has become #0. destroyWave counts its index up instead because it kills within one frame.
  for (int i = 0; i < 4; ++i) kill += "destroy @tag:Enemy#0\nframes 1\n";
  auto a = play("prefs.set Level int 1\nload Level\nset @GameManager GameManager isGame true\n" + kill +
                    "frames 2\nactive UI/LevelCompletePanel\nprefs.get Cash int\nframes 10\nprefs.get Cash int\n",
                {"--level-scene-index", "3"});
  ASSERT_GE(a.size(), 3u);
  EXPECT_EQ(a[a.size() - 4], "true");
  EXPECT_EQ(a[a.size() - 3], "200");
  // Ten more frames with no enemies left must not pay the 200 a second time.
  EXPECT_EQ(a.back(), "200") << "once";
}

}  // namespace
}  // namespace wb::e2e
