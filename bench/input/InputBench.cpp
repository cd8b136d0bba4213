// The cost of step 2 of the frame: one input poll with the default bindings, a few key and
// stick events, and the game's combat names held through the scripted source.
#include <benchmark/benchmark.h>

#include "core/Engine.h"
#include "input/Input.h"

namespace {

void Poll(benchmark::State& state) {
  wb::Engine engine;
  wb::Input input;
  for (const char* name : {"RB", "RT", "T"}) input.hold(name);
  bool down = false;
  for (auto _ : state) {
    down = !down;
    for (int e = 0; e < state.range(0); ++e) {
      wb::InputEvent k;
      k.kind = wb::InputEvent::Kind::Key;
      k.name = e % 2 ? "D" : "W";
      k.value = down ? 1.f : 0.f;
      input.feed(k);
    }
    input.pollInput();
    benchmark::DoNotOptimize(input.axis("Horizontal"));
  }
  state.counters["events"] = double(state.range(0));
}
BENCHMARK(Poll)->Arg(0)->Arg(4)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
