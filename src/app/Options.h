// The command line of the wavebreaker executable: what it parses and the checks on each value.
// What the options do is main.cpp's and the play runner's (bot/PlayRun.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wb::app {

struct Options {
  bool headless = false;
  std::uint64_t seed = 20261223;
  std::string dataDir;
  std::string contentDir;
  int fps = 60;
  int levelSceneIndex = 1;
  std::optional<std::string> exec;  // a console script, or "-" for standard input
  bool bot = false;
  std::optional<double> screenshotAt;  // --screenshot-at <seconds> <file.png>: real seconds since the start
  std::string screenshotFile;
  int windowWidth = 1280;  // --window <width>x<height>: the window's size at the start
  int windowHeight = 720;
  std::string levels = "1";         // as given: "1-3", "5", "1,4,7"
  std::vector<int> levelList{1};    // the same, in play order
  double seconds = 20;              // how long a headless game without a bot runs
  std::optional<std::string> json;    // the summary and health timeline as JSON
  std::optional<std::string> record;  // the game's inputs, seed and options
  std::optional<std::string> replay;  // a recording to play back instead of the bot
  // The balance report: the bot plays the levels with each seed in each level flow, several games
  // at once, and the table (Markdown) goes to `report`, the chart beside it (.png).
  std::optional<std::string> report;
  std::vector<std::uint64_t> seeds;  // --seeds; none: --seed alone
  int jobs = 4;
};

// The most seeds one report plays.
constexpr std::uint64_t maxSeeds = 1000;

// Parses the arguments; on a mistake returns nullopt with the message in `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
// "1-3" -> 1 2 3; "5" -> 5; "2,4" -> 2 4; every level from 1 to 10. "" when it fits, else why not.
std::string parseLevels(const std::string& text, std::vector<int>& out);
const char* usage();

}  // namespace wb::app
