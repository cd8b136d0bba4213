// The sword fighter's add-on: starts its sword attacks, resolves them against the player (a cut,
// or caught by the player's own raised sword), plays its answers to the player's blade and raises
// its guard against some of the player's blade strikes.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>

#include "animation/Animator.h"
#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"

class EnemyAI_2;
class EnemySettings;

class SwordAI : public wb::Component {
  WB_TYPE(SwordAI, wb::Component)
 public:
  wb::Ref<EnemyAI_2> enemyAI_2;
  int BlockCounter = 0;          // strikes of this enemy that landed; nothing reads it
  bool AttackBlocked = false;    // the guard is up against the player's current blade strike
  bool checkForBlock = false;    // the guard goes up against the player's next blade strike
  int randomBlockNumber = 0;     // blade hits taken before the next guard, in the random mode
  int playerAttackCounter = 0;   // blade hits taken since the last guard decision
  // The guards' name hashes. Left2, Left4 and Right4 are declared with the rest but no strike
  // of the player is answered with them.
  std::int32_t left_Block1 = wb::Animator::hashOf("Sword_Block_Left1");
  std::int32_t left_Block2 = wb::Animator::hashOf("Sword_Block_Left2");
  std::int32_t left_Block3 = wb::Animator::hashOf("Sword_Block_Left3");
  std::int32_t left_Block4 = wb::Animator::hashOf("Sword_Block_Left4");
  std::int32_t right_Block1 = wb::Animator::hashOf("Sword_Block_Right1");
  std::int32_t right_Block2 = wb::Animator::hashOf("Sword_Block_Right2");
  std::int32_t right_Block3 = wb::Animator::hashOf("Sword_Block_Right3");
  std::int32_t right_Block4 = wb::Animator::hashOf("Sword_Block_Right4");
  wb::Ref<EnemySettings> enemySettings;

  static void describe(wb::Describe<SwordAI>& d);

  void Attack();
  // The attack clips' events, a = 1 to 3: the guard test early in the swing, then the impact.
  void CheckForPlayer_Block(int a);
  void Check4SwordHit(int a);
  glm::vec3 GetPositionByRayCast() const;
  // The spellings of these names are the content's contract.
  void InstantiateHitParticals(glm::vec3 pos);
  void InstantiateBlockParticals(glm::vec3 pos);
  // The answer to the player's landed blade strike a (1 to 6); run by the player's component.
  wb::Routine Sword_Reactions(int a);
  void SwordHitReactions(int a);
  // Raises the guard against the player's blade strike a.
  void Check4Block(int a);
  void playerReactingFalse() {}

 protected:
  void onBegin() override;

 private:
  // The enemy's own animator, found afresh: the brain's reference is only set once it first runs.
  wb::Animator* animator() const;
};
