// The AudioSource and AudioListener components: a source plays its clip and any number of
// one-shots from its object's position; the listener marks where the ears are, and holds the
// game's global volume. Mixing and the device are AudioSystem's.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioClip.h"
#include "core/Describe.h"

namespace wb {

class AudioSource : public Component {
  WB_TYPE(AudioSource, Component)
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.f;
  bool loop = false;
  bool playOnEnable = false;  // start the clip whenever the source becomes active and enabled
  // 0: heard the same everywhere; 1: fades with distance from the listener and pans left/right.
  float spatial = 0.f;
  float minDistance = 1.f;   // full volume up to here
  float maxDistance = 30.f;  // silent from here

  static void describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnEnable", &AudioSource::playOnEnable)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .op("PlayOnce", &AudioSource::playOnceOp)
        .op("IsPlaying", &AudioSource::isPlaying);
  }

  // Starts `clip` from its beginning, replacing what the source's own clip was playing (its
  // one-shots go on). Nothing happens without a clip or while the source is not active.
  void play();
  // Stops the clip and every one-shot of this source.
  void stop();
  // Plays a clip once beside whatever the source plays, without interrupting it.
  void playOnce(std::shared_ptr<AudioClip> once, float volumeScale = 1.f);
  // Whether the source's own clip is playing (one-shots do not count). A clip that does not
  // loop stops when its length has passed in game time.
  bool isPlaying() const;
  // Seconds into the source's own clip (0 when it is not playing).
  double time() const;
  // The one-shots still sounding.
  std::size_t onceCount() const;
  // The left and right gains the own clip is mixed with now (0, 0 when it is not playing).
  glm::vec2 gains() const;

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  void playOnceOp(std::shared_ptr<AudioClip> once) { playOnce(std::move(once)); }
  std::uint64_t voice_ = 0;  // the own clip's voice in the audio system, 0 when none
};

class AudioListener : public Component {
  WB_TYPE(AudioListener, Component)
 public:
  static void describe(Describe<AudioListener>&) {}

  // The game's global volume, 0..1 (0 mutes everything; voices keep running silently). It lives
  // in the audio system, so it outlasts scenes and listeners.
  static float globalVolume();
  static void setGlobalVolume(float volume);
};

}  // namespace wb
