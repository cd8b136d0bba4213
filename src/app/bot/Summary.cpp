// Formatting results: the one-line summary and the JSON document. The JSON library stays here.
#include "bot/Summary.h"

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

namespace wb::app {

// Turns level results into text for people and for programs. summaryLine makes one line per level,
// and writeJson stores that same line beside the separate fields, so the two agree. The report
// reads this JSON back by key, so renaming a key here means changing its reader too.
std::string summaryLine(const LevelResult& r) {
  char clock[16];
  // A negative clock is shown as 0:00, while the JSON keeps the raw number. 65 seconds prints as
  // "1:05".
  const int left = r.timeLeft < 0 ? 0 : r.timeLeft;
  std::snprintf(clock, sizeof clock, "%d:%02d", left / 60, left % 60);
  return "level " + std::to_string(r.level) + ": " + (r.complete ? "complete" : "failed") + ", stars " +
         std::to_string(r.stars) + ", score " + std::to_string(r.score) + ", time bonus " +
         std::to_string(r.timeBonus) + ", total " + std::to_string(r.total) + ", cash " + std::to_string(r.cash) +
         ", time left " + clock;
}

std::string writeJson(const std::string& path, const RunFacts& facts, const std::vector<LevelResult>& results) {
  // Made an array explicitly, so a run without results writes [] and not null; the report's reader
  // rejects anything but an array.
  nlohmann::json levels = nlohmann::json::array();
  for (const LevelResult& r : results) {
    nlohmann::json timeline = nlohmann::json::array();
    for (const HealthSample& s : r.timeline) {
      // Likewise an explicit object, so a sample without enemies is written as {}.
      nlohmann::json enemies = nlohmann::json::object();
      for (const auto& [name, health] : s.enemies) enemies[name] = health;
      timeline.push_back({{"time", s.time}, {"player", s.player}, {"enemies", enemies}});
    }
    levels.push_back({{"level", r.level},
                      {"result", r.complete ? "complete" : "failed"},
                      {"stars", r.stars},
                      {"score", r.score},
                      {"timeBonus", r.timeBonus},
                      {"total", r.total},
                      {"cash", r.cash},
                      {"timeLeft", r.timeLeft},
                      {"gameSeconds", r.gameSeconds},
                      {"enemiesDefeated", r.enemiesDefeated},
                      {"enemiesInLevel", r.enemiesInLevel},
                      {"healthLost", r.healthLost},
                      {"summary", summaryLine(r)},
                      {"timeline", timeline}});
  }
  nlohmann::json doc = {{"seed", facts.seed},
                        {"levelSceneIndex", facts.levelSceneIndex},
                        {"fps", facts.fps},
                        {"frames", facts.frames},
                        {"gameSeconds", facts.gameSeconds},
                        {"levels", levels}};
  // Opening empties an existing file, so repeated calls with one path leave the latest results
  // only.
  std::ofstream out(path);
  if (!out) return "cannot write " + path;
  out << doc.dump(2) << '\n';
  // A full disk may show only when the buffer is written out, so the stream is flushed before its
  // state decides the return value.
  out.flush();
  return out ? "" : "cannot write " + path;
}

}  // namespace wb::app
