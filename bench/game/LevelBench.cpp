// Whole levels played by the bot from the main menu, headless at 1/60 s: how many seconds of
// game time the machine simulates per second of wall time, for levels 1, 5 and 10 and for all
// ten in a row (with the process's peak memory over the run).
#include <benchmark/benchmark.h>

#include "GameBench.h"
#include "animation/Model.h"
#include "audio/AudioClip.h"
#include "bot/PlayRun.h"
#include "bot/Recording.h"
#include "scenes/SceneDirector.h"

namespace {

void LevelPlayedByTheBot(benchmark::State& state) {
  const int level = int(state.range(0));
  double game = 0, wall = 0, won = 0;
  for (auto _ : state) {
    wb::bench::GameEngine g(1, 7);
    wb::scenes().load(0);
    g.frames(1);
    wb::app::PlaySettings s;
    s.levels = {level};
    s.levelsText = std::to_string(level);
    s.seed = 7;
    s.startValues = wb::app::currentSavedValues();
    wb::app::PlayOutcome out = wb::app::play(g.engine(), s);
    game += out.gameSeconds;
    wall += out.wallSeconds;
    won += !out.levels.empty() && out.levels.back().complete ? 1 : 0;
  }
  const double n = double(state.iterations());
  state.counters["game_s"] = game / n;
  state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
  state.counters["won"] = won / n;
  state.counters["peak_MiB"] = wb::bench::peakResidentMiB();
}
BENCHMARK(LevelPlayedByTheBot)->ArgName("level")->Arg(1)->Arg(5)->Arg(10)->Iterations(2)->Unit(benchmark::kSecond);

void LevelsOneToTenPlayedByTheBot(benchmark::State& state) {
  // As the game runs the bot headless: nothing is drawn or heard, so models keep no meshes and
  // sounds no samples (else the peak counts memory the run never uses).
  wb::setModelMeshesKept(false);
  wb::setAudioSamplesKept(false);
  double game = 0, wall = 0;
  for (auto _ : state) {
    wb::bench::GameEngine g(1, 7);
    wb::scenes().load(0);
    g.frames(1);
    wb::app::PlaySettings s;
    for (int level = 1; level <= 10; ++level) s.levels.push_back(level);
    s.levelsText = "1-10";
    s.seed = 7;
    s.startValues = wb::app::currentSavedValues();
    wb::app::PlayOutcome out = wb::app::play(g.engine(), s);
    game += out.gameSeconds;
    wall += out.wallSeconds;
  }
  state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
  state.counters["peak_MiB"] = wb::bench::peakResidentMiB();
}
BENCHMARK(LevelsOneToTenPlayedByTheBot)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
