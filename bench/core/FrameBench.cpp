// The cost of the frame loop itself and of tag searches, at the sizes a busy level reaches.
#include <benchmark/benchmark.h>

#include "core/Describe.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace {

class Idle : public wb::Component {
  WB_TYPE(Idle, wb::Component)
 protected:
  void onFrame() override { benchmark::ClobberMemory(); }
};

// One frame with 10,000 components whose frame update does nothing: the loop's own overhead.
void FrameWithTenThousandComponents(benchmark::State& state) {
  wb::log::setEcho(false);
  wb::Engine engine;
  for (int i = 0; i < 10000; ++i) engine.world().create("o").add<Idle>();
  engine.frame(1.0 / 60);  // starts them
  for (auto _ : state) engine.frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(FrameWithTenThousandComponents)->Unit(benchmark::kMicrosecond);

// Finding the 1,000 objects tagged "Enemy" among 10,000.
void TagSearchThousandAmongTenThousand(benchmark::State& state) {
  wb::log::setEcho(false);
  wb::Engine engine;
  for (int i = 0; i < 10000; ++i) {
    wb::SceneObject& o = engine.world().create("o");
    if (i % 10 == 0) o.setTag("Enemy");
  }
  for (auto _ : state) {
    auto found = engine.world().findAllWithTag("Enemy");
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(TagSearchThousandAmongTenThousand)->Unit(benchmark::kMicrosecond);

}  // namespace
