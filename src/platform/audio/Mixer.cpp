// Mixing voices. Voices are removed only by the main thread (stop), so a clip's memory is never
// freed on the device's thread; a finished voice just stays silent until then.
#include "audio/Mixer.h"

#include <algorithm>

namespace wb {

void Mixer::start(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, float left, float right, bool loop) {
  if (!clip || clip->frames() == 0) return;
  std::lock_guard lock(mutex_);
  voices_.push_back({voice, std::move(clip), left, right, loop});
}

void Mixer::setGains(std::uint64_t voice, float left, float right) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.id == voice) {
      v.left = left;
      v.right = right;
    }
  }
}

void Mixer::stop(std::uint64_t voice) {
  std::vector<Voice> gone;  // freed after the lock is released
  std::lock_guard lock(mutex_);
  auto it = std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  gone.assign(std::make_move_iterator(it), std::make_move_iterator(voices_.end()));
  voices_.erase(it, voices_.end());
}

void Mixer::stopAll() {
  std::vector<Voice> gone;
  std::lock_guard lock(mutex_);
  gone.swap(voices_);
}

std::size_t Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + std::size_t(frames) * 2, 0.f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const std::vector<float>& s = v.clip->samples();
    const std::size_t total = v.clip->frames();
    const bool stereo = v.clip->channels() == 2;
    for (int i = 0; i < frames; ++i) {
      if (v.frame >= total) {
        if (!v.loop) break;
        v.frame = 0;
      }
      const float l = stereo ? s[v.frame * 2] : s[v.frame];
      const float r = stereo ? s[v.frame * 2 + 1] : l;
      out[i * 2] += l * v.left;
      out[i * 2 + 1] += r * v.right;
      ++v.frame;
    }
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace wb
