// The audio system: every voice that sounds (a source's clip or a one-shot), its time in game
// time, its gains from volumes and position, the global volume, the log of what was played, and
// the SDL device that hears it. Headless there is no device; everything else works the same.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioClip.h"
#include "core/Engine.h"

namespace wb {

class AudioListener;
class AudioSource;
class Mixer;

class AudioSystem : public EngineModule {
 public:
  // The engine's audio system, or nullptr when none was installed.
  static AudioSystem* current();

  // `openDevice`: open SDL's sound output (falling back to the dummy driver when no device
  // opens). Without it nothing is mixed, but voices still start, run and end in game time.
  explicit AudioSystem(bool openDevice = false);
  ~AudioSystem() override;

  float globalVolume() const { return globalVolume_; }
  void setGlobalVolume(float volume);

  // Voices. A voice belongs to a source and ends with it (its object destroyed or inactive).
  std::uint64_t start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool loop, float volumeScale);
  void stop(std::uint64_t voice);
  void stopAll(const AudioSource& source);
  bool playing(std::uint64_t voice) const;
  double time(std::uint64_t voice) const;
  std::size_t voiceCount(const AudioSource& source) const;
  std::size_t voiceCount() const { return voices_.size(); }
  // The left and right gains a voice is mixed with now (volumes, global volume, distance, pan).
  glm::vec2 gainsOf(std::uint64_t voice) const;

  // The names of the clips started since the last call, in order (for tests and `sounds`); of a
  // long time unasked, the newest keptPlayed at least.
  std::vector<std::string> takePlayed();
  static constexpr std::size_t keptPlayed = 1000;

  // Whether a device (real or dummy) is open, and SDL's name for its driver.
  bool deviceOpen() const;
  std::string driver() const;
  Mixer& mixer();

  // Step 7: voices advance by the frame's game time; those past their clip's end stop; the
  // gains of the rest follow their source's volume and position and the listener.
  void advance() override;

 private:
  struct Voice {
    std::uint64_t id;
    HandleId source;
    std::shared_ptr<AudioClip> clip;
    bool loop;
    float volumeScale;
    double time = 0;
    std::int64_t startFrame;
    float left = -1.f, right = -1.f;  // last gains sent to the mixer
  };
  struct Device;
  void gains(const Voice& v, const AudioListener* ears, float& left, float& right) const;
  void send(Voice& v, const AudioListener* ears);

  std::vector<Voice> voices_;
  std::uint64_t nextVoice_ = 1;
  float globalVolume_ = 1.f;
  std::vector<std::string> played_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<Device> device_;
};

}  // namespace wb
