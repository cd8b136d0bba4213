// The frame module that advances every animator in the engine's step 7, in creation order,
// by the frame's game time. Playback itself is in Animator.h.
#pragma once

#include <cstdint>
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
  // What was found to advance and to pose, and the world's look-up version then: found again
  // only when a look-up could answer differently.
  std::vector<Ref<Animator>> batch_;
  std::vector<Ref<SkinnedModel>> models_;
  std::uint64_t batchAt_ = ~std::uint64_t(0), modelsAt_ = ~std::uint64_t(0);
};

}  // namespace wb
