// A model shown on an object and posed by the object's Animator, and the objects below it that
// follow one of its bones (BoneAnchor: the fists, feet and weapon holder of a fighter). Posed in
// every run, headless too, so that what reads a limb's place reads where the clip put it.
// Drawing the model is the renderer's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "animation/Animator.h"
#include "animation/Model.h"
#include "core/Describe.h"
#include "core/Handle.h"
#include "core/SceneObject.h"

namespace wb {

class BoneAnchor : public Component {
  WB_TYPE(BoneAnchor, Component)
 public:
  std::string bone;        // a bone of the model on the object above
  glm::vec3 offset{0.f};   // in the bone's frame, in the model's units

  static void describe(Describe<BoneAnchor>& d) { d.field("bone", &BoneAnchor::bone).field("offset", &BoneAnchor::offset); }
};

class SkinnedModel : public Component, private SceneObject::Placer {
  WB_TYPE(SkinnedModel, Component)
 public:
  std::shared_ptr<Model> model;
  float scale = 1;  // the model's size on the object (a model is made for one height)

  static void describe(Describe<SkinnedModel>& d) {
    d.field("model", &SkinnedModel::model).field("scale", &SkinnedModel::scale);
  }

  // Poses the model from the object's Animator (the rest pose without one) and moves every
  // anchor below the object onto its bone. The animation system calls it after the animators
  // advance, and the Animator just before it fires events, so a handler reads this frame's limbs.
  // What the pose depends on is read here; the pose itself is made when the bones or an anchor's
  // place are first read (headless, an enemy's fists mostly when they strike).
  void refresh();

  // The bones' matrices in the model's space as last posed; empty before the first pose.
  const std::vector<glm::mat4>& boneMatrices() const {
    settle();
    return bones_;
  }
  // From the model's space to the world's: the object's place and the scale.
  glm::mat4 modelToWorld() const;
  // The world position of a point in a bone's frame; the object's position for an unknown bone.
  glm::vec3 bonePoint(int bone, glm::vec3 local = glm::vec3(0.f)) const;
  // Where an anchor below the object would be with the model at its rest pose and the object
  // where it is now: what a camera framed for the fighter standing still aims at.
  glm::vec3 restPlace(const BoneAnchor& anchor) const;

 protected:
  void onBegin() override { refresh(); }
  void onDisabled() override { settle(); }
  void onDestroy() override { settle(); }

 private:
  struct Anchor {
    Ref<BoneAnchor> anchor;
    int bone = -1;
    glm::vec3 offset{0.f};  // as refresh read it
  };
  void findAnchors();
  // Makes the pose refresh read the makings of, and places the anchors, if that is still owed.
  void settle() const;
  void place() override { settle(); }

  // What refresh read: the model and animation, and the frames the anchors are placed by.
  struct Owed {
    bool owed = false;
    std::shared_ptr<Model> model;
    bool animated = false;
    PoseRecipe recipe;
    glm::mat4 toWorld{1.f};
    glm::quat turn{1.f, 0.f, 0.f, 0.f};
    glm::mat4 parentFrame{1.f};  // the object's, which anchors right below it are placed by
    glm::quat parentTurn{1.f, 0.f, 0.f, 0.f};
  };
  mutable Owed owed_;
  mutable Pose pose_;
  mutable std::vector<glm::mat4> bones_;
  mutable std::vector<Anchor> anchors_;
  const Model* anchorsFor_ = nullptr;  // the model the anchors were matched against
  mutable std::vector<glm::mat4> restBones_;  // the rest pose's bone matrices, for restPlace
  mutable const Model* restFor_ = nullptr;
};

}  // namespace wb
