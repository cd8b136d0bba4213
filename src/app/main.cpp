// The wavebreaker executable: sets up the engine and the game, then runs the console, the
// headless game or (once the window exists) the windowed game.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "Console.h"
#include "GameComponents.h"
#include "Options.h"
#include "Platform.h"
#include "content/AssetLibrary.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "scenes/SceneDirector.h"

namespace {

int runConsole(wb::Engine& engine, const wb::app::Options& o) {
  wb::app::Console console(engine, 1.0 / o.fps);
  if (*o.exec == "-") {
    console.runAll(std::cin, std::cout);
    return 0;
  }
  std::ifstream script(*o.exec);
  if (!script) {
    std::fprintf(stderr, "wavebreaker: cannot read %s\n", o.exec->c_str());
    return 2;
  }
  console.runAll(script, std::cout);
  return 0;
}

// Until the bot and the window exist, a game without a console runs the first scene headless
// for a while and says what it did.
int runHeadlessGame(wb::Engine& engine, const wb::app::Options& o) {
  const long frames = long(o.seconds * o.fps);
  for (long i = 0; i < frames && !engine.quitRequested(); ++i) engine.frame(1.0 / o.fps);
  std::printf("ran scene %s headless for %.1f s of game time (%ld frames, seed %llu)\n",
              wb::scenes().activeName().c_str(), engine.clock().time(), frames,
              static_cast<unsigned long long>(o.seed));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = wb::app::parseOptions(argc, argv, error);
  if (!options) {
    if (!error.empty()) std::fprintf(stderr, "wavebreaker: %s\n", error.c_str());
    std::fputs(wb::app::usage(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  const wb::app::Options& o = *options;
  if (!o.contentDir.empty()) wb::AssetLibrary::shared().setRoot(o.contentDir);

  wb::registerPlatformTypes();
  wb::game::registerGameTypes();

  wb::Engine engine(o.seed);
  wb::PlatformOptions platform;
  platform.headless = true;  // the windowed mode comes with the renderer
  platform.dataDir = o.dataDir;
  platform.levelSceneIndex = o.levelSceneIndex;
  platform.frameTime = 1.0 / o.fps;
  wb::installPlatform(engine, platform);

  // The game starts in the first scene of the build list.
  wb::scenes().load(0);
  engine.frame(1.0 / o.fps);

  if (o.exec) return runConsole(engine, o);
  return runHeadlessGame(engine, o);
}
