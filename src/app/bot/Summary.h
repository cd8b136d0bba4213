// What a played level came to, as the complete or failed screen showed it, with the fighters'
// health over time; its summary line and the JSON file. Noting it is PlayRun's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wb::app {

struct HealthSample {
  double time = 0;  // game seconds since the level scene began
  int player = 0;
  std::vector<std::pair<std::string, int>> enemies;  // enemies in the fight (beaten ones at 0), by path
};

struct LevelResult {
  int level = 0;  // the chosen level ("Level" when the scene began)
  bool complete = false;
  int stars = 0;
  int score = 0;
  int timeBonus = 0;
  int total = 0;
  int cash = 0;      // "Cash" after the level
  int timeLeft = 0;  // seconds on the level clock
  double gameSeconds = 0;  // from the scene's first frame to the end screen
  int enemiesDefeated = 0;  // enemies seen beaten
  int enemiesInLevel = 0;   // enemies the flow fights in this layout: every group's, or the first's alone
  int healthLost = 0;       // the player's health taken away, summed over the level
  std::vector<HealthSample> timeline;
};

// "level 1: complete, stars 3, score 200, time bonus 242, total 442, cash 200, time left 2:01"
std::string summaryLine(const LevelResult& r);

struct RunFacts {
  std::uint64_t seed = 0;
  int levelSceneIndex = 1;
  int fps = 60;
  std::int64_t frames = 0;
  double gameSeconds = 0;
};

// Writes the results (summary fields, the summary line and the timeline); "" or why not.
std::string writeJson(const std::string& path, const RunFacts& facts, const std::vector<LevelResult>& results);

}  // namespace wb::app
