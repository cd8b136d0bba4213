// The frame module that advances every animator in the engine's step 7, in creation order,
// by the frame's game time. Playback itself is in Animator.h.
#pragma once

#include <vector>

#include "core/Engine.h"
#include "core/Handle.h"

namespace wb {

class Animator;
class SkinnedModel;

class AnimationSystem : public EngineModule {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}

  // Advances the animators of active objects whose component is enabled. One destroyed or
  // disabled by another's event handler during the step is skipped; one created there waits
  // for the next frame. Then poses every enabled SkinnedModel.
  void advance() override;

 private:
  Engine& engine_;
  std::vector<Ref<Animator>> batch_;  // kept between frames to save the allocation
  std::vector<Ref<SkinnedModel>> models_;
};

}  // namespace wb
