// The super kick and super punch: the action view, slow motion on the target, the heavy impacts
// with camera shake and shouts, and the KO banner that ends the level or returns to the fight.
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "cameras/MoveActionCamera.h"
#include "character/CameraLookup.h"
#include "content/Template.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "navigation/NavAgent.h"
#include "player/Markers.h"
#include "player/MeleeCombatInput.h"
#include "render/Camera.h"
#include "services/CameraShake.h"
#include "services/Tween.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

// Plays the super kick and super punch as separate steps that share the current enemy and the
// GameManager flags. A trigger method records the target, blocks attacks, starts the clip,
// switches to the action view and slows the target. The blow steps then play reactions, effects
// and sounds and bring the target back to normal speed. LevelKo shows the banner and either ends
// the level or leaves the fight to go on, and ActionCamera_Disable hands the view back through
// GameManager.
bool female(const wb::SceneObject& o) { return o.name().rfind("scifi", 0) == 0; }

wb::Animator* animatorOf(const wb::Ref<wb::SceneObject>& o) { return o ? o->get<wb::Animator>() : nullptr; }

// The agent component stays enabled; only its writing of position and rotation to the object
// stops. A null target or one without an agent is passed over.
void stopAgentUpdates(const wb::Ref<wb::SceneObject>& target) {
  if (auto* agent = target ? target->get<wb::NavAgent>() : nullptr) {
    agent->updatePosition = false;
    agent->updateRotation = false;
  }
}

// A super move's blow: the heavy effect and sound where it lands.
void impact(glm::vec3 pos) {
  DataScript* r = DataScript::Instance.get();
  if (!r) return;
  if (r->_powerHitPartical) wb::spawn(*r->_powerHitPartical, pos, glm::quat(1, 0, 0, 0));
  playSound(r->heavyHit3, pos);
}

}  // namespace

// GameManager::ActionCamera_Disable is the counterpart: whatever is switched here for the main
// view and the play panel must be switched back there. Without a GameManager the view stays as it
// is.
void MeleeCombatInput::enterActionView() {
  GameManager* game = GameManager::instance.get();
  if (!game) return;
  if (game->ActionCamera) {
    if (wb::SceneObject* start = object().find("CameraPosition")) {
      game->ActionCamera->setPosition(start->position());
      game->ActionCamera->setRotation(start->rotation());
    }
    game->ActionCamera->setActive(true);
    // The camera release of the previous super move switched the glide off.
    if (auto* glide = game->ActionCamera->get<MoveActionCamera>()) glide->setEnabled(true);
  }
  // The main view is blanked; the action camera's picture and listener take over.
  if (wb::SceneObject* cam = wb::thirdPersonCamera()) {
    // The main camera object stays active and only its far plane shrinks, so nearly the whole
    // scene is clipped away. The way back sets a fixed 200, not the value found here.
    if (auto* view = cam->get<wb::Camera>()) view->farClip = 1;
    if (auto* ears = cam->get<wb::AudioListener>()) ears->setEnabled(false);
  }
  if (game->gamePlayPanel) game->gamePlayPanel->setActive(false);
}

// At speed 0.3 a one-second reaction lasts about 3.3 seconds. The kick restores speed 1 in
// Seccond_SupperKick, the punch in SuperPunch_PlayerSoundEffect.
void MeleeCombatInput::slowTarget() {
  if (wb::Animator* a = animatorOf(enemy)) a->speed = 0.3f;
  stopAgentUpdates(enemy);
  // The display shows the target as finished, whatever its real health.
  if (GameManager* game = GameManager::instance.get()) {
    if (game->enemyfillImg) game->enemyfillImg->fill = 0;
    if (game->enemyPercentageTxt) game->enemyPercentageTxt->text = "0%";
  }
}

void MeleeCombatInput::standardShake() {
  GameManager* game = GameManager::instance.get();
  auto* shake = game && game->ActionCamera ? game->ActionCamera->getInChildren<wb::CameraShake>(true) : nullptr;
  if (shake) shake->shakeOnce(4, 3, 1, 1);
}

// Covers a move from request to end: the frame stamp catches the frame of the request, the next
// sample catches the blend into the clip, and the current sample catches the clip itself. The
// state names must match those the two trigger methods cross-fade to.
bool MeleeCombatInput::superMoveUnderWay() const {
  if (superMoveAskedFrame_ == wb::clock().frameCount()) return true;  // the cross-fade is still queued
  auto super = [](const wb::StateSample& s) { return s.isName("Superpunch") || s.isName("kick_ko"); };
  return anim && (super(anim->sample(5)) || super(anim->nextSample(5)));
}

bool MeleeCombatInput::finishedBySuperMove() const {
  // A final super move leaves its target knocked out with its tag until the level ends; a
  // second one on it would play a second K.O. (and a third...). A knocked-out enemy stays down.
  return enemy && enemy.get() == superMoveTarget_.get();
}

// The target is remembered here so that finishedBySuperMove can recognise it later. DontAttack
// stays set through the whole move and is cleared at the end of GameManager::ActionCamera_Disable.
void MeleeCombatInput::TriggerSupper_Kick() {
  superMoveAskedFrame_ = wb::clock().frameCount();
  superMoveTarget_ = enemy;
  if (GameManager* game = GameManager::instance.get()) game->DontAttack = true;
  if (anim) anim->crossFadeSeconds("kick_ko", 0.2f);
  enterActionView();
  slowTarget();
  if (DataScript* r = DataScript::Instance.get()) {
    playSound(female(object()) ? r->_superHitStartSoundFemale : r->levelStartVocalSound1_Male, object().position());
  }
}

// The first of two blows: the target flinches but stays slowed, since its animator speed is not
// touched until the second.
void MeleeCombatInput::First_SupperKick() {
  if (wb::Animator* a = animatorOf(enemy)) a->crossFadeSeconds("Hit2", 0.05f);
  const glm::vec3 pos = markerPosition<leftFoot>(object(), object().position());
  impact(pos);
  // The clip at index 1 is used, so the list needs at least two entries; with fewer the shout is
  // left out.
  if (DataScript* r = DataScript::Instance.get(); r && r->hurtSounds.size() > 1) playSound(r->hurtSounds[1], pos);
  standardShake();
}

// The knock-out blow. Unlike the punch, the kick schedules its own banner here, one second after
// the hit, and it does so even when there is no enemy.
void MeleeCombatInput::Seccond_SupperKick() {
  wb::Animator* a = animatorOf(enemy);
  if (a) a->setTrigger("kick_ko");
  const glm::vec3 pos = markerPosition<leftFoot>(object(), object().position());
  impact(pos);
  DataScript* r = DataScript::Instance.get();
  if (r && r->hurtSounds.size() > 1) playSound(r->hurtSounds[1], pos);
  standardShake();
  // Back to normal speed, so that the fall does not play at the 0.3 set by slowTarget.
  if (a) a->speed = 1;
  if (r) playSound(r->EnemyDeathSound, pos);
  callLater("LevelKo", 1);
}

// Sets the same state as the kick, with another clip and the shout started before the view
// changes.
void MeleeCombatInput::TriggerSupper_Punch() {
  superMoveTarget_ = enemy;
  superMoveAskedFrame_ = wb::clock().frameCount();
  if (GameManager* game = GameManager::instance.get()) game->DontAttack = true;
  if (anim) anim->crossFadeSeconds("Superpunch", 0.2f);
  if (DataScript* r = DataScript::Instance.get()) {
    playSound(female(object()) ? r->_superHitStartSoundFemale : r->levelStartVocalSound1_Male, object().position());
  }
  enterActionView();
  slowTarget();
}

// Besides the shout this step ends the slow motion; SuperPunch itself leaves the animator speed
// alone.
void MeleeCombatInput::SuperPunch_PlayerSoundEffect() {
  if (DataScript* r = DataScript::Instance.get()) {
    playSound(female(object()) ? r->_superPunchSoundEffectFemale : r->_superPunchPlayerSoundEffect, object().position());
  }
  if (wb::Animator* a = animatorOf(enemy)) a->speed = 1;
}

void MeleeCombatInput::SuperPunch() {
  // Without a target the punch has no effect, sound or shake at all, whereas the kick's steps
  // still play theirs.
  if (!enemy) return;
  stopAgentUpdates(enemy);
  if (wb::Animator* a = animatorOf(enemy)) a->setTrigger("ko");
  const glm::vec3 pos = markerPosition<rightHand>(object(), object().position());
  impact(pos);
  if (DataScript* r = DataScript::Instance.get()) playSound(r->EnemyDeathSound, pos);
  standardShake();
}

void MeleeCombatInput::SuperPunch_DropSoundEffect() {
  if (DataScript* r = DataScript::Instance.get()) playSound(r->dropClip, object().position());
}

// On the last move or last object the level is completed through GameManager::InvokeLevelComplete,
// which adds its own delay. Otherwise only the banner and K.O. sound play, and the fight resumes
// once ActionCamera_Disable runs.
void MeleeCombatInput::LevelKo() {
  GameManager* game = GameManager::instance.get();
  if (!game) return;
  wb::SceneObject* banner = game->levelKo.get();
  wb::SceneObject* first = banner ? banner->child(0) : nullptr;
  if (banner) banner->setActive(true);
  if (first) wb::Tween::restartById(*first, "show");
  DataScript* r = DataScript::Instance.get();
  if (game->lastMove || game->lastObject) {
    if (auto* image = first ? first->get<wb::Image>() : nullptr) image->setEnabled(true);
    playSound(game->levelCompleteSound, object().position());
    if (r) playSound(r->koyouwinSound, object().position());
    game->InvokeLevelComplete();
  } else {
    playSound(game->levelCompleteSound, object().position());
    if (r) playSound(r->kosound, object().position());
  }
  if (auto* glide = game->ActionCamera ? game->ActionCamera->get<MoveActionCamera>() : nullptr) glide->setEnabled(true);
}

void MeleeCombatInput::ActionCamera_Disable() {
  if (GameManager* game = GameManager::instance.get()) game->ActionCamera_Disable();
}

// Goes straight to GameManager::LevelComplete, without the five-second delay and scene check of
// the GameManager method that shares this name. If the level has already ended, the call does
// nothing.
void MeleeCombatInput::InvokeLevelComplete() {
  if (GameManager* game = GameManager::instance.get()) game->LevelComplete();
}
