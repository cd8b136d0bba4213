// The persistent sound owner and the random clip player.
#include "session/SoundManager.h"

#include "core/Engine.h"
#include "core/SceneObject.h"

void SoundManager::onWake() {
  if (Instance && Instance.get() != this) {
    // Not at the end of the frame: the survivor's sources must be the only ones from now on.
    world().destroyNow(object());
    return;
  }
  Instance = wb::Ref<SoundManager>(this);
  world().makePersistent(object());
}

void SoundManager::PlayButtonClick() {
  if (auto* click = buttonClick_audioSoruce.get()) click->play();
}

void PlayerSounds::onBegin() { source = wb::Ref<wb::AudioSource>(object().get<wb::AudioSource>()); }

void PlayerSounds::Playsound() {
  if (sounds.empty() || !source) return;
  source->playOnce(sounds[std::size_t(wb::random().range(0, int(sounds.size())))]);
}
