// The console seen from outside: one answer line per command, values printed as documented,
// prefs kept between runs, and a damaged store moved aside without stopping the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Run.h"

namespace wb::e2e {
namespace {

// Each call is a whole run of the game, so what carries over from one call to the next is what
// lies in dataDir. The exit code is checked with EXPECT because gtest's fatal ASSERT macros cannot
// be used in a function that returns a value.
std::vector<std::string> console(const std::string& script, const std::string& dataDir,
                                 std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--headless", "--content", WB_E2E_CONTENT, "--data-dir", dataDir, "--exec", "-"};
  args.insert(args.end(), extra.begin(), extra.end());
  RunResult r = runGame(args, script);
  EXPECT_EQ(r.exitCode, 0);
  return r.lines;
}

// The script is a raw string, so the backslashes in the prefs.set line reach the game as typed,
// and prefs.get prints the value escaped the same way, which keeps it on one line. The comment,
// the blank line and the scene after quit add no answer, which leaves 25.
TEST(Console, AnswersEveryCommandWithOneLine) {
  TempFolder data;
  auto lines = console(R"(scene
# comments and blank lines get no answer

load Level
scene
count-tag Enemy
count-tag died
get @tag:Enemy#1 transform position
get Grunt transform rotation
active UI/GamePlayPanel
active UI/GamePlayPanel true
active UI/GamePlayPanel/Pause
timescale
timescale 0
timescale
step 0.5
frames 3
destroy @tag:Enemy#0
frames 1
count-tag Enemy
get Nobody transform position
get @tag:Enemy#5 transform position
load Nowhere
fly away
prefs.set text string two\nlines \\ here
prefs.get text string
quit
scene
)", data.path());
  const std::vector<std::string> expected{
      "MainMenu 0", "ok", "Level 1", "2", "1", "3,0,4", "0,90,0", "false", "ok", "true", "1", "ok", "0",
      "ok", "ok", "ok", "ok", "1",
      "error: no object Nobody", "error: no active object tagged Enemy #5", "error: no scene Nowhere",
      "error: unknown command fly", "ok", "two\\nlines \\\\ here", "ok"};
  EXPECT_EQ(lines, expected);
}

TEST(Console, TheLevelSceneCanSitAtAnotherIndex) {
  TempFolder data;
  auto lines = console("load 3\nscene\nload 2\nscene\n", data.path(), {"--level-scene-index", "3"});
  EXPECT_EQ(lines, (std::vector<std::string>{"ok", "Level 3", "ok", "Empty2 2"}));
}

// Both runs get the same folder, which lives until the test ends. An int key that was never
// written reads as 0 rather than an error, so prefs.has is what tells it from a stored 0.
TEST(Console, PrefsWrittenInOneRunAreReadInTheNext) {
  TempFolder data;
  console("prefs.set Cash int 1500\nprefs.set Sensitivity float 0.5\nprefs.set Name string Kai\n", data.path());
  auto lines = console("prefs.get Cash int\nprefs.get Sensitivity float\nprefs.get Name string\nprefs.has Cash\n"
                       "prefs.has Missing\nprefs.get Missing int\n", data.path());
  EXPECT_EQ(lines, (std::vector<std::string>{"1500", "0.5", "Kai", "true", "false", "0"}));
}

TEST(Console, AGarbageStoreIsKeptAsideAndTheGameStillAnswers) {
  TempFolder data;
  console("prefs.set Cash int 7\n", data.path());
  const std::string store = data.path() + "/prefs.sqlite";
  { std::ofstream(store, std::ios::trunc) << "this is not a database, just words written over it"; }
  // The stream above is a temporary, closed at the end of its statement, so the text is on disk
  // before this run starts. The 7 went with the old file, so the first read gives 0.
  auto lines = console("prefs.get Cash int\nlog\nprefs.set Cash int 9\nprefs.get Cash int\n", data.path());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "0");
  EXPECT_NE(lines[1].find("moved it to"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[3], "9");
  std::ifstream aside(store + ".unreadable-1");
  std::string kept((std::istreambuf_iterator<char>(aside)), {});
  EXPECT_EQ(kept, "this is not a database, just words written over it");
}

// Numbers the game cannot use are refused with a reason, and the game answers the next command.
TEST(Console, RefusesNumbersItCannotUseAndStaysUp) {
  // Several values sit just past a limit: 18446744073709551616 is 2 to the power 64, one more than
  // an unsigned 64-bit number holds, and 2147483648 is one more than the largest int. 1e300 fits a
  // double but not a float.
  const std::pair<const char*, const char*> cases[] = {
      {"timescale 1e9", "error: timescale takes a number from 0 to 100"},
      {"timescale nan", "error: timescale takes a number from 0 to 100"},
      {"frames 18446744073709551616", "error: frames takes at most 1000000"},
      {"frames 1000001", "error: frames takes at most 1000000"},
      {"frames -5", "error: frames needs a whole number"},
      {"step 1e300", "error: step takes at most 16666.7 seconds"},
      {"step nan", "error: step needs seconds"},
      {"prefs.set Cash int 2147483648", "error: expected an integer from -2147483648 to 2147483647"},
      {"prefs.set Sensitivity float 1e300", "error: expected a number within the range of a float"},
      {"set Grunt transform position 1e300,0,0", "error: expected x,y,z"},
  };
  TempFolder data;
  std::string script = "load Level\n";
  std::vector<std::string> expected{"ok"};
  for (const auto& [command, answer] : cases) {
    // The scene query shows that the level is still loaded after the refusal. Each case thus adds
    // two answers, and ten cases give 1 + 20 + 3 = 24 in all.
    script += std::string(command) + "\nscene\n";
    expected.push_back(answer);
    expected.push_back("Level 1");
  }
  // 100 is the upper limit itself and is accepted. The missing Cash key shows that the refused
  // prefs.set stored nothing.
  script += "timescale 100\nstep 1\nprefs.has Cash\n";
  expected.insert(expected.end(), {"ok", "ok", "false"});
  EXPECT_EQ(console(script, data.path()), expected);
}

TEST(Console, BadOptionsAreRefusedWithAMessage) {
  // This calls runGame directly because console() expects exit code 0.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--fps", "zero"},
                                              std::vector<std::string>{"--level-scene-index", "4"},
                                              std::vector<std::string>{"--what"}}) {
    EXPECT_EQ(runGame(args, "").exitCode, 2) << args[0];
  }
}

}  // namespace
}  // namespace wb::e2e
