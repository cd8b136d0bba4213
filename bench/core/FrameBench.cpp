// The cost of the frame loop itself, of switched-off components, of a crowd of simple enemy
// brains, and of tag searches, at the sizes a busy level reaches and beyond. The engine is set
// up with every piece's services, headless, as the game runs it; a frame's work is timed from a
// marker that updates first to a controller that updates last. scripts/bench --peer runs the
// same workloads in another engine (bench/peer/workloads.gd) and compares.
#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <chrono>
#include <vector>

#include "Platform.h"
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

// The turn rule's board: once a frame, before the brains (it is created first), it takes the
// enemies from one tag search and counts who is attacking. The brains read that count, a frame
// old as the game's brains read each other.
class TurnBoard : public wb::Component {
  WB_TYPE(TurnBoard, wb::Component)
 public:
  int attackers = 0;

 protected:
  void onFrame() override;
};

// A simple enemy brain: one tag search for the player, the distance to it, the turn rule's
// flags from the board, and a step towards the player when out of reach.
class Brain : public wb::Component {
  WB_TYPE(Brain, wb::Component)
 public:
  wb::Ref<TurnBoard> board;
  bool attacking = false;

 protected:
  void onFrame() override {
    wb::SceneObject* player = world().findWithTag("Player");
    if (!player) return;
    const glm::vec3 me = object().position();
    const glm::vec3 to = player->position() - me;
    const float distance = glm::length(to);
    if (distance <= 1.2f) {
      TurnBoard* b = board.get();
      attacking = attacking || (b && b->attackers == 0);
    } else {
      attacking = false;
      object().setPosition(me + to / distance * float(2.0 * wb::clock().deltaTime()));
    }
  }
};

void TurnBoard::onFrame() {
  int n = 0;
  for (wb::SceneObject* e : world().findAllWithTag("Enemy")) {
    if (auto* brain = e->get<Brain>(); brain && brain->attacking) ++n;
  }
  attackers = n;
}

using Clock = std::chrono::steady_clock;
Clock::time_point frameStart, frameEnd;

class Marker : public wb::Component {
  WB_TYPE(Marker, wb::Component)
 protected:
  void onFrame() override { frameStart = Clock::now(); }
};

class Controller : public wb::Component {
  WB_TYPE(Controller, wb::Component)
 protected:
  void onFrame() override { frameEnd = Clock::now(); }
};

// An engine as the game sets it up, headless, prefs in memory, with the marker made first.
// Call closeFrame once the workload is made, so the controller comes last.
struct BenchEngine {
  BenchEngine() {
    static const bool registered = [] {
      wb::registerPlatformTypes();
      return true;
    }();
    (void)registered;
    wb::log::setEcho(false);
    wb::PlatformOptions options;
    options.headless = true;
    options.inMemoryPrefs = true;
    wb::installPlatform(engine, options);
    engine.world().create("Marker").add<Marker>();
  }
  void closeFrame() {
    engine.world().create("Controller").add<Controller>();
    frame();  // everything starts
  }
  void frame() { engine.frame(1.0 / 60); }
  // One timed frame: the marker-to-controller time is the iteration's time.
  void timedFrame(benchmark::State& state) {
    frame();
    state.SetIterationTime(std::chrono::duration<double>(frameEnd - frameStart).count());
  }
  wb::Engine engine;
};

// One frame with N components whose frame update does nothing: the loop's own overhead.
void EmptyUpdate(benchmark::State& state) {
  BenchEngine b;
  for (int i = 0; i < state.range(0); ++i) b.engine.world().create("o").add<Idle>();
  b.closeFrame();
  for (auto _ : state) b.timedFrame(state);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EmptyUpdate)->ArgName("components")->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole frame of the same engine, its services included, with 10,000 such components.
void EmptyUpdateWholeFrame(benchmark::State& state) {
  BenchEngine b;
  for (int i = 0; i < 10000; ++i) b.engine.world().create("o").add<Idle>();
  b.closeFrame();
  for (auto _ : state) b.frame();
}
BENCHMARK(EmptyUpdateWholeFrame)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 such components, half switched off and half on inactive objects.
void SwitchedOffUpdate(benchmark::State& state) {
  BenchEngine b;
  std::vector<Idle*> all;
  for (int i = 0; i < 10000; ++i) all.push_back(b.engine.world().create("o").add<Idle>());
  b.closeFrame();  // they have all started
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i % 2) all[i]->setEnabled(false);
    else all[i]->object().setActive(false);
  }
  b.frame();
  for (auto _ : state) b.timedFrame(state);
}
BENCHMARK(SwitchedOffUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One frame of N brains spread around the player on a ring, half of them in reach.
void EnemyBrains(benchmark::State& state) {
  BenchEngine b;
  wb::World& w = b.engine.world();
  TurnBoard* board = w.create("Board").add<TurnBoard>();
  w.create("Player").setTag("Player");
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    wb::SceneObject& e = w.create("Enemy");
    e.setTag("Enemy");
    const float angle = 6.2831853f * float(i) / float(n);
    const float radius = i % 2 ? 1.f : 40.f;  // far ones walk in all the time it is timed
    e.setPosition({radius * glm::cos(angle), 0.f, radius * glm::sin(angle)});
    e.add<Brain>()->board = board;
  }
  b.closeFrame();
  for (auto _ : state) b.timedFrame(state);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(EnemyBrains)->ArgName("brains")->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
