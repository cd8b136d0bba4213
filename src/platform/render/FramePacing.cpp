#include "render/FramePacing.h"

#include <algorithm>
#include <cmath>

#include "core/World.h"

namespace wb {

double pacedFrameRate(const World& world, double displayRate) {
  double rate = std::isfinite(displayRate) && displayRate >= 1 ? displayRate : 60.0;
  for (const IdleScreen* idle : world.findAll<IdleScreen>()) {
    if (!idle->isActiveAndEnabled() || idle->object().destroyed()) continue;
    const double fps = double(idle->framesPerSecond);
    if (std::isfinite(fps)) rate = std::min(rate, std::max(1.0, fps));
  }
  return rate;
}

FramePace paceAfterFrame(double busySeconds, double rate, double displayRate, bool vsync) {
  FramePace p;
  const double refresh = 1.0 / (displayRate >= 1 ? displayRate : 60.0);
  const double budget = 1.0 / std::max(1.0, rate);
  busySeconds = std::max(0.0, busySeconds);
  // A swap that waited for the display took most of a refresh; one that returned at once did not.
  const bool displayPaced = vsync && busySeconds >= 0.8 * refresh;
  if (!displayPaced) p.sleepSeconds = std::max(0.0, std::min(refresh, budget) - busySeconds);
  p.idleSeconds = std::max(0.0, budget - std::max(busySeconds + p.sleepSeconds, refresh));
  // With the display pacing, the next swap waits for a refresh anyway: leave room for it, or
  // the frame would slip a whole refresh.
  if (displayPaced && p.idleSeconds > 0) p.idleSeconds = std::max(0.0, p.idleSeconds - 0.5 * refresh);
  return p;
}

}  // namespace wb
