// How fast the windowed loop runs. A fight runs at the display's rate; a screen where nothing
// but idle motion plays (the menus, pause, the end screens) runs at its own lower rate and
// sleeps between frames, waking at once for input. Vsync alone cannot be trusted to pace: some
// displays (a virtual X server, a compositor that ignores the swap interval, a hidden window)
// return from every swap at once, and the loop would spin a core drawing frames nobody sees.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

class World;

// Put it on a screen that shows no fight: while any is active and enabled, frames come at most
// `framesPerSecond` a second (the lowest of them wins).
class IdleScreen : public Component {
  WB_TYPE(IdleScreen, Component)
 public:
  float framesPerSecond = 30.f;
  static void describe(Describe<IdleScreen>& d) { d.field("framesPerSecond", &IdleScreen::framesPerSecond); }
};

// The frame rate the loop aims for: the display's (60 when it does not say), or the lowest rate
// of the idle screens shown, never below 1.
double pacedFrameRate(const World& world, double displayRate);

// What the loop does after a frame that took `busySeconds` (its work and its swap).
struct FramePace {
  // Sleep this long regardless of input: the rest of a display refresh the swap did not wait.
  double sleepSeconds = 0;
  // Then wait up to this much longer for the next frame, ending early when input arrives.
  double idleSeconds = 0;
};
// `rate` is the aimed-for rate, `displayRate` the display's. With `vsync` on, a frame whose swap
// took most of a refresh was paced by the display and gets no extra sleep (sleeping on top
// could miss the next refresh).
FramePace paceAfterFrame(double busySeconds, double rate, double displayRate, bool vsync);

}  // namespace wb
