// Start-up: from nothing to the end of the main menu's first frame, as the binary starts (the
// classes made known by name, the engine and its services, the menu scene loaded, one frame).
// Its own program, so that the first run pays for everything a real start pays for.
#include <benchmark/benchmark.h>

#include <chrono>

#include "GameBench.h"
#include "scenes/SceneDirector.h"

namespace {

void StartUpToFirstFrame(benchmark::State& state) {
  double first = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    wb::bench::GameEngine g(1, 7);
    wb::scenes().load(0);
    g.frames(1);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (first == 0) first = ms;
    state.SetIterationTime(ms / 1000);  // tearing down is not part of starting
  }
  state.counters["first_start_ms"] = first;
}
BENCHMARK(StartUpToFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
