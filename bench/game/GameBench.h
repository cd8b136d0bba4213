// What the game benchmarks share: an engine set up as the wavebreaker binary sets it up
// (headless, in-memory prefs), frame stepping, and the process's peak memory. No benchmarks here.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Engine.h"

namespace wb::bench {

class GameEngine {
 public:
  explicit GameEngine(int levelSceneIndex = 1, std::uint64_t seed = Random::defaultSeed);
  ~GameEngine();
  Engine& engine() { return *engine_; }
  void frames(int n);
  static constexpr double frameTime = 1.0 / 60;

 private:
  std::unique_ptr<Engine> engine_;
};

// The most memory the process has held (resident), in MiB.
double peakResidentMiB();

}  // namespace wb::bench
