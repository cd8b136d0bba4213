// The engine: the world, the clock, the random source, the services the pieces provide, and
// the frame, whose order is fixed here for everyone:
//
//   1. queued events are delivered (ad network events, finished background loads), and a
//      scene whose load is done and allowed replaces the old one;
//   2. input is polled;
//   3. components that have not started start;
//   4. physics steps (0.02 s of game time each): every component's physics step, then the
//      physics world's step with its trigger entries and exits;
//   5. frame updates;
//   6. delayed calls that are due, then routines whose wait is over;
//   7. animators advance and fire their events; navigation agents move;
//   8. after-frame updates;
//   9. render (windowed only);
//  10. end of frame: what was destroyed this frame goes.
//
// Game time is the frame's real time clamped to 1/3 s, times the time scale.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Clock.h"
#include "core/Random.h"
#include "core/World.h"

namespace wb {

// A piece of the engine that takes part in the frame. Every hook is optional.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void deliverEvents() {}  // step 1
  virtual void pollInput() {}      // step 2
  virtual void physicsStep() {}    // step 4, after the components' physics step
  virtual void advance() {}        // step 7
  virtual void render() {}         // step 9
  virtual void endFrame() {}       // step 10, before destroys are flushed
};

// Work posted from any thread, run on the main thread at the start of the next frame.
class MainThreadQueue {
 public:
  void post(std::function<void()> work);
  void deliver();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

class Engine {
 public:
  explicit Engine(std::uint64_t seed = Random::defaultSeed);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine. One exists at a time (a test makes its own).
  static Engine& current();
  static bool exists();

  World& world() { return world_; }
  Clock& clock() { return clock_; }
  Random& random() { return random_; }
  MainThreadQueue& events() { return events_; }

  // Services: one object per type, owned by the engine, found by type. A service that is also
  // an EngineModule takes part in the frame, in the order services were added.
  template <class T>
  T& provide(std::unique_ptr<T> service);
  template <class T>
  T* find() const;

  // Runs one frame that lasted `realSeconds`.
  void frame(double realSeconds);

  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  // Services are looked up several times a frame per component (Input::current and friends):
  // by the address of a variable of their own class, not by comparing type names.
  template <class T>
  static const void* serviceKey() {
    static const char key = 0;
    return &key;
  }
  struct Service {
    const void* key;
    std::shared_ptr<void> object;
  };

  Clock clock_;
  Random random_;
  MainThreadQueue events_;
  std::vector<Service> services_;
  std::vector<EngineModule*> modules_;
  World world_;  // last: components may reach services while the world is torn down
  bool quit_ = false;
};

template <class T>
T& Engine::provide(std::unique_ptr<T> service) {
  T& ref = *service;
  if constexpr (std::is_base_of_v<EngineModule, T>) modules_.push_back(&ref);
  services_.push_back({serviceKey<T>(), std::shared_ptr<void>(std::move(service))});
  return ref;
}

template <class T>
T* Engine::find() const {
  for (const Service& s : services_) {
    if (s.key == serviceKey<T>()) return static_cast<T*>(s.object.get());
  }
  return nullptr;
}

// Shortcuts for game code, which always runs inside the current engine.
inline World& world() { return Engine::current().world(); }
inline const Clock& clock() { return Engine::current().clock(); }
inline Random& random() { return Engine::current().random(); }

}  // namespace wb
