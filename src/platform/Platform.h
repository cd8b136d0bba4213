// Setting up the whole engine: the classes every piece makes known by name, and the services
// (frame modules) every piece adds to an engine.
#pragma once

#include <cstdint>
#include <string>

namespace wb {

class Engine;

struct PlatformOptions {
  bool headless = true;
  std::string dataDir;          // where the preference store lives; empty: the user's data folder
  bool inMemoryPrefs = false;   // tests
  int levelSceneIndex = 1;      // where the level scene sits in the build list (1, 2 or 3)
  double frameTime = 1.0 / 60;  // headless fixed step
};

// Makes the engine's own component and asset classes known by name. Call once at start-up.
void registerPlatformTypes();
// Adds every piece's services to the engine, in frame order.
void installPlatform(Engine& engine, const PlatformOptions& options);

}  // namespace wb
