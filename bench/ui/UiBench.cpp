// Layout and hit testing cost for screens of many widgets: hitTest runs once per pointer
// event, elements() once per rendered frame.
#include <benchmark/benchmark.h>

#include "core/Engine.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace {

// `panels` panels of 10 buttons, each with an icon and a label: 3 widgets per button.
void buildScreen(wb::World& world, int panels) {
  for (int p = 0; p < panels; ++p) {
    wb::SceneObject& panel = world.create("panel");
    panel.add<wb::ScreenRect>()->place({0.5f, 0.5f}, {0, 0}, {800, 600});
    panel.add<wb::Image>();
    for (int b = 0; b < 10; ++b) {
      wb::SceneObject& button = world.create("button", &panel);
      button.add<wb::ScreenRect>()->place({0.f, 0.f}, {60.f + 70.f * b, 60.f + 10.f * p}, {64, 64});
      button.add<wb::Button>();
      wb::SceneObject& icon = world.create("icon", &button);
      icon.add<wb::Image>();
      wb::SceneObject& label = world.create("label", &button);
      label.add<wb::Text>()->text = "Play";
    }
  }
}

void HitTest(benchmark::State& state) {
  wb::Engine engine;
  buildScreen(engine.world(), int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(wb::ui::hitTest({300, 300}));
  state.counters["widgets"] = double(state.range(0) * 31);
}
BENCHMARK(HitTest)->Arg(1)->Arg(10)->Arg(40);

void Elements(benchmark::State& state) {
  wb::Engine engine;
  buildScreen(engine.world(), int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(wb::ui::elements());
  state.counters["widgets"] = double(state.range(0) * 31);
}
BENCHMARK(Elements)->Arg(1)->Arg(10)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
