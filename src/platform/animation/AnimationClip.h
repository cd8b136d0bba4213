// A keyframed clip: per-bone tracks of translation, rotation and scale keys, sampled into a
// pose. Clips are bound to a skeleton by bone name once, then sampled by index every frame.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "animation/Skeleton.h"

namespace wb {

template <class T>
struct Keyframe {
  float time = 0;  // seconds from the clip's start
  T value;
};

struct BoneTrack {
  std::string bone;
  // Each list is sorted by time; an empty one leaves that part of the bone as it was.
  std::vector<Keyframe<glm::vec3>> translation;
  std::vector<Keyframe<glm::quat>> rotation;
  std::vector<Keyframe<glm::vec3>> scale;
};

// The one copy in memory of a track with these keys for this bone: clips of many files (the
// same hit or death in every fighter's set) hold the same keys, and a track that is equal bit
// for bit to one already made is shared instead of kept again.
std::shared_ptr<const BoneTrack> shareTrack(BoneTrack track);

class AnimationClip {
 public:
  std::string name;
  double duration = 0;  // seconds
  // Shared and never changed once made: see shareTrack.
  std::vector<std::shared_ptr<const BoneTrack>> tracks;

  // For each track, the skeleton's bone it drives, or -1 for a bone the skeleton lacks (a
  // clip made for a richer rig still plays on a simpler one).
  std::vector<int> bind(const Skeleton& skeleton) const;

  // Writes the clip's bones at `seconds` (clamped to the clip) into `pose`, moving each bone
  // `weight` of the way there; bones without a track keep what `pose` held. Keys are
  // interpolated linearly, rotations along the sphere.
  void sample(double seconds, std::span<const int> binding, Pose& pose, float weight = 1.f) const;

  // Where the clip puts one bone's origin (its translation keys) at `seconds`, clamped to the clip;
  // false when no track of the clip moves that bone, and `out` is left alone.
  bool translationAt(double seconds, std::span<const int> binding, int bone, glm::vec3& out) const;
};

}  // namespace wb
