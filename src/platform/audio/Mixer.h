// The mixer: the voices that are sounding, summed into interleaved stereo floats for the device.
// The main thread starts, changes and stops voices; the device's thread calls mix().
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/AudioClip.h"

namespace wb {

class Mixer {
 public:
  // Gains are per ear; the source's volume, the listener volume and the spatial fall-off are
  // already in them. A voice that plays past its clip's end falls silent (or wraps if looping);
  // whether it still counts as playing is the main thread's business, kept in game time.
  void start(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, float left, float right, bool loop);
  void setGains(std::uint64_t voice, float left, float right);
  void stop(std::uint64_t voice);
  void stopAll();

  // Adds every voice into `out` (frames x 2 floats, cleared first) and clamps to -1..1.
  void mix(float* out, int frames);
  std::size_t voiceCount() const;

 private:
  struct Voice {
    std::uint64_t id;
    std::shared_ptr<const AudioClip> clip;
    float left, right;
    bool loop;
    std::size_t frame = 0;  // next frame of the clip to play
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
};

}  // namespace wb
