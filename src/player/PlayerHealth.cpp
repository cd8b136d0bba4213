// The player's display, damage, death and the health pick-up.
#include "player/PlayerHealth.h"

#include "ads/AdManager.h"
#include "animation/Animator.h"
#include "character/CameraLookup.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "player/MeleeCombatInput.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"
#include "ui/Text.h"

// The name and health widgets come from the session controller, and without a name text the method
// stops there. In scene 1 the name is looked up in the registry's list; in every other scene it is
// fixed.
void PlayerHealth::onBegin() {
  GameManager* game = GameManager::instance.get();
  if (game) {
    nameTxt = game->playerNameTxt;
    healthbar = game->playerHealthBar;
    healthPercentageTxt = game->playerHealthPercentageTxt;
  }
  if (!nameTxt) return;
  if (wb::scenes().activeIndex() == 1) {
    DataScript* registry = DataScript::Instance.get();
    const int n = wb::prefs().getInt("currentSelectedCar");
    // Nothing writes the key, so it reads 0; a list too short for it leaves the text as it is.
    if (registry && n >= 0 && n < int(registry->PlayerName.size())) nameTxt->text = registry->PlayerName[std::size_t(n)];
  } else {
    nameTxt->text = "Drago Venn";
  }
}

// Healing passes through here too, as negative damage, so DontApplyDemage holds back both. The
// base class changes the health first, and the death steps then run only when it stands at exactly
// 0.
void PlayerHealth::ApplyDemage(int demage) {
  GameManager* game = GameManager::instance.get();
  if (game && game->DontApplyDemage) return;
  HealthManager::ApplyDemage(demage);
  if (health != 0 || !game || !game->isGame) return;
  // Lowered before the other death steps, so a further hit at 0 health returns above and death is
  // played and scheduled once.
  game->isGame = false;
  if (MeleeCombatInput* player = MeleeCombatInput::instance.get(); player && player->anim) {
    player->anim->crossFadeSeconds("Death", 0);
  }
  if (DataScript* registry = DataScript::Instance.get()) {
    // True when the object's name starts with "scifi"; this picks which death cry is heard.
    const bool female = object().name().rfind("scifi", 0) == 0;
    wb::SceneObject* cam = wb::thirdPersonCamera();
    game->AddAudio(cam ? cam->position() : object().position(),
                   female ? registry->_femaleDeathSound : registry->playerDeathSoundEffect);
  }
  // The delayed calls go by name, so these strings must match the operations described in the
  // header. With a rewarded video ready the offer follows after 1 second, otherwise the level
  // fails after 2.
  if (rewardedVideoReady()) {
    callLater("showRewardedAdPanel", 1);
  } else {
    callLater("levelFaield", 2);
  }
}

void PlayerHealth::levelFaield() {
  if (GameManager* game = GameManager::instance.get()) game->LevelFailed();
}

void PlayerHealth::showRewardedAdPanel() {
  if (GameManager* game = GameManager::instance.get()) game->ShowRewardPanel();
}

void Heath::onTriggerEnter(wb::Collider& other) {
  if (!other.object().compareTag(Helper::Tags::PLAYER)) return;
  if (auto* health = other.object().get<PlayerHealth>()) health->ApplyDemage(-50);
  world().destroy(object());
  if (DataScript* registry = DataScript::Instance.get()) {
    if (GameManager* game = GameManager::instance.get()) game->AddAudio(object().position(), registry->healthGainSoundEffect);
  }
}
