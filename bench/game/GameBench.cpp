// Setting up the engine and the game the way main.cpp does, for the benchmarks.
#include "GameBench.h"

#include <fstream>
#include <string>

#include "GameComponents.h"
#include "Platform.h"
#include "core/Log.h"

namespace wb::bench {

GameEngine::GameEngine(int levelSceneIndex, std::uint64_t seed) {
  static const bool registered = [] {
    registerPlatformTypes();
    game::registerGameTypes();
    return true;
  }();
  (void)registered;
  // Content remarks would be printed once per load, between the figures.
  log::setEcho(false);
  engine_ = std::make_unique<Engine>(seed);
  PlatformOptions options;
  options.headless = true;
  options.inMemoryPrefs = true;
  options.levelSceneIndex = levelSceneIndex;
  options.frameTime = frameTime;
  installPlatform(*engine_, options);
}

GameEngine::~GameEngine() = default;

void GameEngine::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->frame(frameTime);
}

double peakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

}  // namespace wb::bench
