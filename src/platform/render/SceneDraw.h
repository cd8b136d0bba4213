// Gathering the 3D scene into a draw list: every active object's look (SceneLooks.h), models as
// their SkinnedModel posed them, effects as bursts over their lifetime, ground shadows, bodies
// between their physics steps. It reads the world and never changes it; the little it remembers
// between frames (when an effect was first seen) is its own.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Handle.h"
#include "render/DrawList.h"

namespace wb {

class SceneObject;
class World;

// What the gatherer remembers of objects from one frame to the next.
class SceneMemory {
 public:
  struct Seen {
    double firstSeen = 0;
    float lifetime = 1;
    std::int64_t lastFrame = 0;
  };
  // The record of an object, made the first time it is asked for.
  Seen& of(HandleId object, double now, float lifetime);
  // Forgets objects not seen since `frame`.
  void forgetBefore(std::int64_t frame);
  std::int64_t frame = 0;
  // Objects left out of the picture with everything under them (a test's picture of what one
  // fighter hides of another); empty in the game.
  std::vector<HandleId> leftOut;
  bool leavesOut(const SceneObject& o) const;

 private:
  std::unordered_map<HandleId, Seen> seen_;
};

// Adds everything the world's active objects show, at game time `time`. A simulated body, and
// everything below it, is drawn `betweenSteps` of the way from where its latest physics step
// took it from to where it took it (1: where it is), so that motion is smooth at any frame rate;
// a body moved by hand since is drawn where it is.
void gatherScene(const World& world, double time, SceneMemory& memory, DrawList& out, float betweenSteps = 1.f);

}  // namespace wb
