// Advancing the clock by one frame.
#include "core/Clock.h"

#include <algorithm>

namespace wb {

void Clock::beginFrame(double realSeconds) {
  double frame = std::clamp(realSeconds, 0.0, maxFrameTime);
  unscaledDeltaTime_ = frame;
  unscaledTime_ += frame;
  deltaTime_ = frame * timeScale_;
  time_ += deltaTime_;
  physicsOwed_ += deltaTime_;
  ++frameCount_;
}

}  // namespace wb
