// A bone hierarchy with its rest pose, poses as per-bone local transforms, and the two
// operations every pose goes through: blending two poses and turning one into bone matrices.
// Clips that produce poses are in AnimationClip.h; where skeletons come from is Model.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace wb {

// A bone's place relative to its parent, kept apart (not as a matrix) so that poses blend.
struct BoneTransform {
  glm::vec3 translation{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};

  glm::mat4 matrix() const;
  static BoneTransform fromMatrix(const glm::mat4& m);
};

// `t` of the way from a to b; rotations take the short way round.
BoneTransform mix(const BoneTransform& a, const BoneTransform& b, float t);

struct Bone {
  std::string name;
  int parent = -1;  // always before the bone itself, so one pass from the front poses all
  BoneTransform rest;
};

struct Skeleton {
  std::vector<Bone> bones;

  // The first bone of that name; -1 when there is none.
  int find(std::string_view name) const;
};

// One local transform per bone of a skeleton, in its order.
using Pose = std::vector<BoneTransform>;

Pose restPose(const Skeleton& skeleton);
// The same into `pose`, keeping its memory: what a model posed every frame starts from.
void setRestPose(const Skeleton& skeleton, Pose& pose);
// Moves `pose` `t` of the way towards `other`, bone by bone.
void blendTowards(Pose& pose, const Pose& other, float t);
// Each bone's transform in the model's space (the skeleton's root space), parents first.
void modelMatrices(const Skeleton& skeleton, const Pose& pose, std::vector<glm::mat4>& out);

}  // namespace wb
