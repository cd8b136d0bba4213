// The sword fighter's attacks, its strikes on the player with their two outcomes, its answers to
// the player's blade and its guard.
#include "enemies/SwordAI.h"

#include <string>

#include "animation/Animator.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemySettings.h"
#include "enemies/WeaponStrike.h"
#include "player/MeleeCombatInput.h"
#include "player/Player.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"

// Resolves a sword fighter's swings and its answers to the player's blade. A swing first runs
// CheckForPlayer_Block, which may set enemyAttack_Blocked in the shared EnemySettings, then
// Check4SwordHit, which uses up that flag and ends in either a recoil or a cut. In the other
// direction Sword_Reactions chooses a knockdown, a flinch or a death from the health left, and the
// flinch counts blows until checkForBlock is raised. The brain and the settings are looked up in
// onBegin, which has to run before the rest.
void SwordAI::describe(wb::Describe<SwordAI>& d) {
  d.field("enemyAI_2", &SwordAI::enemyAI_2)
      .field("BlockCounter", &SwordAI::BlockCounter)
      .field("AttackBlocked", &SwordAI::AttackBlocked)
      .field("checkForBlock", &SwordAI::checkForBlock)
      .field("randomBlockNumber", &SwordAI::randomBlockNumber)
      .field("playerAttackCounter", &SwordAI::playerAttackCounter)
      .field("enemySettings", &SwordAI::enemySettings)
      .op("Attack", &SwordAI::Attack)
      .op("CheckForPlayer_Block", &SwordAI::CheckForPlayer_Block)
      .op("Check4SwordHit", &SwordAI::Check4SwordHit)
      .op("SwordHitReactions", &SwordAI::SwordHitReactions)
      .op("Check4Block", &SwordAI::Check4Block)
      .op("playerReactingFalse", &SwordAI::playerReactingFalse);
}

namespace {

// An empty list returns nullptr before an index is drawn, so the element type must accept nullptr.
// With three entries the draw gives 0, 1 or 2.
template <class List>
auto anyOf(const List& list) -> typename List::value_type {
  return list.empty() ? nullptr : list[std::size_t(wb::random().range(0, int(list.size())))];
}

template <class List>
auto firstOf(const List& list) -> typename List::value_type {
  return list.empty() ? nullptr : list.front();
}

// The player's reaction to the enemy's cut a, or nullptr for a strike number without one.
const char* cutReaction(int a) {
  switch (a) {
    case 1: return "Sword_Hit_L_1";
    case 2: return "Sword_Hit_C_1";
    case 3: return "Sword_Hit_R_2";
    default: return nullptr;
  }
}

// The enemy's reaction to the player's blade strike a.
const char* bladeReaction(int a) {
  switch (a) {
    case 1: case 5: return "Sword_Hit_L_1";
    case 2: case 4: return "Sword_Hit_R_2";
    case 3: return "Sword_Hit_L_2";
    case 6: return "Sword_Hit_C_1";
    default: return nullptr;
  }
}

// The guard the enemy raises against the player's blade strike a.
const char* guardAgainst(int a) {
  switch (a) {
    case 1: return "Sword_Block_Right1";
    case 2: return "Sword_Block_Left1";
    case 3: case 6: return "Sword_Block_Right3";
    case 4: return "Sword_Block_Right2";
    case 5: return "Sword_Block_Left3";
    default: return nullptr;
  }
}

}  // namespace

void SwordAI::onBegin() {
  enemyAI_2 = wb::Ref<EnemyAI_2>(object().get<EnemyAI_2>());
  enemySettings = wb::Ref<EnemySettings>(object().get<EnemySettings>());
  if (enemySettings && enemySettings->useBlock) {
    // The upper end is excluded: a minBlock of 2 and a maxBlock of 5 give 2, 3 or 4 blows.
    randomBlockNumber = wb::random().range(enemySettings->minBlock, enemySettings->maxBlock);
  }
}

void SwordAI::Attack() {
  if (EnemyAI_2* brain = enemyAI_2.get()) brain->startAttack(*this, {"swordAttack1", "swordAttack2", "swordAttack3"}, true);
}

void SwordAI::CheckForPlayer_Block(int a) {
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  GameManager* game = GameManager::instance.get();
  if (!player || !game || !enemySettings || !player->isBlocking()) return;
  // The session's flag is configuration that no equip changes, so the weapon in the player's hand
  // decides too: a fighter who took up a sword guards with it.
  const Player* weapon = player->object().get<Player>();
  if (!game->isSword && !(weapon && weapon->playerType == Player::PlayerType::Sword)) return;
  // Set before the animator is tested, so the block counts even when no guard animation can be
  // played.
  enemySettings->enemyAttack_Blocked = true;
  // All four guards of a side: the draw's upper end is excluded, so it runs to 5.
  const std::string b = std::to_string(wb::random().range(1, 5));
  if (!player->anim) return;
  // The strike picks the side and the draw picks the variant: strike 2 with a draw of 4 plays
  // Sword_Block_Right4.
  if (a == 1) player->anim->crossFadeSeconds("Sword_Block_Left" + b, 0.1f);
  else if (a == 2 || a == 3) player->anim->crossFadeSeconds("Sword_Block_Right" + b, 0.1f);
}

void SwordAI::Check4SwordHit(int a) {
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  GameManager* game = GameManager::instance.get();
  EnemyAI_2* brain = enemyAI_2.get();
  if (!player || !game || !brain || !enemySettings) return;
  // Written as a negated "less than" so that an angle that is not a number is rejected as well;
  // exactly 50 degrees is already a miss.
  if (!(weapon_strike::angleToPlayer(object(), player->object()) < 50.f)) return;
  if (player->isInknockDownState() || brain->distance > enemySettings->attackingDistance) return;
  game->RotateObjectToward(player->object(), object());
  // Found before the outcome is decided, because the blocked and the landed strike both place
  // their effects here.
  const glm::vec3 position = GetPositionByRayCast();
  if (enemySettings->enemyAttack_Blocked) {
    InstantiateBlockParticals(position);
    // One guard stops one strike: the flag is cleared here, so the next swing needs a guard test
    // of its own.
    enemySettings->enemyAttack_Blocked = false;
    return;
  }
  ++BlockCounter;
  const char* reaction = cutReaction(a);
  // A strike number outside 1 to 3 ends here, after the counter has risen but before any effect or
  // damage.
  if (!reaction) return;
  if (player->anim) player->anim->crossFadeSeconds(reaction, 0.001f);
  InstantiateHitParticals(position);
}

glm::vec3 SwordAI::GetPositionByRayCast() const { return weapon_strike::impactPoint(object()); }

void SwordAI::InstantiateHitParticals(glm::vec3 pos) {
  pos = weapon_strike::orWeaponPoint(pos, enemySettings ? enemySettings->swordParticalPosition.get() : nullptr);
  DataScript* registry = DataScript::Instance.get();
  if (registry) weapon_strike::spawnEffect(registry->enemyHitParticals, pos);
  // A cut costs the same whatever the swing: sword strikes carry no strike asset.
  weapon_strike::hurtPlayer(20);
  // The registry is tested again only after the damage, so a missing registry costs the effect and
  // the sounds but not the 20 points.
  if (!registry) return;
  playSound(anyOf(registry->swordHitSounds), pos);
  playSound(weapon_strike::playerIsFemale() ? firstOf(registry->_femaleHurtSound) : firstOf(registry->hurtSounds), pos);
}

void SwordAI::InstantiateBlockParticals(glm::vec3 pos) {
  pos = weapon_strike::orWeaponPoint(pos, enemySettings ? enemySettings->swordParticalPosition.get() : nullptr);
  if (DataScript* registry = DataScript::Instance.get()) {
    weapon_strike::spawnEffect(registry->blockParticle, pos);
    playSound(anyOf(registry->blockSounds), pos);
  }
  // The recoil is the enemy's own animation and does not depend on the registry.
  if (wb::Animator* anim = animator()) anim->crossFadeSeconds("Recoil", 0.2f);
}

wb::Routine SwordAI::Sword_Reactions(int a) {
  EnemyAI_2* brain = enemyAI_2.get();
  // Held as a reference rather than a plain pointer because the routine waits below, and the
  // component may be gone when it resumes.
  wb::Ref<EnemyHealth> health(object().get<EnemyHealth>());
  if (!brain || !health) co_return;
  wb::Ref<wb::Animator> anim(animator());
  // Unlike an unarmed blow's, a blade's fall needs 11 health left in a group too, and gives no shove.
  if (brain->hitRecived >= 3 && brain->enemyKnockdown && health->health >= 11) {
    if (anim) anim->setTrigger("died");
    // The fighter stays down for 2 seconds while at least two objects carry the enemy tag,
    // otherwise for 1.
    co_await wb::seconds(world().countWithTag(Helper::Tags::ENEMY) >= 2 ? 2 : 1);
    // Health is read afresh after the wait: the fighter had at least 11 when it fell but may have
    // lost the rest while lying there, in which case it is removed instead of standing up.
    if (health && health->health >= 1) {
      if (anim) anim->setTrigger("standingUp");
    } else {
      world().destroyAfter(object(), 3);
    }
  } else if (health->health >= 1) {
    SwordHitReactions(a);
  } else {
    startRoutine(brain->lastShort());
    // The draw gives 1 to 4, so the names run from R_Dead_01 to R_Dead_04.
    if (anim) anim->crossFadeSeconds("R_Dead_0" + std::to_string(wb::random().range(1, 5)), 0.001f);
    if (DataScript* registry = DataScript::Instance.get()) playSound(registry->EnemyDeathSound, object().position());
    world().destroyAfter(object(), 3);
  }
}

// Counts the blow towards the next guard, then plays the flinch. With useBlockOnAttackNumber set
// and an AttackNumber of 3, the third blow raises checkForBlock and the count restarts at 0, so
// the sixth raises it again.
void SwordAI::SwordHitReactions(int a) {
  if (enemySettings && enemySettings->useBlock) {
    ++playerAttackCounter;
    const int threshold = enemySettings->useBlockOnAttackNumber ? enemySettings->AttackNumber : randomBlockNumber;
    // The count has just been raised and is compared for equality, so the threshold must be at
    // least 1 to be met when counting from 0.
    if (playerAttackCounter == threshold) {
      checkForBlock = true;
      playerAttackCounter = 0;
      if (!enemySettings->useBlockOnAttackNumber) {
        // A new draw after each decision keeps the spacing of the guards varied in the random
        // mode.
        randomBlockNumber = wb::random().range(enemySettings->minBlock, enemySettings->maxBlock);
      }
    }
  }
  // The blow that raises checkForBlock still gets its flinch, since the guard is meant for the
  // following strike.
  const char* reaction = bladeReaction(a);
  if (wb::Animator* anim = animator(); reaction && anim) anim->crossFadeSeconds(reaction, 0.001f);
}

// The strike is marked as blocked first, whether or not a guard animation exists for its number.
void SwordAI::Check4Block(int a) {
  AttackBlocked = true;
  const char* guard = guardAgainst(a);
  if (wb::Animator* anim = animator(); guard && anim) anim->crossFadeSeconds(guard, 0.01f);
}

wb::Animator* SwordAI::animator() const { return object().get<wb::Animator>(); }
