// How long one picture of a fight takes: level 1 started, its wave joined by more enemies up to
// twelve fighters, drawn at 1280 x 720 in a hidden window through Mesa, GPU work included. The
// game runs a frame between pictures (untimed) so the figures move as in play. Also the cost of
// gathering the scene and UI alone, the CPU part of a picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "GameComponents.h"
#include "Platform.h"
#include "content/AssetLibrary.h"
#include "content/Template.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "prefs/Prefs.h"
#include "render/DrawList.h"
#include "render/Font.h"
#include "render/RenderModule.h"
#include "render/RenderSetup.h"
#include "render/SceneDraw.h"
#include "render/UiDraw.h"
#include "scenes/SceneDirector.h"
#include "ui/Button.h"

namespace {

// Measures one prepared fight in two ways. main calls startFight once, which builds the engine,
// opens the window and fills the level, and both benchmarks then read that state through the
// global fight. The render benchmark also advances the game between pictures, so the world changes
// during its run, while the gather benchmark reads the world without stepping it. Nothing may
// touch fight before startFight has returned true, since the view can still be null until then.
constexpr int fighters = 12;

struct Fight {
  std::unique_ptr<wb::Engine> engine;
  wb::RenderModule* view = nullptr;

  // Runs n game frames with a fixed step of 1/60 second, so frames(30) is half a second of game
  // time however long the machine takes over it.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0 / 60);
  }
};

// Allocated in startFight and deleted at the end of main, after the benchmarks have finished with
// it.
Fight* fight = nullptr;

// Level 1 after its introduction, with enemies added round the player until twelve fighters stand.
bool startFight(std::string& why) {
  // The last argument 0 leaves a driver already set in the environment in force. This has to run
  // before the window is started.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  wb::log::setEcho(false);
  // The classes are registered before any content loads, because scenes and templates refer to
  // them by name.
  wb::registerPlatformTypes();
  wb::game::registerGameTypes();
  wb::registerRenderTypes();
  fight = new Fight();
  fight->engine = std::make_unique<wb::Engine>(7);
  wb::PlatformOptions platform;
  platform.inMemoryPrefs = true;
  wb::installPlatform(*fight->engine, platform);
  wb::installRender(*fight->engine);
  wb::WindowSettings settings;
  settings.width = 1280;
  settings.height = 720;
  settings.hidden = true;
  // With vsync on, a picture could wait for the display, and the timing would show the refresh
  // interval instead of the drawing work.
  settings.vsync = false;
  fight->view = wb::startWindow(*fight->engine, settings, &why);
  if (!fight->view) return false;
  wb::prefs().setInt("Level", 1);
  wb::scenes().load("Level");
  // The button is looked up only after the engine has run two frames on the requested scene.
  fight->frames(2);
  wb::SceneObject* start = fight->engine->world().find("UI/IntroductionPanel/StartBtn");
  if (!start || !start->get<wb::Button>()) {
    why = "the level has no introduction button";
    return false;
  }
  start->get<wb::Button>()->click();
  fight->frames(60 * 4);

  wb::World& world = fight->engine->world();
  wb::SceneObject* player = world.findWithTag("Player");
  if (!player) {
    why = "no player in the level";
    return false;
  }
  const char* kinds[] = {"templates/enemies/Unarmed", "templates/enemies/Sword", "templates/enemies/Bunt",
                         "templates/enemies/Torch"};
  // The 1 is the player. If the level already has 3 enemies, have starts at 4 and the loop adds 8,
  // two of each kind; with 11 or more enemies it adds none.
  int have = 1 + int(world.countWithTag("Enemy"));
  for (int i = 0; have < fighters; ++i, ++have) {
    auto t = wb::AssetLibrary::shared().get<wb::Template>(kinds[i % 4]);
    if (!t) {
      why = std::string("cannot load ") + kinds[i % 4];
      return false;
    }
    // Steps of 0.6 radians from -1.5, with the distance cycling through 2.5, 2.9 and 3.3. Even the
    // largest possible i, 10, gives 4.5, a span of 6.0 that stays under a full turn, so no two
    // added enemies share a direction.
    const float a = 0.6f * float(i) - 1.5f;
    const glm::vec3 at = player->position() + glm::vec3(std::sin(a), 0, std::cos(a)) * (2.5f + 0.4f * float(i % 3));
    // With glm's right-handed default, quatLookAt points local -Z along the given direction.
    // Passing the direction away from the player therefore turns +Z towards the player.
    wb::spawn(*t, at, glm::quatLookAt(glm::normalize(at - player->position()), glm::vec3(0, 1, 0)));
  }
  fight->frames(30);
  return true;
}

void RenderLevelTwelveFighters(benchmark::State& state) {
  wb::Renderer& r = fight->view->renderer();
  const wb::FrameSize size = fight->view->frameSize();
  for (auto _ : state) {
    state.PauseTiming();
    fight->engine->frame(1.0 / 60);
    // Finishes work still pending from the untimed part before the clock resumes, so that it isn't
    // charged to this picture.
    r.finish();
    state.ResumeTiming();
    r.draw(fight->engine->world(), fight->engine->clock().time(), size);
    // Inside the timed part on purpose: without it the time could end when the commands are
    // queued, before the GPU has carried them out.
    r.finish();
  }
  // Counted after the loop, so it shows fewer than twelve if enemies fell during the run.
  state.counters["fighters"] = double(1 + fight->engine->world().countWithTag("Enemy"));
  state.counters["instances"] = double(r.stats().sceneItems);
  state.counters["ui_vertices"] = double(r.stats().uiVertices);
}
BENCHMARK(RenderLevelTwelveFighters)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void GatherLevelTwelveFighters(benchmark::State& state) {
  // Kept outside the loop, so every pass after the first works with what the earlier ones left in
  // it.
  wb::SceneMemory memory;
  wb::DrawList scene;
  wb::UiDrawList ui;
  const wb::World& world = fight->engine->world();
  for (auto _ : state) {
    // Both lists are emptied but not rebuilt, so the instance count below is that of the last pass
    // alone.
    scene.clear();
    ui.clear();
    wb::gatherScene(world, fight->engine->clock().time(), memory, scene);
    wb::gatherUi(1.f, wb::Font::standard().get(), ui);
    benchmark::DoNotOptimize(scene.solid.data());
  }
  state.counters["instances"] = double(scene.size());
}
BENCHMARK(GatherLevelTwelveFighters)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// Bad arguments end the program before the costly set-up. Benchmarks run in registration order by
// default, so the gather benchmark sees the world as the render benchmark left it.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string why;
  if (!startFight(why)) {
    std::fprintf(stderr, "bench_render: %s\n", why.c_str());
    return 1;
  }
  // WB_BENCH_PICTURE=<file.png> keeps a picture of the fight being measured.
  if (const char* file = std::getenv("WB_BENCH_PICTURE"); file && !fight->view->screenshot(file, &why)) {
    // A failed picture is only reported; the measurements still run.
    std::fprintf(stderr, "bench_render: %s\n", why.c_str());
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete fight;
  return 0;
}
