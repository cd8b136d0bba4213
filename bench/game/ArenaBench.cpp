// The cost of one frame of the level logic (logic, physics, crowd) while 1, 12, 50, 200 or 1,000
// enemies fight the player in one arena: median and 99th percentile of the frame's wall time,
// in microseconds. 12 is a busy level's crowd.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "GameBench.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "input/Input.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/GameManager.h"
#include "ui/Button.h"

namespace {

using wb::SceneObject;

// The first level's arena in the single-arena variant, the fight started through its button,
// the fence gone and the player unhurt by design (DontApplyDemage), so that the crowd stays
// the same size while it is timed; the first wave copied until `count` enemies stand there.
bool setUpFight(wb::bench::GameEngine& g, int count) {
  wb::prefs().setInt("Level", 1);
  wb::scenes().load("Level");
  g.frames(3);
  GameManager* game = GameManager::instance.get();
  if (!game || !game->introductionPanel || !game->player) return false;
  if (SceneObject* start = game->introductionPanel->find("StartBtn")) {
    if (auto* b = start->get<wb::Button>()) b->click();
  }
  for (int i = 0; i < 600 && !(game->gamePlayPanel && game->gamePlayPanel->activeSelf()); ++i) g.frames(1);
  game->DontApplyDemage = true;
  if (SceneObject* layout = game->levelObject.get()) {
    if (SceneObject* fence = layout->find("Fence")) fence->setActive(false);
  }
  SceneObject* original = wb::world().findWithTag("Enemy");
  if (!original) return false;
  SceneObject* group = original->parent();
  const glm::vec3 player = game->player->position();

  // A grid over the arena's floor, nearest the player first, clear of the pillars.
  std::vector<glm::vec3> spots;
  for (float x = -6.f; x <= 6.f; x += 0.75f) {
    for (float z = -11.f; z <= 35.f; z += 0.75f) {
      glm::vec3 p(x, 0.f, z);
      if (glm::length(p - player) < 1.5f) continue;
      if (std::abs(std::abs(x) - 5.5f) < 1.f && (std::abs(z - 8.f) < 1.f || std::abs(z - 18.f) < 1.f)) continue;
      spots.push_back(p);
    }
  }
  std::stable_sort(spots.begin(), spots.end(),
                   [&](glm::vec3 a, glm::vec3 b) { return glm::length(a - player) < glm::length(b - player); });
  int have = int(wb::world().countWithTag("Enemy"));
  for (std::size_t i = 0; have < count && i < spots.size(); ++i, ++have) {
    wb::world().spawn(*original, spots[i], original->rotation(), group);
  }
  for (SceneObject* e : wb::world().findAllWithTag("Enemy")) {
    if (auto* brain = e->get<EnemyAI_2>()) brain->setEnabled(true);
  }
  g.frames(60);
  return int(wb::world().countWithTag("Enemy")) >= count;
}

void ArenaFrame(benchmark::State& state) {
  const int count = int(state.range(0));
  wb::bench::GameEngine g(3, 7);
  if (!setUpFight(g, count)) {
    state.SkipWithError("the arena could not be set up with that many enemies");
    return;
  }
  wb::Input* input = wb::Input::current();
  std::vector<double> micros;
  std::int64_t frame = 0;
  for (auto _ : state) {
    // The player throws a punch twice a second, as the fight goes on.
    if (input && ++frame % 30 == 0) input->pressOnce("Mouse0");
    const auto t0 = std::chrono::steady_clock::now();
    g.engine().frame(wb::bench::GameEngine::frameTime);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))]; };
  state.counters["enemies"] = double(wb::world().countWithTag("Enemy"));
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["peak_MiB"] = wb::bench::peakResidentMiB();
}
BENCHMARK(ArenaFrame)->ArgName("enemies")->Arg(1)->Arg(12)->Arg(50)->Arg(200)->Arg(1000)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
