// Advancing the clock by one frame.
#include "core/Clock.h"

#include <algorithm>

namespace wb {

void Clock::setTimeScale(double scale) { timeScale_ = scale > 0 ? std::min(scale, maxTimeScale) : 0; }

void Clock::beginFrame(double realSeconds) {
  // NaN is no frame time at all.
  double frame = realSeconds > 0 ? std::min(realSeconds, maxFrameTime) : 0;
  unscaledDeltaTime_ = frame;
  unscaledTime_ += frame;
  deltaTime_ = frame * timeScale_;
  time_ += deltaTime_;
  physicsOwed_ += deltaTime_;
  ++frameCount_;
}

}  // namespace wb
