// How long mixing one device buffer takes for a number of voices (the device thread's budget
// is the buffer's length: 1024 frames at 48 kHz, about 21 ms), and one frame of voice upkeep.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/Mixer.h"
#include "core/Engine.h"

namespace {

void MixOneBuffer(benchmark::State& state) {
  wb::ToneRecipe t;
  t.length = 2.f;
  auto clip = wb::AudioClip::tone("tone", t);
  wb::Mixer mixer;
  for (int v = 0; v < state.range(0); ++v) mixer.start(std::uint64_t(v + 1), clip, 0.3f, 0.3f, true);
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    mixer.mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = double(state.range(0));
}
BENCHMARK(MixOneBuffer)->Arg(1)->Arg(8)->Arg(32)->Arg(128);

// A fight's worth of overlapping one-shots, each on its own temporary source, advanced a frame.
void AdvanceVoices(benchmark::State& state) {
  wb::Engine engine;
  auto& sys = engine.provide(std::make_unique<wb::AudioSystem>(false));
  wb::ToneRecipe t;
  t.length = 1000.f;
  auto clip = wb::AudioClip::tone("long", t);
  for (int v = 0; v < state.range(0); ++v) {
    wb::SceneObject& o = engine.world().create("sound");
    auto* s = o.add<wb::AudioSource>();
    s->clip = clip;
    s->spatial = 1.f;
    s->play();
  }
  for (auto _ : state) sys.advance();
  state.counters["voices"] = double(state.range(0));
}
BENCHMARK(AdvanceVoices)->Arg(8)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
