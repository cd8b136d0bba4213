// The bat and torch swings on the player: landed, or caught by the player's sword guard.
#include "enemies/BuntAI.h"

#include "animation/Animator.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHit.h"
#include "enemies/EnemySettings.h"
#include "enemies/WeaponStrike.h"
#include "player/MeleeCombatInput.h"
#include "session/GameManager.h"

// Resolves a swing when a clip's impact event calls Check4BuntHit with its strike asset. The swing
// has to pass the angle, knockdown and distance tests before the player is turned toward the
// attacker. It then ends either blocked, with the enemy reacting, or landed, with the player
// reacting and hurt. The blocked flag is shared through enemySettings and used up here.
void BuntAI::describe(wb::Describe<BuntAI>& d) {
  d.field("enemyAI_2", &BuntAI::enemyAI_2)
      .field("enemySettings", &BuntAI::enemySettings)
      .op("Check4BuntHit", &BuntAI::Check4BuntHit);
}

void BuntAI::onBegin() {
  enemyAI_2 = wb::Ref<EnemyAI_2>(object().get<EnemyAI_2>());
  enemySettings = wb::Ref<EnemySettings>(object().get<EnemySettings>());
}

void BuntAI::Check4BuntHit(std::shared_ptr<EnemyHit> enemyHit) {
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  GameManager* game = GameManager::instance.get();
  EnemyAI_2* brain = enemyAI_2.get();
  if (!enemyHit || !player || !game || !brain || !enemySettings) return;
  if (weapon_strike::angleToPlayer(object(), player->object()) > 35.f + weapon_strike::kAngleSlack) return;
  // The distance is the one the brain stored in its own frame step, not a fresh measurement.
  if (player->isInknockDownState() || brain->distance > enemySettings->attackingDistance) return;
  game->RotateObjectToward(player->object(), object());
  const glm::vec3 at = weapon_strike::orWeaponPoint(GetPositionByRayCast(), enemySettings->buntParticalPosition.get());
  // A bare-handed guard does not stop a bat: only the player's raised sword does, through the
  // flag the sword fighter's guard test sets.
  if (enemySettings->enemyAttack_Blocked) {
    weapon_strike::spawnEffect(enemyHit->blockParticales, at);
    playSound(enemyHit->blockSound, at);
    // The enum value's name doubles as the animator state to fade to.
    if (auto* anim = object().get<wb::Animator>()) {
      anim->crossFadeSeconds(enumTable(BlockReaction{}).nameOf(std::int64_t(enemyHit->blockReaction)), 0.2f);
    }
    // One guard stops one swing: left up, the flag would block the next swing too.
    enemySettings->enemyAttack_Blocked = false;
    return;
  }
  // A player without an animator skips only the reaction; effect, sounds and damage still follow.
  if (player->anim) {
    player->anim->crossFadeSeconds(enumTable(HitReactions{}).nameOf(std::int64_t(enemyHit->hitReactions)), 0.001f);
  }
  weapon_strike::spawnEffect(enemyHit->hitParticales, at);
  playSound(enemyHit->hitSound, at);
  playSound(weapon_strike::playerIsFemale() ? enemyHit->femaleHurtSound : enemyHit->hurtSound, at);
  weapon_strike::hurtPlayer(enemyHit->demage);
}

glm::vec3 BuntAI::GetPositionByRayCast() const { return weapon_strike::impactPoint(object()); }
