// The level session: start sequence, the frame check that opens stages, completion, failure,
// the continue offer, sounds at a position and the level clock.
#include "session/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "ads/AdManager.h"
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "character/CameraLookup.h"
#include "content/Template.h"
#include "cameras/MoveActionCamera.h"
#include "core/Engine.h"
#include "core/Saturating.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "navigation/NavAgent.h"
#include "player/Player.h"
#include "player/PlayerHealth.h"
#include "prefs/Prefs.h"
#include "render/Camera.h"
#include "scenes/SceneDirector.h"
#include "services/Tween.h"
#include "session/DataScript.h"
#include "session/Helper.h"
#include "session/LastMove.h"
#include "session/LevelManager.h"
#include "session/arrowScript.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

// Runs one level from start to its single ending. onBegin loads the time limit, sets up the
// controls and starts the one-second clock; onFrame waits until no tagged enemy is left and then
// opens the next stage or closes the level. isGame tells whether the fight is running and gates
// both the clock and the stage check, while `ended` lets only the first of LevelComplete and
// LevelFailed take effect. Other components reach the session through the static instance for
// sounds, the action view and the flags that block attacks.
void show(const ObjectRef& o, bool on) {
  if (o) o->setActive(on);
}

void setText(const wb::Ref<wb::Text>& t, std::string text) {
  if (t) t->text = std::move(text);
}

// Falls back to the world origin when there is no third-person camera, so a sound placed here
// still plays.
glm::vec3 cameraPosition() {
  wb::SceneObject* cam = wb::thirdPersonCamera();
  return cam ? cam->position() : glm::vec3(0.f);
}

wb::Animator* animatorOf(const ObjectRef& o) { return o ? o->get<wb::Animator>() : nullptr; }

// The flag is taken by reference and cleared even when there is no AdManager, so the ads are
// requested at most once after onBegin sets it.
void requestEndOfLevelAds(bool& isadshow) {
  if (!isadshow) return;
  if (AdManager* ads = AdManager::Instance.get()) {
    ads->Intrestitial_Unity_First();
    ads->Google_Show_Banner();
  }
  isadshow = false;
}

}  // namespace

void GameManager::describe(wb::Describe<GameManager>& d) {
  d.field("Testing", &GameManager::Testing)
      .field("introductionPanel", &GameManager::introductionPanel)
      .field("gamePlayPanel", &GameManager::gamePlayPanel)
      .field("loadingPanel", &GameManager::loadingPanel)
      .field("pausePanel", &GameManager::pausePanel)
      .field("levelCompletePanel", &GameManager::levelCompletePanel)
      .field("levelFailedPanel", &GameManager::levelFailedPanel)
      .field("rateUsPanel", &GameManager::rateUsPanel)
      .field("mapPanel", &GameManager::mapPanel)
      .field("rewardedVideoPanel", &GameManager::rewardedVideoPanel)
      .field("rewardedVideoBG", &GameManager::rewardedVideoBG)
      .field("unArmedControls", &GameManager::unArmedControls)
      .field("swordControls", &GameManager::swordControls)
      .field("buntControls", &GameManager::buntControls)
      .field("cashTxt", &GameManager::cashTxt)
      .field("timeTxt", &GameManager::timeTxt)
      .field("playerNameTxt", &GameManager::playerNameTxt)
      .field("playerHealthBar", &GameManager::playerHealthBar)
      .field("playerHealthPercentageTxt", &GameManager::playerHealthPercentageTxt)
      .field("enemyfillImg", &GameManager::enemyfillImg)
      .field("enemyNameTxt", &GameManager::enemyNameTxt)
      .field("enemyPercentageTxt", &GameManager::enemyPercentageTxt)
      .field("sword_Drop_Icon", &GameManager::sword_Drop_Icon)
      .field("buntIcon_Drop_Icon", &GameManager::buntIcon_Drop_Icon)
      .field("torch_Drop_Icon", &GameManager::torch_Drop_Icon)
      .field("pickupBtn", &GameManager::pickupBtn)
      .field("weaponDropBtn", &GameManager::weaponDropBtn)
      .field("introductionTxt", &GameManager::introductionTxt)
      .field("OffSprite", &GameManager::OffSprite)
      .field("OnSprite", &GameManager::OnSprite)
      .field("lowSensitivity", &GameManager::lowSensitivity)
      .field("mediumSensitivity", &GameManager::mediumSensitivity)
      .field("highSensitivity", &GameManager::highSensitivity)
      .field("levelScoreTxt", &GameManager::levelScoreTxt)
      .field("timebounesTxt", &GameManager::timebounesTxt)
      .field("totalTxt", &GameManager::totalTxt)
      .field("levelCompleteSound", &GameManager::levelCompleteSound)
      .field("star1", &GameManager::star1)
      .field("star2", &GameManager::star2)
      .field("star3", &GameManager::star3)
      .field("levelFailedSound", &GameManager::levelFailedSound)
      .field("player", &GameManager::player)
      .field("arrow", &GameManager::arrow)
      .field("levelObject", &GameManager::levelObject)
      .field("ActionCamera", &GameManager::ActionCamera)
      .field("levelKo", &GameManager::levelKo)
      .field("pickupItem", &GameManager::pickupItem)
      .field("playerWeapon", &GameManager::playerWeapon)
      .field("startupCamera", &GameManager::startupCamera)
      .field("wave", &GameManager::wave)
      .field("isGame", &GameManager::isGame)
      .field("lastMove", &GameManager::lastMove)
      .field("lastObject", &GameManager::lastObject)
      .field("isPassued", &GameManager::isPassued)
      .field("DontMove", &GameManager::DontMove)
      .field("DontAttack", &GameManager::DontAttack)
      .field("DontApplyDemage", &GameManager::DontApplyDemage)
      .field("powerHit", &GameManager::powerHit)
      .field("isSword", &GameManager::isSword)
      .field("fadingImage", &GameManager::fadingImage)
      .field("isadshow", &GameManager::isadshow)
      .field("onetime", &GameManager::onetime)
      .field("storeLink", &GameManager::storeLink)
      .field("promotionLink", &GameManager::promotionLink)
      .field("promoLinks", &GameManager::promoLinks)
      .field("promoButtons", &GameManager::promoButtons)
      .field("moreGamesButtons", &GameManager::moreGamesButtons)
      .field("levelFailedReasonTxt", &GameManager::levelFailedReasonTxt)
      // Private state, readable for tests and the console.
      .field("target", &GameManager::target)
      .field("time", &GameManager::time)
      .field("mint", &GameManager::mint)
      .field("sec", &GameManager::sec);
  // callLater and callRepeating below take method names as strings, such as "LevelComplete" and
  // "time_Fucntion". Keep those strings in step with the names registered here when renaming a
  // method.
  d.op("InvokeLevelComplete", &GameManager::InvokeLevelComplete)
      .op("LevelComplete", &GameManager::LevelComplete)
      .op("EanbleStars", &GameManager::EanbleStars)
      .op("LevelFailed", &GameManager::LevelFailed)
      .op("DisableEnemies", &GameManager::DisableEnemies)
      .op("ActionCamera_Disable", &GameManager::ActionCamera_Disable)
      .op("ShowRewardPanel", &GameManager::ShowRewardPanel)
      .op("RewardPlayer", &GameManager::RewardPlayer)
      .op("OnAdSkiped", &GameManager::OnAdSkiped)
      .op("SoundFunction", &GameManager::SoundFunction)
      .op("time_Fucntion", &GameManager::time_Fucntion)
      .op("Unarmed", &GameManager::Unarmed)
      .op("Use_Sword", &GameManager::Use_Sword)
      .op("UseBunt", &GameManager::UseBunt)
      .op("UseTorch", &GameManager::UseTorch)
      .op("UseHammar", &GameManager::UseHammar)
      .op("Bunt_Torch_Controls", &GameManager::Bunt_Torch_Controls)
      .op("MakePlayerWeaponsDisable", &GameManager::MakePlayerWeaponsDisable)
      .op("Grib", &GameManager::Grib)
      .op("DropWeapon", &GameManager::DropWeapon)
      .op("IntroductionPanel", &GameManager::IntroductionPanel)
      .op("GamePlayPanel", &GameManager::GamePlayPanel)
      .op("PausePanel", &GameManager::PausePanel)
      .op("LevelCompletePanel", &GameManager::LevelCompletePanel)
      .op("LevelFailedPanel", &GameManager::LevelFailedPanel)
      .op("RateUsPanel", &GameManager::RateUsPanel)
      .op("Sensitivity", &GameManager::Sensitivity)
      .op("Continue", &GameManager::Continue)
      .op("PromoLink1", &GameManager::PromoLink1)
      .op("PromoLink2", &GameManager::PromoLink2)
      .op("PromoLink3", &GameManager::PromoLink3)
      .op("PromoLink4", &GameManager::PromoLink4)
      .op("PromoLink5", &GameManager::PromoLink5)
      .op("PromoLink6", &GameManager::PromoLink6)
      .op("PromoLink7", &GameManager::PromoLink7)
      .op("PromoLink8", &GameManager::PromoLink8)
      .op("PromoLink9", &GameManager::PromoLink9)
      .op("PromoLink10", &GameManager::PromoLink10);
}

void GameManager::onWake() {
  instance = wb::Ref<GameManager>(this);
  // Replaces whatever sensitivity was saved with 0.5 each time a level session wakes.
  wb::prefs().setFloat(Helper::PlayerPerfs::SENSITIVITY, 0.5f);
}

void GameManager::onBegin() {
  DontApplyDemage = DontMove = DontAttack = false;
  isadshow = true;
  if (AdManager* ads = AdManager::Instance.get()) ads->Google_Hide_Banner();
  audioSource = wb::Ref<wb::AudioSource>(object().get<wb::AudioSource>());
  setText(cashTxt, std::to_string(wb::prefs().getInt(Helper::PlayerPerfs::CASH)));
  LevelManager* levels = LevelManager::instance.get();
  // levelManger_Function runs before the player and the time limit are read further down; keep
  // that order, so that both reads see what it has set up.
  if (levels) levels->levelManger_Function();
  if (auto* fighter = player ? player->get<Player>() : nullptr) {
    // The fighter's type selects the matching weapon setup; only the sword also passes a weapon
    // index.
    switch (fighter->playerType) {
      case Player::PlayerType::Unarmed: Unarmed(); break;
      case Player::PlayerType::Sword: Use_Sword(fighter->weaponIndex); break;
      case Player::PlayerType::Bunt: UseBunt(); break;
      case Player::PlayerType::Torch: UseTorch(); break;
      case Player::PlayerType::Hammer: UseHammar(); break;
    }
  }
  // The clock counts down in seconds from the level's limit, and starts at 0 without a
  // LevelManager.
  time = levels ? levels->time : 0;
  showLinkedPromotions();
  callRepeating("time_Fucntion", 0, 1);
  SoundFunction();
}

void GameManager::onFrame() {
  if (Testing) {
    // Test mode writes the health fields directly on every frame, bypassing ApplyDemage and
    // whatever it triggers.
    for (wb::SceneObject* enemy : world().findAllWithTag(Helper::Tags::ENEMY)) {
      if (auto* h = enemy->get<EnemyHealth>()) h->health = 0;
    }
  }
  // Past this line the arena is empty and the fight still runs. That can hold for many frames in a
  // row, so the steps below rely on `onetime`, the visible arrow or isGame to avoid repeating
  // themselves.
  if (world().countWithTag(Helper::Tags::ENEMY) > 0 || !isGame) return;
  if (wb::scenes().activeIndex() == 3) {
    if (!onetime) {
      onetime = true;
      LevelComplete();
    }
    return;
  }
  openStage();
}

// Moves the level on after a cleared group. Scene index 1 has its own flow, with checkpoints and a
// victory pose; the other scenes that get here use checkpoints, fences and enemy groups, then a
// closing cut-scene.
void GameManager::openStage() {
  LevelManager* levels = LevelManager::instance.get();
  const bool more = levels && wave < levels->waves;
  wb::SceneObject* layout = levelObject.get();
  wb::SceneObject* points = layout ? layout->find("Points") : nullptr;
  // This does more than point the arrow: it also counts `wave` up, so code after the call sees the
  // new stage number. Showing the arrow is what keeps the next frame from counting again.
  auto pointArrowAt = [&](wb::SceneObject& checkpoint) {
    target = ObjectRef(checkpoint);
    checkpoint.setActive(true);
    if (auto* a = arrow ? arrow->get<arrowScript>() : nullptr) a->target = target;
    show(arrow, true);
    ++wave;
    if (DataScript* r = DataScript::Instance.get()) AddAudio(cameraPosition(), r->waveEndSound);
  };

  if (wb::scenes().activeIndex() == 1) {
    if (more && arrow && !arrow->activeSelf() && points && points->child(0)) pointArrowAt(*points->child(0));
    // Clearing isGame makes this run once, because onFrame stops calling openStage, and it also
    // halts the clock. While powerHit is set the victory pose waits.
    if (lastMove && isGame && !powerHit) {
      isGame = false;
      if (startupCamera && player) {
        // The victory camera takes the player's place and heading before it is switched on, so it
        // does not start from an old position.
        startupCamera->setPosition(player->position());
        startupCamera->setRotation(player->rotation());
      }
      show(gamePlayPanel, false);
      if (wb::Animator* a = animatorOf(player)) a->crossFadeSeconds("Victory", 0.05f);
      show(startupCamera, true);
    }
    return;
  }

  // The stage flow (every other scene index).
  if (arrow && arrow->activeSelf()) return;
  LastMove* last = LastMove::instance.get();
  // The closing cut-scene comes once the last stage's group is beaten too (a marked level), so
  // that every group is fought; with more stages due and no checkpoint left it comes at once.
  const bool closing = more ? (!points || points->childCount() == 0) : (last && lastObject);
  if (closing) {
    if (last) show(last->lastCutsceneObj, true);
    show(gamePlayPanel, false);
    return;
  }
  if (!more) return;
  // The first child is always the next checkpoint, since a reached one destroys itself. No null
  // check is needed: with stages left and `closing` false, the points exist and have a child, and
  // so does the layout.
  pointArrowAt(*points->child(0));
  wb::SceneObject* fences = layout->find("Fence");
  wb::SceneObject* enemies = layout->find("Enemies");
  // `wave` was counted up already: the fence of the stage just cleared, the group of the new one.
  if (fences && fences->child(std::size_t(wave - 1))) fences->child(std::size_t(wave - 1))->setActive(false);
  // On the first opening `wave` goes from 0 to 1: fence 0 is lowered and enemy group 1 is
  // activated. Group 0 is therefore the one fought before any checkpoint.
  if (enemies && enemies->child(std::size_t(wave))) enemies->child(std::size_t(wave))->setActive(true);
}

// isGame doubles as the guard: the first call schedules the completion and clears it, so a
// repeated call schedules nothing. With isGame off the clock stands still, so the five-second wait
// cannot run into a time-out. In scene index 2 the call is ignored.
void GameManager::InvokeLevelComplete() {
  if (wb::scenes().activeIndex() == 2) return;
  if (isGame) callLater("LevelComplete", 5);
  isGame = false;
}

void GameManager::LevelComplete() {
  // The first ending of a level wins: a final KO schedules the completion, the victory pose's
  // clip may complete it too, and a time-out may have failed it meanwhile.
  if (ended) return;
  ended = true;
  EanbleStars();
  showLinkedPromotions();
  isGame = false;
  AddAudio(cameraPosition(), levelCompleteSound);
  // The camera's follow behaviour and lock-on are switched off so that they stop driving the view
  // behind the end panels.
  if (wb::Component* cam = wb::thirdPersonCameraBehaviour()) cam->setEnabled(false);
  if (wb::Component* lock = wb::thirdPersonLockOn()) lock->setEnabled(false);
  show(gamePlayPanel, false);

  // The result (rate counter, unlock, cash) is one commit: a crash keeps all of it or none.
  wb::PreferenceStore& p = wb::prefs();
  p.inOneCommit([&] {
    // The counter grows only until the rating is marked as done; after that it keeps its value.
    if (!p.has(Helper::PlayerPerfs::RATE_US_DONE)) {
      p.setInt(Helper::PlayerPerfs::RATE_US_COUNTER,
               wb::saturatingAdd(p.getInt(Helper::PlayerPerfs::RATE_US_COUNTER), 1));
    }
    // Starting from 0, the first completion makes the counter 1 and shows the result panel, the
    // second makes it 2, shows the rating panel instead and resets it. No ads are requested on the
    // rating path.
    if (p.getInt(Helper::PlayerPerfs::RATE_US_COUNTER) == 2) {
      show(rateUsPanel, true);
      p.setInt(Helper::PlayerPerfs::RATE_US_COUNTER, 0);
    } else {
      requestEndOfLevelAds(isadshow);
      show(levelCompletePanel, true);
    }
    const int level = p.getInt(Helper::PlayerPerfs::LEVEL);
    // The key is one below the saved level: with LEVEL at 3 the entry ending in "2" is set to 1.
    p.setInt(Helper::PlayerPerfs::UNLOCKLEVEL + std::to_string(wb::saturatingAdd(level, -1)), 1);

    const int score = LevelManager::instance ? LevelManager::instance->levelScore : 0;
    setText(levelScoreTxt, std::to_string(score));
    // The time bonus is two points per second left, so 45 seconds show as 90. The saturating sums
    // keep a huge value from wrapping round to a negative one.
    setText(timebounesTxt, std::to_string(wb::saturatingAdd(time, time)));
    setText(totalTxt, std::to_string(wb::saturatingAdd(score, wb::saturatingAdd(time, time))));
    // Cash saturates: a saved sum at the top stays there, and a pay-out never makes it negative.
    p.setInt(Helper::PlayerPerfs::CASH, wb::saturatingAdd(p.getInt(Helper::PlayerPerfs::CASH), std::max(score, 0)));
  });
}

// A promotion button shows only if its own entry has a link. The lists may differ in length: a
// button beyond the end of promoLinks is hidden, as is one whose entry is empty.
void GameManager::showLinkedPromotions() {
  for (std::size_t i = 0; i < promoButtons.size(); ++i) {
    show(promoButtons[i], i < promoLinks.size() && !promoLinks[i].empty());
  }
  for (const ObjectRef& more : moreGamesButtons) show(more, !promotionLink.empty());
}

// Stars go by the time left against the limit. With a limit of 180, more than 120 seconds left
// gives three stars, 61 to 120 gives two and 60 or less gives one. A limit of 60 or less gives
// three for any time above 0.
void GameManager::EanbleStars() {
  const int limit = LevelManager::instance ? LevelManager::instance->time : 0;
  show(star1, true);
  if (time > limit - 60) {
    show(star2, true);
    show(star3, true);
  } else if (time > limit - 120) {
    show(star2, true);
  }
}

// Ends the level as lost, from the clock or from a declined continue offer. Setting `ended` first
// means a completion still scheduled by InvokeLevelComplete finds the level over and returns.
void GameManager::LevelFailed() {
  if (ended) return;
  ended = true;
  isGame = false;
  // The clock fails the level when it reaches 0; every other way is the fighter's fall.
  setText(levelFailedReasonTxt, time <= 0 ? "TIME RAN OUT" : "YOUR FIGHTER FELL");
  AddAudio(cameraPosition(), levelFailedSound);
  show(gamePlayPanel, false);
  show(levelFailedPanel, true);
  requestEndOfLevelAds(isadshow);
  DisableEnemies();
}

// Switching off the brain alone could leave an enemy walking, since the animator flags and the
// agent's path live in other components. Hence all three are cleared.
void GameManager::DisableEnemies() {
  for (wb::SceneObject* enemy : world().findAllWithTag(Helper::Tags::ENEMY)) {
    if (auto* brain = enemy->get<EnemyAI_2>()) brain->setEnabled(false);
    if (auto* a = enemy->get<wb::Animator>()) {
      a->setBool("walk", false);
      a->setBool("walkBack", false);
    }
    if (auto* agent = enemy->get<wb::NavAgent>()) agent->resetPath();
  }
}

// Ends the action view. After the last move the action camera stays on and the player goes into
// the victory pose; otherwise the main view, its listener and the play panel come back, undoing
// enterActionView.
void GameManager::ActionCamera_Disable() {
  if (lastMove) {
    show(levelKo, false);
    if (wb::Animator* a = animatorOf(player)) a->crossFadeSeconds("Victory", 0.3f);
  } else {
    if (ActionCamera) {
      // The glide is switched off together with the camera, so enterActionView has to enable it
      // again for the next super move.
      if (auto* glide = ActionCamera->get<MoveActionCamera>()) glide->setEnabled(false);
      ActionCamera->setActive(false);
    }
    if (wb::SceneObject* cam = wb::thirdPersonCamera()) {
      if (auto* view = cam->get<wb::Camera>()) view->farClip = 200;
      if (auto* ears = cam->get<wb::AudioListener>()) ears->setEnabled(true);
    }
    show(gamePlayPanel, true);
    show(levelKo, false);
    if (wb::SceneObject* enemy = world().findWithTag(Helper::Tags::ENEMY)) {
      // The damage is dealt here, once the view is back. The blow steps only play effects, and the
      // empty health bar shown during the move is display alone.
      if (auto* h = enemy->get<EnemyHealth>()) h->ApplyDemage(10);
    }
  }
  // Runs on both paths, since both super moves set the flag and would otherwise leave the player
  // unable to attack.
  DontAttack = false;
}

void GameManager::ShowRewardPanel() {
  show(rewardedVideoPanel, true);
  if (rewardedVideoBG) wb::Tween::restartById(*rewardedVideoBG, "show");
}

// Accepts the reward only between the player's fall and the end of the level, when isGame is off
// and `ended` is not yet set. Setting isGame again restarts the clock and the stage check.
void GameManager::RewardPlayer() {
  // A reward that comes while the fight runs (a network's late or repeated callback) revives
  // nobody: the player is alive and would only gain health for nothing. Nor does one that comes
  // after the level has ended: the end screen stays.
  if (isGame || ended) return;
  isGame = true;
  if (player) {
    if (auto* h = player->get<PlayerHealth>()) {
      // Adds 50 and caps at 100: 0 becomes 50 and 70 becomes 100. The sum is made in 64 bits, so
      // it cannot overflow before the cap applies.
      h->health = int(std::min<std::int64_t>(std::int64_t(h->health) + 50, 100));
      // The display shows the second life at once, not at the next hit.
      h->showHealth();
    }
  }
  if (rewardedVideoPanel && rewardedVideoPanel->child(0)) wb::Tween::restartById(*rewardedVideoPanel->child(0), "hide");
  if (wb::Animator* a = animatorOf(player)) a->crossFadeSeconds("StandUp", 0);
}

// Declining the offer closes its background and loses the level. If the level has already ended,
// LevelFailed returns and only the background changes.
void GameManager::OnAdSkiped() {
  if (rewardedVideoBG) wb::Tween::restartById(*rewardedVideoBG, "hide");
  LevelFailed();
}

// Each sound gets its own temporary object, so sounds can overlap and one keeps playing after its
// caller is destroyed, as the star is right after a hit. The object is removed after the clip's
// length. A null clip creates nothing.
void GameManager::AddAudio(glm::vec3 pos, const std::shared_ptr<wb::AudioClip>& clip) {
  if (!clip) return;
  wb::SceneObject& holder = world().create("One shot audio");
  holder.setPosition(pos);
  auto* source = holder.add<wb::AudioSource>();
  source->clip = clip;
  source->play();
  world().destroyAfter(holder, clip->length());
}

// Lets code without a GameManager at hand play a sound; when no session exists the call is
// silently dropped.
void playSound(const std::shared_ptr<wb::AudioClip>& clip, glm::vec3 at) {
  if (GameManager* game = GameManager::instance.get()) game->AddAudio(at, clip);
}

void GameManager::InstantiateObject(const std::shared_ptr<wb::Template>& source, const wb::SceneObject& at) {
  if (source) wb::spawn(*source, at.position(), at.rotation());
}

void GameManager::SoundFunction() {
  // The saved value works as a mute switch: 0 means full volume and any other number means
  // silence.
  wb::AudioListener::setGlobalVolume(wb::prefs().getInt(Helper::PlayerPerfs::SOUND) != 0 ? 0.f : 1.f);
}

// Shows the time before counting down: at 125 the text reads "02:05" and 124 is left for the next
// tick. While isGame is off the text is still refreshed but the time holds.
void GameManager::time_Fucntion() {
  mint = time / 60;
  sec = time % 60;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", mint, sec);
  setText(timeTxt, text);
  if (isGame) {
    --time;
    if (time <= 0) {
      LevelFailed();
      // Stops the repeating call, so the clock neither ticks on below zero nor reports the failure
      // again.
      cancelCall("time_Fucntion");
    }
  }
}
