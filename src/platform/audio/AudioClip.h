// The AudioClip asset: a sound's samples and length, loaded from a WAV file or synthesised
// from a short description (tones and noises). Playing clips is AudioSource's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Asset.h"
#include "core/TypeInfo.h"

namespace wb {

enum class Waveform { Sine, Square, Triangle, Saw };
const EnumTable& enumTable(Waveform);

// A tone that may slide in pitch, with a short rise and fall so it starts and ends without a click.
struct ToneRecipe {
  float frequency = 440.f;
  float endFrequency = 0.f;  // 0: the same as `frequency`
  float length = 0.3f;       // seconds
  float volume = 0.5f;
  float attack = 0.005f;     // seconds to full volume
  float release = 0.05f;     // seconds of fade at the end
  Waveform wave = Waveform::Sine;
};

// A burst of noise: hits, whooshes, drops. `smoothing` (0..1) takes the hiss out of it, the
// seed makes it the same burst every time.
struct NoiseRecipe {
  float length = 0.2f;
  float volume = 0.5f;
  float attack = 0.002f;
  float release = 0.15f;
  float smoothing = 0.f;
  std::uint32_t seed = 1;
};

// Whether clips made from now on keep their samples. Only a sound device reads them, so a run
// that opens none (headless: the bot, replays) turns this off; clips keep their length.
void setAudioSamplesKept(bool keep);

class AudioClip : public Asset {
 public:
  static constexpr const char* assetKind = "AudioClip";
  static constexpr int sampleRate = 48000;

  AudioClip() = default;
  // Interleaved samples at sampleRate, one or two channels.
  AudioClip(std::string name, std::vector<float> samples, int channels = 1);

  // The configured name, else the last part of the asset id ("clips/punch" -> "punch"). The
  // audio log and the console's `sounds` use it.
  std::string name() const;
  double length() const { return double(frames()) / sampleRate; }
  int channels() const { return channels_; }
  std::size_t frames() const { return frames_; }
  // Empty in a run that keeps no samples (see setAudioSamplesKept); the length stays.
  const std::vector<float>& samples() const { return samples_; }

  static std::shared_ptr<AudioClip> tone(std::string name, const ToneRecipe& recipe);
  static std::shared_ptr<AudioClip> noise(std::string name, const NoiseRecipe& recipe);
  // A WAV file of any format SDL reads, converted to our rate; nullptr and the reason on failure.
  static std::shared_ptr<AudioClip> fromWav(const std::string& path, std::string* error);

  void setName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
  std::vector<float> samples_;
  int channels_ = 1;
  std::size_t frames_ = 0;
};

}  // namespace wb
