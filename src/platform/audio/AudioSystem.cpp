// Voices in game time, their gains, the play log, and the SDL output device.
// The device thread only ever touches the mixer; everything else stays on the main thread.
#include "audio/AudioSystem.h"

#include <SDL.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "audio/AudioSource.h"
#include "audio/Mixer.h"
#include "core/Log.h"

namespace wb {

// Keeps the list of voices on game time and mirrors it into the mixer when a device is open.
// Sources start and stop voices by id; advance() then ages each voice, drops those that are over
// and passes on changed gains. Whether a voice plays, and how far it is, is answered from the list
// rather than from the device, so the answers follow game time and are the same without sound
// output.
struct AudioSystem::Device {
  SDL_AudioDeviceID id = 0;
  std::string driver;

  static void callback(void* mixer, Uint8* stream, int bytes) {
    // SDL counts bytes, mix() counts stereo frames of two floats: 8192 bytes are 1024 frames.
    static_cast<Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
  }

  bool open(Mixer& mixer, const char* forcedDriver) {
    // The hint has to be set before the subsystem starts, because that is when SDL picks its
    // driver.
    if (forcedDriver) SDL_SetHint(SDL_HINT_AUDIODRIVER, forcedDriver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = AudioClip::sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Device::callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so mix() keeps one format.
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
      // Undoes the init above, so that a second attempt with another driver starts the subsystem
      // afresh.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    const char* d = SDL_GetCurrentAudioDriver();
    driver = d ? d : "";
    // SDL opens a device paused; the callback runs only from here on.
    SDL_PauseAudioDevice(id, 0);
    return true;
  }

  ~Device() {
    // The id is 0 after a failed open, which has already given back its own init.
    if (id) {
      SDL_CloseAudioDevice(id);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
};

namespace {

// The ears: the first active and enabled listener (a cut-scene camera's takes over by enabling
// its own and disabling the main one's).
const AudioListener* listener() {
  if (!Engine::exists()) return nullptr;
  for (const AudioListener* l : Engine::current().world().findAll<AudioListener>()) {
    if (l->enabled()) return l;
  }
  return nullptr;
}

}  // namespace

AudioSystem* AudioSystem::current() { return Engine::exists() ? Engine::current().find<AudioSystem>() : nullptr; }

AudioSystem::AudioSystem(bool openDevice) : mixer_(std::make_unique<Mixer>()) {
  if (!openDevice) return;
  device_ = std::make_unique<Device>();
  if (device_->open(*mixer_, nullptr)) return;
  // Copied now because the second attempt may overwrite SDL's error text.
  const std::string why = SDL_GetError();
  // A machine without a sound card still runs the game, silently, at the same pace.
  if (device_->open(*mixer_, "dummy")) {
    log::line("no sound device (" + why + "); sound goes to the dummy driver");
    return;
  }
  log::line("no sound output at all (" + why + ")");
  device_.reset();
}

AudioSystem::~AudioSystem() {
  device_.reset();  // stops the callback before the mixer goes
}

bool AudioSystem::deviceOpen() const { return device_ != nullptr; }
std::string AudioSystem::driver() const { return device_ ? device_->driver : std::string(); }
Mixer& AudioSystem::mixer() { return *mixer_; }

void AudioSystem::setGlobalVolume(float volume) { globalVolume_ = std::clamp(volume, 0.f, 1.f); }

std::uint64_t AudioSystem::start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool loop, float volumeScale) {
  if (!clip) return 0;
  played_.push_back(clip->name());
  // Nobody may ask for them in a long game (a bot's, a player's): keep the newest ones only.
  if (played_.size() > 2 * keptPlayed) played_.erase(played_.begin(), played_.end() - std::ptrdiff_t(keptPlayed));
  // Ids count up from 1, which leaves 0 free to mean no voice. The clip is moved into the voice
  // here, so the lines below must reach it through v.
  Voice v{nextVoice_++, source.handle(), std::move(clip), loop, volumeScale, 0.0,
          Engine::exists() ? Engine::current().clock().frameCount() : 0};
  // This id never enters the list, so playing() is false for it from the start.
  if (v.clip->frames() == 0) return v.id;  // an empty clip is logged but over at once
  if (device_) send(v, listener());
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioSystem::stop(std::uint64_t voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  // An unknown id is normal: a source keeps the id of its clip's voice after that voice has ended.
  if (it == voices_.end()) return;
  if (device_) mixer_->stop(voice);
  voices_.erase(it);
}

void AudioSystem::stopAll(const AudioSource& source) {
  std::erase_if(voices_, [&](const Voice& v) {
    if (v.source != source.handle()) return false;
    if (device_) mixer_->stop(v.id);
    return true;
  });
}

bool AudioSystem::playing(std::uint64_t voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

double AudioSystem::time(std::uint64_t voice) const {
  for (const Voice& v : voices_) {
    if (v.id == voice) return v.time;
  }
  return 0.0;
}

std::size_t AudioSystem::voiceCount(const AudioSource& source) const {
  return std::size_t(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source.handle(); }));
}

glm::vec2 AudioSystem::gainsOf(std::uint64_t voice) const {
  for (const Voice& v : voices_) {
    if (v.id != voice) continue;
    float l, r;
    // Worked out afresh rather than read from the voice, whose stored gains are only filled in
    // when a device is open.
    gains(v, listener(), l, r);
    return {l, r};
  }
  return {0.f, 0.f};
}

std::vector<std::string> AudioSystem::takePlayed() {
  std::vector<std::string> out;
  // The swap hands the names over and leaves an empty log for the next call.
  out.swap(played_);
  return out;
}


// A voice whose source is gone gets gain 0. Spatial blends between the plain volume and the
// distance fall-off: with spatial 0.5, minDistance 1, maxDistance 30 and a distance of 15.5, fall
// is 0.5 and the volume is multiplied by 1 - 0.5 + 0.25 = 0.75.
void AudioSystem::gains(const Voice& v, const AudioListener* ears, float& left, float& right) const {
  const auto* source = dynamic_cast<const AudioSource*>(Tracked::resolve(v.source));
  float g = globalVolume_ * v.volumeScale * (source ? std::max(0.f, source->volume) : 0.f);
  float pan = 0.f;  // -1 left .. 1 right
  if (source && ears && source->spatial > 0.f) {
    const float s = std::clamp(source->spatial, 0.f, 1.f);
    const glm::vec3 to = source->object().position() - ears->object().position();
    const float d = glm::length(to);
    // Far is held at least 0.001 beyond near, so the fall-off below never divides by zero.
    const float near = std::max(0.f, source->minDistance), far = std::max(near + 1e-3f, source->maxDistance);
    const float fall = d <= near ? 1.f : d >= far ? 0.f : 1.f - (d - near) / (far - near);
    g *= 1.f - s + s * fall;
    // At almost no distance there is no usable direction, so the sound stays centred.
    if (d > 1e-4f) pan = s * glm::dot(to / d, ears->object().right());
  }
  // Equal-power panning keeps a sound passing in front as loud in the middle as at the sides.
  const float angle = (pan + 1.f) * 0.25f * 3.14159265f;
  // The angle runs from 0 to 90 degrees. The factor, the square root of 2, makes a centred sound
  // come out at exactly its volume in both ears (0.7071 * 1.4142 = 1); a sound fully to one side
  // reaches 1.41 times it there.
  left = g * std::cos(angle) * 1.41421356f;
  right = g * std::sin(angle) * 1.41421356f;
}

void AudioSystem::send(Voice& v, const AudioListener* ears) {
  if (!device_) return;
  float l, r;
  gains(v, ears, l, r);
  if (v.left < 0.f) {
    mixer_->start(v.id, v.clip, l, r, v.loop);
  } else if (l != v.left || r != v.right) {
    // Unchanged gains are not sent again, which spares taking the mixer's lock.
    mixer_->setGains(v.id, l, r);
  }
  v.left = l;
  v.right = r;
}

void AudioSystem::advance() {
  const Clock& clock = Engine::current().clock();
  const double dt = clock.deltaTime();
  const std::int64_t frame = clock.frameCount();
  // Looked up once for all voices, and not at all when no gains will be sent.
  const AudioListener* ears = device_ ? listener() : nullptr;
  std::erase_if(voices_, [&](Voice& v) {
    auto* source = dynamic_cast<AudioSource*>(Tracked::resolve(v.source));
    bool over = !source || !source->isActiveAndEnabled();
    // A voice started during this frame has not sounded for any of it yet.
    if (!over && v.startFrame < frame) v.time += dt;
    const double length = v.clip->length();
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise keep a
    // finished clip for one more frame.
    if (!over && v.time >= length - 1e-9) {
      // The remainder is kept so that a loop does not drift: 2.3 s into a 2 s clip becomes 0.3 s.
      if (v.loop && length > 0.0) v.time = std::fmod(v.time, length);
      else over = true;
    }
    if (over) {
      // The mixer holds its own entry and clip pointer, which stay until it is told to stop.
      if (device_) mixer_->stop(v.id);
      return true;
    }
    send(v, ears);
    return false;
  });
}

void AudioSource::play() {
  AudioSystem* sys = AudioSystem::current();
  if (!sys || !clip || !isActiveAndEnabled()) return;
  if (voice_) sys->stop(voice_);
  // The scale is 1 because gains() reads the source's volume live; passing it here would apply it
  // twice.
  voice_ = sys->start(*this, clip, loop, 1.f);
}

void AudioSource::stop() {
  if (AudioSystem* sys = AudioSystem::current()) sys->stopAll(*this);
  voice_ = 0;
}

void AudioSource::playOnce(std::shared_ptr<AudioClip> once, float volumeScale) {
  AudioSystem* sys = AudioSystem::current();
  if (!sys || !once || !isActiveAndEnabled()) return;
  sys->start(*this, std::move(once), false, volumeScale);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* sys = AudioSystem::current();
  // A nonzero id is not enough, since it is not cleared when the clip runs out; the system has to
  // confirm it.
  return sys && voice_ && sys->playing(voice_);
}

double AudioSource::time() const {
  const AudioSystem* sys = AudioSystem::current();
  return sys && voice_ ? sys->time(voice_) : 0.0;
}

std::size_t AudioSource::onceCount() const {
  const AudioSystem* sys = AudioSystem::current();
  if (!sys) return 0;
  // The own clip is subtracted only while it is in the list and so counted, which keeps the
  // unsigned result from wrapping below 0.
  return sys->voiceCount(*this) - (isPlaying() ? 1 : 0);
}

glm::vec2 AudioSource::gains() const {
  const AudioSystem* sys = AudioSystem::current();
  return sys && voice_ ? sys->gainsOf(voice_) : glm::vec2(0.f);
}

void AudioSource::onEnabled() {
  if (playOnEnable) play();
}

void AudioSource::onDisabled() { stop(); }

float AudioListener::globalVolume() {
  const AudioSystem* sys = AudioSystem::current();
  return sys ? sys->globalVolume() : 1.f;
}

void AudioListener::setGlobalVolume(float volume) {
  if (AudioSystem* sys = AudioSystem::current()) sys->setGlobalVolume(volume);
}

}  // namespace wb
