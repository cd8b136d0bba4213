// The frame loop in the order Engine.h gives.
#include "core/Engine.h"

#include <cassert>

#include "core/Failure.h"

namespace wb {
namespace {
Engine* running = nullptr;
}

void MainThreadQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

void MainThreadQueue::deliver() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  // What a handler posts waits for the next frame, so a chain of events cannot stall one.
  for (auto& work : batch) guarded("a queued event", work);
}

Engine::Engine(std::uint64_t seed) : random_(seed) {
  assert(!running && "one engine at a time");
  running = this;
  world_.useClock(&clock_);
}

Engine::~Engine() {
  // The world goes first (its members' destructors run in reverse order), then the services.
  running = nullptr;
}

Engine& Engine::current() {
  assert(running && "no engine is running");
  return *running;
}

bool Engine::exists() { return running != nullptr; }

void Engine::frame(double realSeconds) {
  // Components, calls, events and routines catch what they throw themselves; these guards
  // are the last line, so that nothing a step lets out ends the game.
  clock_.beginFrame(realSeconds);
  guarded("delivering events", [&] { events_.deliver(); });
  for (EngineModule* m : modules_) guarded("delivering events", [&] { m->deliverEvents(); });
  for (EngineModule* m : modules_) guarded("polling input", [&] { m->pollInput(); });
  guarded("starting components", [&] { world_.startPending(); });
  clock_.physicsSteps([&] {
    guarded("the physics step", [&] {
      world_.physicsStep();
      for (EngineModule* m : modules_) m->physicsStep();
    });
  });
  guarded("the frame update", [&] { world_.frameUpdate(); });
  guarded("the timers", [&] { world_.timers().runDue(); });
  for (EngineModule* m : modules_) guarded("advancing animation and agents", [&] { m->advance(); });
  guarded("the after-frame update", [&] { world_.afterFrameUpdate(); });
  for (EngineModule* m : modules_) guarded("rendering", [&] { m->render(); });
  for (EngineModule* m : modules_) guarded("ending the frame", [&] { m->endFrame(); });
  guarded("destroying objects", [&] { world_.flushDestroys(); });
}

}  // namespace wb
