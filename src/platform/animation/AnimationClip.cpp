// Sampling keyframe tracks: a binary search for the keys around a time, then interpolation.
#include "animation/AnimationClip.h"

#include <algorithm>

namespace wb {
namespace {

template <class T>
std::size_t keyAfter(const std::vector<Keyframe<T>>& keys, float t) {
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe<T>& k) { return v < k.time; });
  return std::size_t(it - keys.begin());
}

// Where `t` falls between keys i-1 and i, as a fraction.
template <class T>
float between(const std::vector<Keyframe<T>>& keys, std::size_t i, float t) {
  const float span = keys[i].time - keys[i - 1].time;
  return span > 0.f ? std::clamp((t - keys[i - 1].time) / span, 0.f, 1.f) : 1.f;
}

glm::vec3 sampleVec(const std::vector<Keyframe<glm::vec3>>& keys, float t) {
  const std::size_t i = keyAfter(keys, t);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  return glm::mix(keys[i - 1].value, keys[i].value, between(keys, i, t));
}

glm::quat sampleQuat(const std::vector<Keyframe<glm::quat>>& keys, float t) {
  const std::size_t i = keyAfter(keys, t);
  if (i == 0) return keys.front().value;
  if (i == keys.size()) return keys.back().value;
  return glm::normalize(glm::slerp(keys[i - 1].value, keys[i].value, between(keys, i, t)));
}

}  // namespace

std::vector<int> AnimationClip::bind(const Skeleton& skeleton) const {
  std::vector<int> binding;
  binding.reserve(tracks.size());
  for (const BoneTrack& track : tracks) binding.push_back(skeleton.find(track.bone));
  return binding;
}

void AnimationClip::sample(double seconds, std::span<const int> binding, Pose& pose, float weight) const {
  if (weight <= 0.f) return;
  const float t = float(std::clamp(seconds, 0.0, duration));
  for (std::size_t i = 0; i < tracks.size() && i < binding.size(); ++i) {
    const int bone = binding[i];
    if (bone < 0 || std::size_t(bone) >= pose.size()) continue;
    const BoneTrack& track = tracks[i];
    BoneTransform target = pose[std::size_t(bone)];
    if (!track.translation.empty()) target.translation = sampleVec(track.translation, t);
    if (!track.rotation.empty()) target.rotation = sampleQuat(track.rotation, t);
    if (!track.scale.empty()) target.scale = sampleVec(track.scale, t);
    pose[std::size_t(bone)] = weight >= 1.f ? target : mix(pose[std::size_t(bone)], target, weight);
  }
}

}  // namespace wb
