// The persistent owner of the menu music and the button-click sound: the first one ever made
// survives every scene change; a later copy destroys itself at once.
#pragma once

#include "audio/AudioSource.h"
#include "core/Component.h"
#include "core/Describe.h"

class SoundManager : public wb::Component {
  WB_TYPE(SoundManager, wb::Component)
 public:
  static inline wb::Ref<SoundManager> Instance;
  // Field names keep the game's spelling.
  wb::Ref<wb::AudioSource> backgroundMusic_audioSoruce;
  wb::Ref<wb::AudioSource> buttonClick_audioSoruce;

  static void describe(wb::Describe<SoundManager>& d) {
    d.field("backgroundMusic_audioSoruce", &SoundManager::backgroundMusic_audioSoruce)
        .field("buttonClick_audioSoruce", &SoundManager::buttonClick_audioSoruce)
        .op("PlayButtonClick", &SoundManager::PlayButtonClick);
  }

  void PlayButtonClick();

 protected:
  void onWake() override;
};

// Plays one of its clips, chosen at random, when an animation event asks for it.
class PlayerSounds : public wb::Component {
  WB_TYPE(PlayerSounds, wb::Component)
 public:
  std::vector<std::shared_ptr<wb::AudioClip>> sounds;

  static void describe(wb::Describe<PlayerSounds>& d) {
    d.field("sounds", &PlayerSounds::sounds).op("Playsound", &PlayerSounds::Playsound);
  }

  // Called by name from animation events.
  void Playsound();

 protected:
  void onBegin() override;

 private:
  wb::Ref<wb::AudioSource> source;
};
