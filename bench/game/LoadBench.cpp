// Loading the level scene: parsing its file, building its arena's nav mesh, building its
// objects, and the whole load as the game does it (background parse and mesh, activation, first
// frame), with the process's peak memory. Runs in its own program, the whole load first, so
// that the peak is the load's.
#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "GameBench.h"
#include "content/Instantiate.h"
#include "content/SceneFile.h"
#include "navigation/NavGeometry.h"
#include "navigation/NavMesh.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/GameManager.h"

namespace {

// Read and parsed afresh each time: the game's reader shares a file read before while it is unchanged.
std::optional<wb::SceneDefinition> levelScene() {
  std::ifstream in(wb::AssetLibrary::shared().root() + "/scenes/Level.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  wb::ContentErrors errors("content/scenes/Level.json");
  return wb::parseScene("Level", text.str(), errors);
}

// From asking for the scene to the end of its first frame, the level's fighter spawned.
void LevelSceneWholeLoad(benchmark::State& state) {
  wb::bench::GameEngine g;
  int frames = 0;
  for (auto _ : state) {
    wb::scenes().loadInBackground("Level");
    int n = 0;
    while (!GameManager::instance && n < 600) {
      g.engine().frame(wb::bench::GameEngine::frameTime);
      ++n;
    }
    frames = n;
    state.PauseTiming();
    wb::scenes().load(0);
    g.frames(1);
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["peak_MiB"] = wb::bench::peakResidentMiB();
}
BENCHMARK(LevelSceneWholeLoad)->Unit(benchmark::kMillisecond);

void LevelSceneParse(benchmark::State& state) {
  wb::bench::GameEngine g;
  for (auto _ : state) {
    auto scene = levelScene();
    benchmark::DoNotOptimize(scene);
    if (!scene) state.SkipWithError("no level scene");
  }
}
BENCHMARK(LevelSceneParse)->Unit(benchmark::kMillisecond);

// The mesh of the layout that plays: the scene's layouts wait inactive in the file, so the
// first level's arena is built from the live scene once the level has started it.
void LevelSceneNavMesh(benchmark::State& state) {
  wb::bench::GameEngine g;
  wb::prefs().setInt("Level", 1);
  wb::scenes().load("Level");
  g.frames(3);
  auto geometry = wb::collectNavGeometry(wb::world());
  for (auto _ : state) {
    auto mesh = wb::NavMesh::build(geometry);
    benchmark::DoNotOptimize(mesh);
    state.counters["polygons"] = mesh ? mesh->polygonCount() : 0;
    state.counters["tiles"] = mesh ? mesh->tileCount() : 0;
  }
}
BENCHMARK(LevelSceneNavMesh)->Unit(benchmark::kMillisecond);

void LevelSceneSpawn(benchmark::State& state) {
  wb::bench::GameEngine g;
  auto scene = levelScene();
  if (!scene) {
    state.SkipWithError("no level scene");
    return;
  }
  for (auto _ : state) {
    wb::instantiateScene(wb::world(), *scene);
    state.PauseTiming();
    wb::world().clearScene();
    g.frames(1);  // the world lets go of what was cleared at a frame's end
    state.ResumeTiming();
  }
  state.counters["objects"] = double(scene->objects.size());
}
BENCHMARK(LevelSceneSpawn)->Unit(benchmark::kMillisecond);

}  // namespace
