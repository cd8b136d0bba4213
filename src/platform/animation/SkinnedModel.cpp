// Posing a model and carrying its anchors along. Anchors are matched to bones by name once per
// model, and again when one of them has gone.
#include "animation/SkinnedModel.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "animation/Animator.h"
#include "core/Log.h"
#include "core/SceneObject.h"

namespace wb {
namespace {

// Places anchors by their parent's frame, inverted once for all the anchors below one parent
// (mostly the fighter itself) where setPosition and setRotation would invert it for each. It is
// inverted again once the parent has changed: reading its matrix and turn here makes any later
// change of it or above it count in its pose version.
class ParentFrame {
 public:
  void place(SceneObject& o, glm::vec3 world, glm::quat turn) {
    SceneObject* parent = o.parent();
    if (!parent) {
      o.setPosition(world);
      o.setRotation(turn);
      return;
    }
    if (parent != of_ || parent->poseVersion() != version_) {
      inverse_ = glm::inverse(parent->worldMatrix());
      inverseTurn_ = glm::inverse(parent->rotation());
      of_ = parent;
      version_ = parent->poseVersion();
    }
    o.setLocalPosition(glm::vec3(inverse_ * glm::vec4(world, 1.f)));
    o.setLocalRotation(inverseTurn_ * glm::normalize(turn));
  }

 private:
  const SceneObject* of_ = nullptr;
  std::uint64_t version_ = 0;
  glm::mat4 inverse_{1.f};
  glm::quat inverseTurn_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace

void SkinnedModel::findAnchors() {
  anchors_.clear();
  anchorsFor_ = model.get();
  if (!model) return;
  for (BoneAnchor* a : object().getAllInChildren<BoneAnchor>(true)) {
    const int bone = model->skeleton.find(a->bone);
    if (bone < 0) {
      log::once("BoneAnchor on " + a->object().path() + ": the model " + model->id() + " has no bone \"" + a->bone + "\"");
      continue;
    }
    anchors_.push_back({Ref<BoneAnchor>(a), bone});
  }
}

glm::mat4 SkinnedModel::modelToWorld() const {
  return glm::scale(object().worldMatrix(), glm::vec3(scale));
}

glm::vec3 SkinnedModel::bonePoint(int bone, glm::vec3 local) const {
  settle();
  if (bone < 0 || std::size_t(bone) >= bones_.size()) return object().position();
  return glm::vec3(modelToWorld() * bones_[std::size_t(bone)] * glm::vec4(local, 1.f));
}

glm::vec3 SkinnedModel::restPlace(const BoneAnchor& anchor) const {
  const int bone = model ? model->skeleton.find(anchor.bone) : -1;
  if (bone < 0) return object().position();
  if (restFor_ != model.get()) {
    modelMatrices(model->skeleton, restPose(model->skeleton), restBones_);
    restFor_ = model.get();
  }
  return glm::vec3(modelToWorld() * restBones_[std::size_t(bone)] * glm::vec4(anchor.offset, 1.f));
}

void SkinnedModel::refresh() {
  bool lost = !model || anchorsFor_ != model.get();
  for (const Anchor& a : anchors_) lost = lost || !a.anchor;
  // What is owed lands before the anchors are matched again or the model goes.
  if (lost) settle();
  if (!model) {
    bones_.clear();
    return;
  }
  if (lost) findAnchors();

  owed_.model = model;
  const Animator* animator = object().get<Animator>();
  owed_.animated = animator != nullptr;
  if (animator) animator->poseRecipe(model->skeleton, owed_.recipe);
  // Anchors right below the object are placed by its frame as it is now, so the placement can
  // wait; one below another anchor is placed by that one's new place, which cannot.
  bool later = true;
  if (!anchors_.empty()) {
    owed_.toWorld = modelToWorld();
    owed_.turn = object().rotation();
    // Inverted only if placed: most refreshes are never looked at.
    owed_.parentFrame = object().worldMatrix();
    owed_.parentTurn = object().rotation();
    for (Anchor& a : anchors_) {
      a.offset = a.anchor->offset;
      later = later && a.anchor->object().parent() == &object();
    }
  }
  owed_.owed = true;
  if (!later) {
    settle();
    return;
  }
  for (const Anchor& a : anchors_) a.anchor->object().owePlacement(*this, *this);
}

void SkinnedModel::settle() const {
  if (!owed_.owed) return;
  owed_.owed = false;
  for (const Anchor& a : anchors_) {
    if (a.anchor) a.anchor->object().placementMade();
  }
  const Skeleton& skeleton = owed_.model->skeleton;
  if (owed_.animated) {
    Animator::pose(owed_.recipe, skeleton, pose_);
  } else {
    setRestPose(skeleton, pose_);
  }
  modelMatrices(skeleton, pose_, bones_);
  ParentFrame frame;
  const glm::mat4 parentInverse = glm::inverse(owed_.parentFrame);
  const glm::quat parentInverseTurn = glm::inverse(owed_.parentTurn);
  for (const Anchor& a : anchors_) {
    BoneAnchor* anchor = a.anchor.get();
    if (!anchor) continue;
    const glm::mat4& bone = bones_[std::size_t(a.bone)];
    const glm::vec3 world(owed_.toWorld * bone * glm::vec4(a.offset, 1.f));
    const glm::quat turn = owed_.turn * glm::normalize(glm::quat_cast(glm::mat3(bone)));
    SceneObject& o = anchor->object();
    if (o.parent() == &object()) {
      o.setLocalPosition(glm::vec3(parentInverse * glm::vec4(world, 1.f)));
      o.setLocalRotation(parentInverseTurn * glm::normalize(turn));
    } else {
      frame.place(o, world, turn);
    }
  }
}

}  // namespace wb
