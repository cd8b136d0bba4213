// Watching the level scene from outside, as a spectator would: when a level begins, the
// fighters' health as it goes, and what the complete or failed screen shows at the end. It
// changes nothing in the game, so a played game and its replay note the same results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bot/Summary.h"
#include "core/Handle.h"

class GameManager;

namespace wb::app {

class Scorekeeper {
 public:
  // With a timeline, each level's result holds the fighters' health sampled as it went.
  explicit Scorekeeper(bool timeline) : timeline_(timeline) {}
  // After every frame.
  void afterFrame();
  // The run is over: a level still open is noted as it stands (failed, when no screen came).
  void finish();

  const std::vector<LevelResult>& results() const { return results_; }
  // Why levels were noted without an end screen, one line each.
  const std::vector<std::string>& problems() const { return problems_; }

  // How often the health timeline is sampled, in game seconds.
  static constexpr double sampleEvery = 0.5;
  // How long the end screen is watched before its numbers are read (counting texts settle).
  static constexpr double settleFor = 1.5;

 private:
  void begin(GameManager& game);
  void sample(GameManager& game);
  void note(GameManager* game);
  void countFighters(GameManager& game);

  bool timeline_;
  Ref<GameManager> game_;
  std::optional<LevelResult> open_;
  double startedAt_ = 0;
  double nextSample_ = 0;
  bool ended_ = false;
  double endedAt_ = 0;  // unscaled time
  int lastPlayerHealth_ = -1;
  std::vector<HandleId> beaten_;  // enemies seen at 0 health
  bool counted_ = false;          // the layout's enemies have been counted
  std::vector<LevelResult> results_;
  std::vector<std::string> problems_;
};

}  // namespace wb::app
