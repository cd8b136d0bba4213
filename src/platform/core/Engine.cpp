// The frame loop in the order Engine.h gives.
#include "core/Engine.h"

#include <cassert>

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
  for (auto& work : batch) work();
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
  clock_.beginFrame(realSeconds);
  events_.deliver();
  for (EngineModule* m : modules_) m->deliverEvents();
  for (EngineModule* m : modules_) m->pollInput();
  world_.startPending();
  clock_.physicsSteps([&] {
    world_.physicsStep();
    for (EngineModule* m : modules_) m->physicsStep();
  });
  world_.frameUpdate();
  world_.timers().runDue();
  for (EngineModule* m : modules_) m->advance();
  world_.afterFrameUpdate();
  for (EngineModule* m : modules_) m->render();
  for (EngineModule* m : modules_) m->endFrame();
  world_.flushDestroys();
}

}  // namespace wb
