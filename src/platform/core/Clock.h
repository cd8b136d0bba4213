// Game time, real time and the time scale. The Engine advances it once a frame; everything
// else only reads it, so that a test can step time by hand.
#pragma once

#include <algorithm>
#include <cstdint>

namespace wb {

class Clock {
 public:
  static constexpr double physicsStep = 0.02;        // game seconds per physics step
  static constexpr double maxFrameTime = 1.0 / 3.0;  // a long stall counts as this much
  // Fast-forward at most this much: a frame's physics steps stay bounded.
  static constexpr double maxTimeScale = 100;
  // A frame runs at most this many physics steps; time owed beyond them is dropped, so a slow
  // or fast-forwarded frame never runs away (a normal frame owes one, a stalled one 17).
  static constexpr int maxPhysicsSteps = 64;

  // Game time since the engine started, in seconds (stands still at time scale 0).
  double time() const { return time_; }
  // This frame's game time; inside a physics step, the physics step.
  double deltaTime() const { return inPhysicsStep_ ? physicsStep : deltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double timeScale() const { return timeScale_; }
  // Clamped to 0 .. maxTimeScale; NaN reads as 0.
  void setTimeScale(double scale);
  std::int64_t frameCount() const { return frameCount_; }
  // How far game time has gone past the latest physics step, in steps (0 up to 1): drawing puts
  // bodies that far between their last two steps.
  double betweenSteps() const { return std::clamp(physicsOwed_ / physicsStep, 0.0, 1.0); }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  // Starts a frame that lasted `realSeconds`.
  void beginFrame(double realSeconds);
  // Runs the physics steps that this frame's game time owes; `step` is called once per step.
  template <class F>
  void physicsSteps(F&& step);

 private:
  double time_ = 0;
  double deltaTime_ = 0;
  double unscaledTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double timeScale_ = 1;
  double physicsOwed_ = 0;
  std::int64_t frameCount_ = 0;
  bool inPhysicsStep_ = false;
};

template <class F>
void Clock::physicsSteps(F&& step) {
  // A small tolerance keeps 0.02 s frames from skipping a step to rounding.
  physicsOwed_ = std::min(physicsOwed_, maxPhysicsSteps * physicsStep);
  while (physicsOwed_ >= physicsStep - 1e-9) {
    physicsOwed_ -= physicsStep;
    inPhysicsStep_ = true;
    step();
    inPhysicsStep_ = false;
  }
}

}  // namespace wb
