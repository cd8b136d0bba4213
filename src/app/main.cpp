// The wavebreaker executable: sets up the engine and the game, then runs the console, a game
// played by the bot or from a recording, a plain headless run, or (soon) the windowed game.
// The bot, replays and their summary live in bot/; the console in Console.*.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "Console.h"
#include "GameComponents.h"
#include "Options.h"
#include "PageHooks.h"
#include "WindowedGame.h"
#include "Platform.h"
#include "bot/HeapUse.h"
#include "bot/PlayRun.h"
#include "bot/Recording.h"
#include "bot/Report.h"
#include "animation/Model.h"
#include "audio/AudioClip.h"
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

// A game without a console, bot or window runs the first scene headless for a while and says
// what it did.
int runHeadlessGame(wb::Engine& engine, const wb::app::Options& o) {
  const long frames = long(o.seconds * o.fps);
  for (long i = 0; i < frames && !engine.quitRequested(); ++i) engine.frame(1.0 / o.fps);
  std::printf("ran scene %s headless for %.1f s of game time (%ld frames, seed %llu)\n",
              wb::scenes().activeName().c_str(), engine.clock().time(), frames,
              static_cast<unsigned long long>(o.seed));
  return 0;
}

// The bot's game or a replay: one summary line per level on standard output, the rest on
// standard error. Exit code 0 when every level was noted at its complete or failed screen.
int runPlay(wb::Engine& engine, const wb::app::Options& o, const wb::app::Recording* replay,
            std::vector<wb::app::SavedValue> startValues) {
  wb::app::PlaySettings s;
  s.levels = o.levelList;
  s.levelsText = o.levels;
  s.seed = o.seed;
  s.fps = o.fps;
  s.levelSceneIndex = o.levelSceneIndex;
  s.record = o.record.has_value();
  s.timeline = o.json.has_value();
  s.replay = replay;
  s.startValues = std::move(startValues);
  // The recording and the JSON are written after every level too, so a run killed later keeps
  // the levels it finished.
  auto writeFiles = [&o](const wb::app::PlayOutcome& out) {
    std::vector<std::string> problems;
    if (o.record) {
      if (auto why = out.recording.write(*o.record); !why.empty()) problems.push_back(why);
    }
    if (o.json) {
      wb::app::RunFacts facts{o.seed, o.levelSceneIndex, o.fps, out.frames, out.gameSeconds};
      if (auto why = wb::app::writeJson(*o.json, facts, out.levels); !why.empty()) problems.push_back(why);
    }
    return problems;
  };
  // Each level's line goes out as the level ends, so a watcher (the soak) sees the run as it goes.
  std::size_t printed = 0;
  // The soak watches the game's own live heap beside its resident memory (see HeapUse.h).
  const bool heapReport = std::getenv("WB_HEAP_REPORT") != nullptr;
  auto printNew = [&printed, heapReport](const wb::app::PlayOutcome& soFar) {
    for (; printed < soFar.levels.size(); ++printed) {
      std::printf("%s\n", wb::app::summaryLine(soFar.levels[printed]).c_str());
      if (heapReport) {
        std::fprintf(stderr, "wavebreaker: live heap after level %zu: %zu KiB\n", printed + 1,
                     wb::app::liveHeapBytes() / 1024);
      }
    }
    std::fflush(stdout);
  };
  // A failure to write here is a failure at the end too, and reported there.
  wb::app::PlayOutcome out = wb::app::play(engine, s, [&](const wb::app::PlayOutcome& soFar) {
    printNew(soFar);
    writeFiles(soFar);
  });
  printNew(out);
  for (const auto& p : out.problems) std::fprintf(stderr, "wavebreaker: %s\n", p.c_str());
  std::fprintf(stderr, "wavebreaker: %lld frames, %.1f s of game time in %.1f s (%.1fx)\n",
               static_cast<long long>(out.frames), out.gameSeconds, out.wallSeconds,
               out.wallSeconds > 0 ? out.gameSeconds / out.wallSeconds : 0.0);

  int code = out.problems.empty() ? 0 : 1;
  for (const auto& why : writeFiles(out)) {
    std::fprintf(stderr, "wavebreaker: %s\n", why.c_str());
    code = 2;
  }
  return code;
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
  wb::app::Options o = *options;

  // The balance report plays each of its games in a process of its own.
  if (o.report) {
    wb::app::ReportSettings r;
    std::error_code ec;
    r.program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) r.program = argv[0];
    r.levels = o.levels;
    r.levelList = o.levelList;
    r.seeds = o.seeds.empty() ? std::vector<std::uint64_t>{o.seed} : o.seeds;
    r.fps = o.fps;
    r.jobs = o.jobs;
    r.contentDir = o.contentDir;
    r.file = *o.report;
    return wb::app::runReport(r);
  }

  // A replay runs with the seed and options it was recorded with.
  std::optional<wb::app::Recording> replay;
  if (o.replay) {
    std::string why;
    replay = wb::app::Recording::read(*o.replay, why);
    if (!replay) {
      std::fprintf(stderr, "wavebreaker: %s\n", why.c_str());
      return 2;
    }
    o.seed = replay->seed;
    o.fps = replay->fps;
    o.levelSceneIndex = replay->levelSceneIndex;
    o.levels = replay->levels;
    if (auto bad = wb::app::parseLevels(o.levels, o.levelList); !bad.empty()) {
      std::fprintf(stderr, "wavebreaker: %s: %s\n", o.replay->c_str(), bad.c_str());
      return 2;
    }
  }
  if (!o.contentDir.empty()) wb::AssetLibrary::shared().setRoot(o.contentDir);

  wb::registerPlatformTypes();
  wb::game::registerGameTypes();

  // A window when a person can see one (or offscreen rendering was asked for); the bot and
  // replays run headless at the fixed step.
  const bool windowed = !o.headless && !o.bot && !replay && wb::app::windowAvailable();

  // Without a window nothing is drawn or heard: models keep no meshes, sounds no samples.
  if (!windowed) {
    wb::setModelMeshesKept(false);
    wb::setAudioSamplesKept(false);
  }

  auto engineOwner = std::make_unique<wb::Engine>(o.seed);
  wb::Engine& engine = *engineOwner;
  wb::PlatformOptions platform;
  // Console scripts keep the fixed background-load frames, so a script sees the same game in a window.
  platform.headless = !windowed || o.exec.has_value();
  platform.dataDir = o.dataDir;
  // A replay plays on a scratch store of its own: it never touches a player's saved progress.
  platform.inMemoryPrefs = replay.has_value();
  platform.levelSceneIndex = o.levelSceneIndex;
  platform.frameTime = 1.0 / o.fps;
  wb::installPlatform(engine, platform);

  // The saved values a replay starts from are the recorded game's, so that it ends with its prefs.
  if (replay) wb::app::restoreSavedValues(replay->startValues);
  std::vector<wb::app::SavedValue> startValues = wb::app::currentSavedValues();

  // The game starts in the first scene of the build list.
  wb::scenes().load(0);
  engine.frame(1.0 / o.fps);

  if (windowed) {
    // The windowed game, on the main menu (a console script runs in the window too).
    wb::app::WindowOptions w;
    w.fps = o.fps;
    w.exec = o.exec;
    w.screenshotAt = o.screenshotAt;
    w.screenshotFile = o.screenshotFile;
    w.width = o.windowWidth;
    w.height = o.windowHeight;
    wb::app::offerConsoleToPage(engine, 1.0 / o.fps);
    const int code = wb::app::runWindowed(engine, w);
#ifdef __EMSCRIPTEN__
    // The browser goes on calling frames after main returns, so the engine outlives it.
    if (code == 0) static_cast<void>(engineOwner.release());
#endif
    return code;
  }
  if (o.exec) return runConsole(engine, o);
  if (o.bot || replay) return runPlay(engine, o, replay ? &*replay : nullptr, std::move(startValues));
  return runHeadlessGame(engine, o);
}
