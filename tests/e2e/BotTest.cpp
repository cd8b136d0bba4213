// The bot seen from outside: it wins the first level in every level-flow variant from a fresh
// start and pays out, a recorded game replays to the same result, a kept recording of levels 1-10
// replays to the byte, the same seed plays the same game, another seed still wins, the sword
// fighters cut for their fixed cost, the balance report plays every flow and sums it up, and a bad
// command line or recording is refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Run.h"

namespace wb::e2e {
namespace {

// The game's own content: these runs play the shipped levels.
RunResult bot(const std::string& dataDir, std::vector<std::string> extra) {
  std::vector<std::string> args{"--headless", "--bot", "--data-dir", dataDir};
  args.insert(args.end(), extra.begin(), extra.end());
  return runGame(args, "");
}

// The saved values a level's end writes, read back by a console run on the same folder.
std::vector<std::string> savedProgress(const std::string& dataDir) {
  RunResult r = runGame({"--headless", "--data-dir", dataDir, "--exec", "-"},
                        "prefs.get Cash int\nprefs.get level0 int\nprefs.get Level int\nprefs.get rate int\n"
                        "prefs.has rateDone\nprefs.get selectedCharacter int\n");
  EXPECT_EQ(r.exitCode, 0);
  return r.lines;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(BotGame, WinsTheFirstLevelInEveryLevelFlowVariantFromAFreshStartAndIsPaid) {
  for (const char* index : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("level scene index ") + index);
    TempFolder data;
    RunResult r = bot(data.path(), {"--levels", "1", "--level-scene-index", index});
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].rfind("level 1: complete, stars ", 0), 0u) << r.lines[0];
    EXPECT_NE(r.lines[0].find(", score 200, "), std::string::npos) << r.lines[0];
    EXPECT_NE(r.lines[0].find(", cash 200, "), std::string::npos) << r.lines[0];
    const auto saved = savedProgress(data.path());
    ASSERT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved[0], "200") << "Cash";
    EXPECT_EQ(saved[1], "1") << "level0";
  }
}

TEST(BotGame, ARecordedGameReplaysToTheSameSummaryAndLeavesThePlayersProgressAlone) {
  TempFolder played, replayed;
  const std::string recording = played.path() + "/game.rec";
  RunResult original = bot(played.path(), {"--levels", "1", "--seed", "11", "--record", recording});
  ASSERT_EQ(original.exitCode, 0);
  ASSERT_EQ(original.lines.size(), 1u);
  EXPECT_EQ(original.lines[0].rfind("level 1: complete", 0), 0u) << original.lines[0];

  // A player's own progress in the folder the replay is pointed at.
  ASSERT_EQ(runGame({"--headless", "--data-dir", replayed.path(), "--exec", "-"}, "prefs.set Cash int 5\n").exitCode, 0);
  const auto before = savedProgress(replayed.path());

  RunResult replay = runGame({"--headless", "--replay", recording, "--data-dir", replayed.path()}, "");
  EXPECT_EQ(replay.exitCode, 0);
  EXPECT_EQ(replay.lines, original.lines);  // the same pay-out: the summary line holds the cash
  EXPECT_EQ(savedProgress(replayed.path()), before);
  EXPECT_EQ(before[0], "5");
}

// A game recorded once and kept: the engine's work on speed must leave it playing the same, to
// the byte. A change of the game's rules refreshes it with scripts/refresh-replay-fixture.
TEST(BotGame, TheKeptRecordingOfLevelsOneToTenReplaysToItsSummaryAndJson) {
  const std::string fixtures = WB_E2E_FIXTURES;
  TempFolder data;
  const std::string json = data.path() + "/replayed.json";
  RunResult replay = runGame({"--headless", "--replay", fixtures + "/levels.rec", "--data-dir", data.path(),
                              "--json", json}, "");
  EXPECT_EQ(replay.exitCode, 0);
  std::string summary;
  for (const auto& line : replay.lines) summary += line + "\n";
  const char* refresh = "; if the game's rules changed on purpose, run scripts/refresh-replay-fixture";
  EXPECT_EQ(summary, fileText(fixtures + "/levels.txt")) << refresh;
  EXPECT_EQ(fileText(json), fileText(fixtures + "/levels.json")) << refresh;
}

TEST(BotGame, TheSameSeedPlaysTheSameGameAndAnotherSeedStillWins) {
  TempFolder first, second, other;
  auto run = [](const TempFolder& data, const char* seed) {
    RunResult r = bot(data.path(), {"--levels", "1", "--level-scene-index", "3", "--seed", seed, "--json",
                                    data.path() + "/game.json"});
    EXPECT_EQ(r.exitCode, 0);
    return r;
  };
  RunResult a = run(first, "5"), b = run(second, "5"), c = run(other, "6");
  ASSERT_EQ(a.lines.size(), 1u);
  EXPECT_EQ(a.lines, b.lines);
  // The health timeline, twice a second of game time, is the game frame by frame as a spectator sees it.
  const std::string json = fileText(first.path() + "/game.json");
  EXPECT_EQ(json, fileText(second.path() + "/game.json"));
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_EQ(c.lines[0].rfind("level 1: complete", 0), 0u) << c.lines[0];

  const auto doc = nlohmann::json::parse(json);
  const auto otherDoc = nlohmann::json::parse(fileText(other.path() + "/game.json"));
  EXPECT_NE(doc["levels"][0]["timeline"], otherDoc["levels"][0]["timeline"]) << "another seed, another fight";
  ASSERT_EQ(doc["levels"].size(), 1u);
  const auto& level = doc["levels"][0];
  EXPECT_EQ(level["summary"], a.lines[0]);
  EXPECT_EQ(level["result"], "complete");
  const auto& timeline = level["timeline"];
  ASSERT_GT(timeline.size(), 10u);
  EXPECT_EQ(timeline[0]["player"], 100);
  // Every enemy of the wave was seen at full health and beaten.
  std::map<std::string, int> lowest;
  for (const auto& sample : timeline) {
    for (const auto& [name, health] : sample["enemies"].items()) {
      lowest.try_emplace(name, 100);
      lowest[name] = std::min(lowest[name], health.get<int>());
    }
  }
  ASSERT_FALSE(lowest.empty());
  for (const auto& [name, health] : lowest) EXPECT_EQ(health, 0) << name;
}

// Level 7 opens with a sword fighter: its cuts show in the health timeline as drops of 20. The
// seed is one whose game has a long blade fight (with some the bot's guard lets one cut through).
TEST(BotGame, TheBladeWarriorsOfLevelSevenCutThePlayerForTwenty) {
  TempFolder data;
  RunResult r = bot(data.path(), {"--levels", "7", "--seed", "1", "--json", data.path() + "/game.json"});
  ASSERT_EQ(r.exitCode, 0);
  const auto doc = nlohmann::json::parse(fileText(data.path() + "/game.json"));
  ASSERT_EQ(doc["levels"].size(), 1u);
  int cuts = 0;
  int previous = 100;
  for (const auto& sample : doc["levels"][0]["timeline"]) {
    const int health = sample["player"].get<int>();
    cuts += previous - health == 20;
    previous = health;
  }
  EXPECT_GE(cuts, 2);
}

TEST(BotGame, TheBalanceReportPlaysEachSeedInEveryFlowAndSumsThemUpInATableAndAChart) {
  TempFolder data;
  const std::string table = data.path() + "/report/balance.md";
  RunResult r = runGame({"--headless", "--bot", "--levels", "1", "--seeds", "3-4", "--report", table}, "");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), 6u) << "one line per game: three flows, two seeds";
  const char* prefixes[] = {"flow 1 seed 3 level 1: ", "flow 1 seed 4 level 1: ", "flow 2 seed 3 level 1: ",
                            "flow 2 seed 4 level 1: ", "flow 3 seed 3 level 1: ", "flow 3 seed 4 level 1: "};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(r.lines[i].rfind(prefixes[i], 0), 0u) << r.lines[i];
  // The same game as the bot alone plays with that seed and flow.
  TempFolder alone;
  RunResult one = bot(alone.path(), {"--levels", "1", "--seed", "4", "--level-scene-index", "2"});
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_EQ(r.lines[3], "flow 2 seed 4 " + one.lines[0]);

  const std::string md = fileText(table);
  for (const char* heading : {"## scene index 1", "## scene index 2", "## scene index 3"}) {
    EXPECT_NE(md.find(heading), std::string::npos) << md;
  }
  EXPECT_NE(md.find("](balance.png)"), std::string::npos) << "the chart beside it";
  // Level 1 has three enemies in two groups; the single arena fights the first group's one only.
  // Both stage flows beat all three, the last knocked out by the super move in the fade flow.
  std::size_t allBeaten = 0;
  for (std::size_t at = md.find("| 3.0 / 3.0 |"); at != std::string::npos; at = md.find("| 3.0 / 3.0 |", at + 1)) {
    ++allBeaten;
  }
  EXPECT_EQ(allBeaten, 2u) << md;
  EXPECT_NE(md.find("| 1.0 / 1.0 |"), std::string::npos) << md;
  EXPECT_TRUE(std::filesystem::exists(data.path() + "/report/balance.png"));
  EXPECT_GT(std::filesystem::file_size(data.path() + "/report/balance.png"), 1000u);
}

TEST(BotGame, RefusesABadCommandLineOrRecordingWithTheReason) {
  TempFolder data;
  const std::string garbled = data.path() + "/garbled.rec";
  std::ofstream(garbled) << "wavebreaker recording 1\nseed 3\nevent twelve Hold\n";
  const std::string cut = data.path() + "/cut.rec";
  std::ofstream(cut) << "wavebreaker recording 1\nseed 3\nfps 60\n";
  // Crafted numbers: each would have overflowed, run forever or ended without a word.
  auto recording = [&](const std::string& name, const std::string& body) {
    const std::string path = data.path() + "/" + name;
    std::ofstream(path) << "wavebreaker recording 1\nseed 3\nfps 60\n" << body;
    return path;
  };
  const std::string endless = recording("endless.rec", "end 9223372036854775807\n");
  const std::string backwards = recording("backwards.rec", "end -5\n");
  const std::string lowLevel = recording("level.rec", "action 5 level -2147483648\nend 10\n");
  const std::string nanEvent = recording("nan.rec", "event 3 Hold \"Fire1\" nan 0 0 0 0 0\nend 10\n");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--bot", "--levels", "0"}, "--levels needs level numbers from 1 to 10"},
      {{"--bot", "--levels", "3-1"}, "--levels needs level numbers from 1 to 10"},
      {{"--bot", "--levels", "2,11"}, "--levels needs level numbers from 1 to 10"},
      {{"--record", "a.rec", "--replay", "b.rec"}, "cannot be used together"},
      {{"--replay", data.path() + "/missing.rec"}, "cannot read"},
      {{"--replay", garbled}, "garbled.rec:3: expected a frame and an event kind"},
      {{"--replay", cut}, "no end line"},
      {{"--replay", endless}, "endless.rec:4: expected the last frame, from 0 to a day of frames"},
      {{"--replay", backwards}, "backwards.rec:4: expected the last frame"},
      {{"--replay", lowLevel}, "level.rec:4: expected a level number from 1 to 10"},
      {{"--replay", nanEvent}, "nan.rec:4: expected finite numbers in an event"},
      {{"--seconds", "nan"}, "--seconds needs a number of seconds above 0"},
      {{"--seconds", "1e300"}, "--seconds needs a number of seconds above 0"},
      {{"--content", data.path() + "/nowhere"}, "--content needs a folder of content"},
      {{"--exec", data.path()}, "--exec needs a script file or -"},
      {{"--bot", "--seeds", "5-2", "--report", "r.md"}, "--seeds needs a seed or a range"},
      {{"--bot", "--seeds", "1-20000", "--report", "r.md"}, "--seeds needs a seed or a range"},
      {{"--bot", "--seeds", "1-3"}, "--seeds goes with --report"},
      {{"--seeds", "1-3", "--report", "r.md"}, "--report plays the bot's games itself"},
      {{"--bot", "--report", "r.md", "--json", "x.json"}, "--report plays the bot's games itself"},
      {{"--bot", "--report", "r.md", "--jobs", "0"}, "--jobs needs a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<std::string> args{"--headless", "--data-dir", data.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = runGame(args, "", /*withErrors=*/true);
    EXPECT_EQ(r.exitCode, 2);
    std::string all;
    for (const auto& l : r.lines) all += l + "\n";
    EXPECT_NE(all.find(c.says), std::string::npos) << all;
  }
}

}  // namespace
}  // namespace wb::e2e
