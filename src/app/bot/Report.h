// The balance report: the bot plays the chosen levels once per seed in each of the three level
// flows, each game in a process of its own (several at once), and the results are summed up per
// level and flow as a Markdown table with a PNG chart beside it. Playing one game is PlayRun's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bot/Summary.h"

namespace wb::app {

struct ReportSettings {
  std::string program;  // the wavebreaker executable that plays each game
  std::string levels = "1";
  std::vector<int> levelList{1};
  std::vector<std::uint64_t> seeds;
  std::vector<int> flows{1, 2, 3};  // level scene indices
  int fps = 60;
  int jobs = 4;
  std::string contentDir;
  std::string file;  // the table; the chart goes beside it with the extension .png
};

// One game's levels.
struct ReportGame {
  int flow = 1;
  std::uint64_t seed = 0;
  std::vector<LevelResult> levels;
  std::string problem;  // why the game gave no results
};

// Plays every game, printing "flow <i> seed <s> <summary line>" per level as the games finish in
// order; writes the table and the chart. 0 when every game gave its results and both were written.
int runReport(const ReportSettings& settings);

// The Markdown table of `games` (exposed for tests).
std::string reportTable(const ReportSettings& settings, const std::vector<ReportGame>& games);

// Where the chart of the table `file` goes: the same name with .png.
std::string chartPathFor(const std::string& file);

}  // namespace wb::app
