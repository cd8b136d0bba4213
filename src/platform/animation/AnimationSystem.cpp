// Advancing the animators once a frame. Handles, not pointers, carry the list through the step,
// because an event handler may destroy any animator, its own included.
#include "animation/AnimationSystem.h"

#include "animation/Animator.h"
#include "animation/SkinnedModel.h"
#include "core/Engine.h"
#include "core/World.h"

namespace wb {

void AnimationSystem::advance() {
  const double dt = engine_.clock().deltaTime();
  const World& world = engine_.world();
  if (batchAt_ != world.lookupVersion()) {
    batch_.clear();
    for (Animator* a : world.findAll<Animator>()) batch_.emplace_back(a);
    batchAt_ = world.lookupVersion();
  }
  for (const Ref<Animator>& ref : batch_) {
    Animator* a = ref.get();
    if (!a || !a->isActiveAndEnabled()) continue;
    a->advance(dt);
  }
  // Then every model takes the pose its animator ended the frame in, and its anchors follow.
  if (modelsAt_ != world.lookupVersion()) {
    models_.clear();
    for (SkinnedModel* m : world.findAll<SkinnedModel>()) models_.emplace_back(m);
    modelsAt_ = world.lookupVersion();
  }
  for (const Ref<SkinnedModel>& ref : models_) {
    SkinnedModel* m = ref.get();
    if (m && m->isActiveAndEnabled()) m->refresh();
  }
}

}  // namespace wb
