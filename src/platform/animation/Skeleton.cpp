// Pose arithmetic: local transforms to matrices, blends, and the pass down the hierarchy.
#include "animation/Skeleton.h"

// matrix_decompose lives among GLM's extensions, which must be asked for.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

namespace wb {

glm::mat4 BoneTransform::matrix() const {
  glm::mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(translation, 1.f);
  return m;
}

BoneTransform BoneTransform::fromMatrix(const glm::mat4& m) {
  BoneTransform t;
  glm::vec3 skew;
  glm::vec4 perspective;
  glm::decompose(m, t.scale, t.rotation, t.translation, skew, perspective);
  t.rotation = glm::normalize(t.rotation);
  return t;
}

BoneTransform mix(const BoneTransform& a, const BoneTransform& b, float t) {
  BoneTransform out;
  out.translation = glm::mix(a.translation, b.translation, t);
  out.scale = glm::mix(a.scale, b.scale, t);
  // Normalised lerp: for the small angles between blended poses it is as good as a slerp and
  // far cheaper, which counts at a thousand fighters.
  glm::quat to = glm::dot(a.rotation, b.rotation) < 0.f ? -b.rotation : b.rotation;
  out.rotation = glm::normalize(a.rotation * (1.f - t) + to * t);
  return out;
}

int Skeleton::find(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == name) return int(i);
  }
  return -1;
}

Pose restPose(const Skeleton& skeleton) {
  Pose pose;
  setRestPose(skeleton, pose);
  return pose;
}

void setRestPose(const Skeleton& skeleton, Pose& pose) {
  pose.resize(skeleton.bones.size());
  for (std::size_t i = 0; i < pose.size(); ++i) pose[i] = skeleton.bones[i].rest;
}

void blendTowards(Pose& pose, const Pose& other, float t) {
  if (t <= 0.f) return;
  if (t >= 1.f) {
    pose = other;
    return;
  }
  for (std::size_t i = 0; i < pose.size() && i < other.size(); ++i) pose[i] = mix(pose[i], other[i], t);
}

void modelMatrices(const Skeleton& skeleton, const Pose& pose, std::vector<glm::mat4>& out) {
  out.resize(skeleton.bones.size());
  for (std::size_t i = 0; i < skeleton.bones.size(); ++i) {
    const glm::mat4 local = i < pose.size() ? pose[i].matrix() : skeleton.bones[i].rest.matrix();
    const int parent = skeleton.bones[i].parent;
    out[i] = parent >= 0 ? out[std::size_t(parent)] * local : local;
  }
}

}  // namespace wb
