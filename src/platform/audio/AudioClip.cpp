// Clips: synthesis of tones and noises, WAV loading through SDL, and the JSON description.
// Synthesis is plain arithmetic on a local generator, so a clip is the same on every load.
#include "audio/AudioClip.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "audio/AudioClipParser.h"
#include "content/AssetLibrary.h"

namespace wb {

const EnumTable& enumTable(Waveform) {
  // The numbers follow the order of the enum, since parseAudioClip casts what it finds here
  // straight to a Waveform.
  static const EnumTable table("Waveform", {{"Sine", 0}, {"Square", 1}, {"Triangle", 2}, {"Saw", 3}});
  return table;
}

namespace {
std::atomic<bool> samplesKept{true};
}

void setAudioSamplesKept(bool keep) { samplesKept = keep; }

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(std::clamp(channels, 1, 2)) {
  // Counted with the clamped channel count, and a frame cut short at the end is dropped: 5 samples
  // in stereo make 2 frames, and the resize leaves 4.
  frames_ = samples_.size() / std::size_t(channels_);
  samples_.resize(frames_ * std::size_t(channels_));
  // Runs after the count, so length() still answers for a clip without samples. Swapping with an
  // empty vector gives the memory back, which clear() would not have to do.
  if (!samplesKept) std::vector<float>().swap(samples_);
}

std::string AudioClip::name() const {
  if (!name_.empty()) return name_;
  const std::string& full = id();
  const auto slash = full.rfind('/');
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

namespace {

std::size_t framesFor(float seconds) {
  // The half rounds to the nearest frame where the cast alone would cut down: 0.3 s is 14400
  // frames. A negative length counts as 0.
  return std::size_t(std::max(0.f, seconds) * float(AudioClip::sampleRate) + 0.5f);
}

// Rise over `attack`, hold, fall over `release`: the envelope of every synthesised sound.
float envelope(std::size_t i, std::size_t n, float attack, float release) {
  const float t = float(i) / AudioClip::sampleRate;
  const float left = float(n - i) / AudioClip::sampleRate;
  float e = 1.f;
  if (attack > 0.f && t < attack) e = t / attack;
  // In a sound shorter than its rise and fall together the ramps overlap, and the lower one wins.
  // A zero `attack` or `release` skips its ramp and with it the division.
  if (release > 0.f && left < release) e = std::min(e, left / release);
  return e;
}

std::vector<float> toneSamples(const ToneRecipe& s) {
  const std::size_t n = framesFor(s.length);
  std::vector<float> out(n);
  const float f1 = s.endFrequency > 0.f ? s.endFrequency : s.frequency;
  double phase = 0.0;  // in cycles; summed so a slide stays continuous
  for (std::size_t i = 0; i < n; ++i) {
    // Runs from 0 at the first sample to exactly 1 at the last, so the slide ends on `f1`; a
    // single sample would divide by zero.
    const float t = n > 1 ? float(i) / float(n - 1) : 0.f;
    // Each sample adds the cycles it lasts, about 0.0092 at 440 Hz. Multiplying time by the
    // current frequency instead would bend the pitch of a slide.
    phase += double(s.frequency + (f1 - s.frequency) * t) / AudioClip::sampleRate;
    const double p = phase - std::floor(phase);
    float v = 0.f;
    switch (s.wave) {
      case Waveform::Sine: v = float(std::sin(2.0 * std::numbers::pi * p)); break;
      case Waveform::Square: v = p < 0.5 ? 1.f : -1.f; break;
      // Climbs from -1 at the cycle's start to 1 at its middle and falls back, crossing 0 at p =
      // 0.25 and 0.75.
      case Waveform::Triangle: v = float(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p); break;
      case Waveform::Saw: v = float(2.0 * p - 1.0); break;
    }
    out[i] = v * s.volume * envelope(i, n, s.attack, s.release);
  }
  return out;
}

std::vector<float> noiseSamples(const NoiseRecipe& s) {
  const std::size_t n = framesFor(s.length);
  std::vector<float> out(n);
  std::uint32_t state = s.seed ? s.seed : 1;  // xorshift32 never leaves 0
  float smoothed = 0.f;
  // Kept below 1 because the level correction divides by 1 - keep; a description may ask for a
  // full 1.
  const float keep = std::clamp(s.smoothing, 0.f, 0.99f);
  for (std::size_t i = 0; i < n; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing the 32-bit state by 2^31 gives 0..2, shifted here to -1..1.
    const float white = float(state) / 2147483648.f - 1.f;
    // A running average: the larger `keep` is, the slower it follows the white noise. At 0.6 the
    // correction below multiplies by sqrt(1.6 / 0.4) = 2.
    smoothed = smoothed * keep + white * (1.f - keep);
    // Smoothing lowers the level; scaling it back keeps "volume" meaning the same thing.
    const float level = keep > 0.f ? smoothed * std::sqrt((1.f + keep) / (1.f - keep)) : white;
    // The corrected level can pass 1, so it is clamped before the volume applies.
    out[i] = std::clamp(level, -1.f, 1.f) * s.volume * envelope(i, n, s.attack, s.release);
  }
  return out;
}

// Reads a number member if present; reports and keeps the default otherwise.
template <class T>
void readNumber(const nlohmann::json& obj, const std::string& pointer, const char* key, T& out, double min,
                double max, ContentErrors& errors) {
  if (!obj.contains(key)) return;
  const auto& v = obj[key];
  // The type is tested first, as get<double>() throws on a text or an object. Both limits are
  // allowed values.
  if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) {
    char range[64];
    std::snprintf(range, sizeof range, "expected a number from %g to %g", min, max);
    errors.add(pointer + "/" + key, range);
    return;
  }
  out = T(v.get<double>());
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::tone(std::string name, const ToneRecipe& recipe) {
  return std::make_shared<AudioClip>(std::move(name), toneSamples(recipe), 1);
}

std::shared_ptr<AudioClip> AudioClip::noise(std::string name, const NoiseRecipe& recipe) {
  return std::make_shared<AudioClip>(std::move(name), noiseSamples(recipe), 1);
}

std::shared_ptr<AudioClip> AudioClip::fromWav(const std::string& path, std::string* error) {
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &length)) {
    if (error) *error = std::string("cannot read the WAV file: ") + SDL_GetError();
    return nullptr;
  }
  const int channels = format.channels >= 2 ? 2 : 1;
  // Format and channels through SDL at the file's own rate; the rate change is ours (linear),
  // because SDL's streaming resampler holds back the last part of a short clip.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, Uint8(channels), format.freq) < 0) {
    if (error) *error = std::string("cannot convert the WAV file: ") + SDL_GetError();
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // SDL converts in place and may need more room than the input, up to len_mult times its size, so
  // the buffer is made that large beforehand.
  std::vector<Uint8> work(std::size_t(length) * std::size_t(std::max(1, cvt.len_mult)));
  std::copy(buffer, buffer + length, work.begin());
  SDL_FreeWAV(buffer);
  cvt.len = int(length);
  cvt.buf = work.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    if (error) *error = std::string("cannot convert the WAV file: ") + SDL_GetError();
    return nullptr;
  }
  // Without a conversion len_cvt is not the size to use: the bytes are already floats in the
  // wanted channels.
  const std::size_t bytes = cvt.needed ? std::size_t(cvt.len_cvt) : std::size_t(length);
  const std::size_t inFrames = bytes / sizeof(float) / std::size_t(channels);
  const float* in = reinterpret_cast<const float*>(work.data());
  // File frames per output frame: at 24000 Hz it is 0.5, so 100 frames become 200, and output
  // frame 3 lies at 1.5, halfway between frames 1 and 2.
  const double ratio = double(format.freq) / sampleRate;
  const std::size_t outFrames = format.freq == sampleRate ? inFrames : std::size_t(double(inFrames) / ratio + 0.5);
  std::vector<float> samples(outFrames * std::size_t(channels));
  for (std::size_t i = 0; i < outFrames; ++i) {
    const double at = double(i) * ratio;
    // Both neighbours stop at the last frame, so the tail repeats it rather than reading past the
    // end. With no input frames outFrames is 0 and the subtraction is never reached.
    const std::size_t a = std::min(inFrames - 1, std::size_t(at));
    const std::size_t b = std::min(inFrames - 1, a + 1);
    const float t = float(at - double(a));
    for (int c = 0; c < channels; ++c) {
      const float x = in[a * std::size_t(channels) + std::size_t(c)], y = in[b * std::size_t(channels) + std::size_t(c)];
      samples[i * std::size_t(channels) + std::size_t(c)] = x + (y - x) * t;
    }
  }
  return std::make_shared<AudioClip>(std::string(), std::move(samples), channels);
}

std::shared_ptr<AudioClip> parseAudioClip(const nlohmann::json& doc, ContentErrors& errors) {
  std::string name;
  if (doc.contains("name")) {
    if (doc["name"].is_string()) name = doc["name"].get<std::string>();
    else errors.add("/name", "expected a text");
  }
  const bool hasFile = doc.contains("file"), hasTone = doc.contains("tone"), hasNoise = doc.contains("noise");
  if (!hasFile && !hasTone && !hasNoise) {
    errors.add("", "expected \"file\", \"tone\" or \"noise\"");
    return nullptr;
  }
  // A file takes precedence: it returns from here, and any tone or noise beside it is not read.
  if (hasFile) {
    if (!doc["file"].is_string()) {
      errors.add("/file", "expected the path of a WAV file");
      return nullptr;
    }
    std::string path = doc["file"].get<std::string>();
    if (!path.starts_with("/")) path = AssetLibrary::shared().root() + "/" + path;
    std::string why;
    auto clip = AudioClip::fromWav(path, &why);
    if (!clip) {
      errors.add("/file", why);
      return nullptr;
    }
    // An empty name leaves name() to fall back on the asset id.
    clip->setName(name);
    return clip;
  }
  std::vector<float> mixed;
  auto mixIn = [&](const std::vector<float>& s) {
    // Grows to the longest part, padded with silence: a 0.3 s tone with a 0.2 s noise stays 14400
    // frames, the last 4800 of tone alone.
    if (s.size() > mixed.size()) mixed.resize(s.size(), 0.f);
    for (std::size_t i = 0; i < s.size(); ++i) mixed[i] += s[i];
  };
  if (hasTone) {
    const auto& t = doc["tone"];
    if (!t.is_object()) {
      // Reported without returning, so a noise in the same document is still made.
      errors.add("/tone", "expected an object with frequency, length, volume, wave...");
    } else {
      ToneRecipe s;
      readNumber(t, "/tone", "frequency", s.frequency, 1, 20000, errors);
      readNumber(t, "/tone", "endFrequency", s.endFrequency, 0, 20000, errors);
      readNumber(t, "/tone", "length", s.length, 0, 60, errors);
      readNumber(t, "/tone", "volume", s.volume, 0, 1, errors);
      readNumber(t, "/tone", "attack", s.attack, 0, 60, errors);
      readNumber(t, "/tone", "release", s.release, 0, 60, errors);
      if (t.contains("wave")) {
        // The Waveform{} argument only picks the overload of enumTable. An unknown wave is
        // reported and the recipe keeps its Sine.
        auto w = t["wave"].is_string() ? enumTable(Waveform{}).find(t["wave"].get<std::string>()) : std::nullopt;
        if (w) s.wave = Waveform(*w);
        else errors.add("/tone/wave", "expected one of Sine, Square, Triangle, Saw");
      }
      mixIn(toneSamples(s));
    }
  }
  if (hasNoise) {
    const auto& n = doc["noise"];
    if (!n.is_object()) {
      errors.add("/noise", "expected an object with length, volume, smoothing...");
    } else {
      NoiseRecipe s;
      readNumber(n, "/noise", "length", s.length, 0, 60, errors);
      readNumber(n, "/noise", "volume", s.volume, 0, 1, errors);
      readNumber(n, "/noise", "attack", s.attack, 0, 60, errors);
      readNumber(n, "/noise", "release", s.release, 0, 60, errors);
      readNumber(n, "/noise", "smoothing", s.smoothing, 0, 1, errors);
      // The upper limit is the largest 32-bit value, so the cast to the seed's type fits. Seed 0
      // sounds the same as 1.
      readNumber(n, "/noise", "seed", s.seed, 0, 4294967295.0, errors);
      mixIn(noiseSamples(s));
    }
  }
  // Clamped only after the sum, since two parts within range can leave it together: 0.8 + 0.7 is
  // cut to 1.
  for (float& v : mixed) v = std::clamp(v, -1.f, 1.f);
  return std::make_shared<AudioClip>(std::move(name), std::move(mixed), 1);
}

}  // namespace wb
