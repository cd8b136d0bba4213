// The continue countdown in game time, and the watch button.
#include "session/TimeScript.h"

#include "ads/AdManager.h"
#include "core/SceneObject.h"
#include "services/Tween.h"
#include "session/GameManager.h"
#include "session/SoundManager.h"
#include "ui/Text.h"

// Runs the continue offer. StartTime starts a coroutine that steps the text down to zero, plays
// the hide tween and fails the level through the GameManager. OnButtonClick stops that coroutine
// before it asks for the video, so the countdown cannot fail the level while the video plays.
void TimeScript::describe(wb::Describe<TimeScript>& d) {
  d.field("panelhideaAnimations", &TimeScript::panelhideaAnimations)
      .op("StartTime", &TimeScript::StartTime)
      .op("OnButtonClick", &TimeScript::OnButtonClick);
}

void TimeScript::onBegin() { text = wb::Ref<wb::Text>(object().get<wb::Text>()); }

void TimeScript::StartTime() { startRoutine(countdown()); }

wb::Routine TimeScript::countdown() {
  if (!text) text = wb::Ref<wb::Text>(object().get<wb::Text>());
  for (const char* step : {"00 : 04", "00 : 03", "00 : 02", "00 : 01"}) {
    if (text) text->text = step;
    co_await wb::seconds(1);
  }
  if (text) text->text = "00 : 00";
  // Four one-second steps and these 2 s put the failure 6 s after StartTime.
  co_await wb::seconds(2);
  if (panelhideaAnimations) panelhideaAnimations->restartById("hide");
  if (GameManager* game = GameManager::instance.get()) game->LevelFailed();
}

void TimeScript::OnButtonClick() {
  // With no video ready the countdown runs on, and the press only clicks.
  if (rewardedVideoReady()) {
    stopRoutines();
    if (AdManager* ads = AdManager::Instance.get()) ads->RewardedVideo();
  }
  if (SoundManager* sounds = SoundManager::Instance.get()) sounds->PlayButtonClick();
}
