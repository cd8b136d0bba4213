// Timed routines: C++20 coroutines that wait in game time or for the next frame.
// A component starts one with startRoutine; its first step runs inside that call.
//
//   wb::Routine Blink(wb::Ref<wb::SceneObject> target) {
//     target->setActive(false);
//     co_await wb::seconds(0.5);
//     if (target) target->setActive(true);   // the target may be gone by now
//   }
//
// Keep references to other objects as Ref, never as raw pointers or references: a routine
// resumes frames later, when what it acts on may have been destroyed.
#pragma once

#include <exception>
#include <utility>

// libc++ 13 (the browser toolchain's) keeps coroutines in the technical-specification header.
#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace wb {

class Routine {
 public:
  enum class Wait { None, Seconds, NextFrame };

  struct promise_type {
    Wait wait = Wait::None;
    double seconds = 0;
    bool failed = false;
    std::exception_ptr failure;  // what ended it, when it failed

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Suspended at first, so that the scheduler owns the routine before its first step runs.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
      failed = true;
      failure = std::current_exception();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct WaitSeconds {
  double duration;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::Seconds;
    h.promise().seconds = duration;
  }
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::NextFrame; }
  void await_resume() const noexcept {}
};

// Waits `duration` seconds of game time (at least until the next frame).
inline WaitSeconds seconds(double duration) { return {duration}; }
// Waits until the next frame's routine step.
inline WaitNextFrame nextFrame() { return {}; }

}  // namespace wb
