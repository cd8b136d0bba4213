// Sampling keyframe tracks: a binary search for the keys around a time, then interpolation.
#include "animation/AnimationClip.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace wb {
namespace {

// Samples clips into poses and keeps equal bone tracks in memory once. bind() turns bone names
// into indexes, and sample() and translationAt() pair that binding with the tracks by position, so
// it must come from the same clip. keyAfter() finds the next key for a time and between() the
// fraction to blend by. shareTrack() hashes a new track and hands back an equal one from the pool
// if a clip still holds it.
template <class T>
std::size_t keyAfter(const std::vector<Keyframe<T>>& keys, float t) {
  // Keys must be in rising time order. With keys at 0, 1 and 2, t = 1 returns index 2, because a
  // key at exactly `t` counts as passed.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe<T>& k) { return v < k.time; });
  return std::size_t(it - keys.begin());
}

// Where `t` falls between keys i-1 and i, as a fraction.
template <class T>
float between(const std::vector<Keyframe<T>>& keys, std::size_t i, float t) {
  const float span = keys[i].time - keys[i - 1].time;
  // Keys at 1 and 3 with t = 1.5 give 0.25. Two keys at the same time would divide by zero, so the
  // later one is taken whole.
  return span > 0.f ? std::clamp((t - keys[i - 1].time) / span, 0.f, 1.f) : 1.f;
}

// Needs at least one key, which callers check. Before the first key and after the last, the end
// value holds.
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
  // Normalised again so that rounding does not leave a rotation of other than unit length.
  return glm::normalize(glm::slerp(keys[i - 1].value, keys[i].value, between(keys, i, t)));
}

// Keyframes are plain floats without padding, so equal keys are equal bytes.
static_assert(sizeof(Keyframe<glm::vec3>) == 4 * sizeof(float) && sizeof(Keyframe<glm::quat>) == 5 * sizeof(float));

template <class T>
bool sameKeys(const std::vector<Keyframe<T>>& a, const std::vector<Keyframe<T>>& b) {
  // The empty test keeps memcmp away from the null pointer that data() may return. Bits are
  // compared, so 0 and -0 differ and such tracks are just not shared.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Keyframe<T>)) == 0);
}

bool sameTrack(const BoneTrack& a, const BoneTrack& b) {
  return a.bone == b.bone && sameKeys(a.translation, b.translation) && sameKeys(a.rotation, b.rotation) &&
         sameKeys(a.scale, b.scale);
}

template <class T>
void hashKeys(std::size_t& h, const std::vector<Keyframe<T>>& keys) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(keys.data());
  for (std::size_t i = 0; i < keys.size() * sizeof(Keyframe<T>); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  // The count separates the lists, so that a key in translation and the same key in scale tend to
  // hash differently.
  h = (h ^ keys.size()) * 1099511628211ull;
}

std::size_t hashTrack(const BoneTrack& t) {
  std::size_t h = std::hash<std::string>{}(t.bone);
  hashKeys(h, t.translation);
  hashKeys(h, t.rotation);
  hashKeys(h, t.scale);
  return h;
}

// Weak, so that a track goes when the last clip holding it does; models load on background
// threads too.
struct TrackPool {
  std::mutex mutex;
  std::unordered_multimap<std::size_t, std::weak_ptr<const BoneTrack>> tracks;
};

TrackPool& trackPool() {
  static TrackPool pool;
  return pool;
}

}  // namespace

std::shared_ptr<const BoneTrack> shareTrack(BoneTrack track) {
  // Spare capacity is dropped because a shared track may be held for a long time.
  track.translation.shrink_to_fit();
  track.rotation.shrink_to_fit();
  track.scale.shrink_to_fit();
  // Hashed before the lock is taken, so other loading threads wait only for the search.
  const std::size_t h = hashTrack(track);
  TrackPool& pool = trackPool();
  std::lock_guard lock(pool.mutex);
  auto [first, last] = pool.tracks.equal_range(h);
  for (auto it = first; it != last;) {
    // lock() also keeps the track alive during the comparison, even if its last clip goes on
    // another thread.
    std::shared_ptr<const BoneTrack> kept = it->second.lock();
    // Dead entries are cleared only when a search with the same hash passes them.
    if (!kept) {
      it = pool.tracks.erase(it);
      continue;
    }
    // Different tracks can share a hash, so the keys themselves decide.
    if (sameTrack(*kept, track)) return kept;
    ++it;
  }
  auto made = std::make_shared<const BoneTrack>(std::move(track));
  pool.tracks.emplace(h, made);
  return made;
}

std::vector<int> AnimationClip::bind(const Skeleton& skeleton) const {
  std::vector<int> binding;
  binding.reserve(tracks.size());
  for (const auto& track : tracks) binding.push_back(skeleton.find(track->bone));
  return binding;
}

void AnimationClip::sample(double seconds, std::span<const int> binding, Pose& pose, float weight) const {
  if (weight <= 0.f) return;
  // Times outside the clip hold its ends and do not loop: in a 2-second clip, 2.5 samples at 2.
  const float t = float(std::clamp(seconds, 0.0, duration));
  for (std::size_t i = 0; i < tracks.size() && i < binding.size(); ++i) {
    const int bone = binding[i];
    // Tracks whose bone has no place in this pose are skipped.
    if (bone < 0 || std::size_t(bone) >= pose.size()) continue;
    const BoneTrack& track = *tracks[i];
    // Starts from the current pose, so a channel without keys keeps its value through the blend.
    BoneTransform target = pose[std::size_t(bone)];
    if (!track.translation.empty()) target.translation = sampleVec(track.translation, t);
    if (!track.rotation.empty()) target.rotation = sampleQuat(track.rotation, t);
    if (!track.scale.empty()) target.scale = sampleVec(track.scale, t);
    // A weight of 0.25 moves the bone a quarter of the way from what the pose already holds, so
    // the order in which clips are sampled matters.
    pose[std::size_t(bone)] = weight >= 1.f ? target : mix(pose[std::size_t(bone)], target, weight);
  }
}

bool AnimationClip::translationAt(double seconds, std::span<const int> binding, int bone, glm::vec3& out) const {
  for (std::size_t i = 0; i < tracks.size() && i < binding.size(); ++i) {
    // A track without translation keys does not end the search. When none fits, the result is
    // false and `out` is untouched.
    if (binding[i] != bone || tracks[i]->translation.empty()) continue;
    out = sampleVec(tracks[i]->translation, float(std::clamp(seconds, 0.0, duration)));
    return true;
  }
  return false;
}

}  // namespace wb
