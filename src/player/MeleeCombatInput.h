// The player fighter's combat component, on the character controller's input base: the player's
// buttons become moves (punches, kicks, blade and bat attacks, block, throw), the automatic turn
// to the nearest enemy, the super-move condition, the melee bookkeeping of the attack windows,
// the strikes' resolution at the clips' impact frames, and the small animation-event receivers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "animation/Animator.h"
#include "character/CharacterInput.h"
#include "character/MeleeFighter.h"
#include "core/Describe.h"
#include "core/Routine.h"
#include "input/Bindings.h"

namespace wb {
class MeleeManager;
}
class EnemyAI_2;

class MeleeCombatInput : public wb::CharacterInput, public wb::MeleeFighter {
  WB_TYPE(MeleeCombatInput, wb::CharacterInput)
 public:
  static inline wb::Ref<MeleeCombatInput> instance;

  wb::InputBinding weakAttackInput{"Mouse0", "RB", "RB"};
  wb::InputBinding strongAttackInput{"Alpha1", "RT", "RT"};
  wb::InputBinding blockInput{"T", "LT", "T", "Mouse1"};
  wb::InputBinding kickAttackInput{"K", "LB", "RB"};
  wb::InputBinding throwAttackInput{"H", "X", "RB"};
  wb::InputBinding swordAttack1{"M", "B", "RB"};
  wb::InputBinding swordAttack2{"N", "DPadRight", "RB"};
  wb::InputBinding swordCombo1{"O", "DPadUp", "RB"};
  wb::InputBinding swordCombo2{"P", "DPadLeft", "RB"};
  wb::InputBinding swordCombo3{"I", "DPadDown", "RB"};
  wb::InputBinding buntAttackInput{"Y", "Y", "RB"};
  wb::Ref<wb::MeleeManager> meleeManager;
  bool attacking = false;  // read through isAttacking()
  bool blocking = false;   // read through isBlocking()
  // Raised at the end of every input handling, with this component.
  std::vector<std::function<void(MeleeCombatInput&)>> onUpdateInput;
  bool lockMeleeInput = false;
  wb::Ref<wb::SceneObject> enemy;
  wb::Ref<wb::Animator> anim;
  wb::StateSample stateInfo;   // layer 0, sampled every physics step
  wb::StateSample stateInfo5;  // layer 5, sampled every physics step
  int punchIndex = 0;
  bool isPlayerReacting = false;
  float force = 3.f;
  float speed = 0;
  wb::Ref<wb::SceneObject> ParticalPostion;  // the spelling is the content's contract
  bool early = false;
  bool DiedFromSword = false;

  static void describe(wb::Describe<MeleeCombatInput>& d);

  // The melee-fighter interface.
  void OnEnableAttack() override;
  void OnDisableAttack() override;
  void ResetAttackTriggers() override;
  void BreakAttack(int breakAtkID) override;
  void OnRecoil(int recoilID) override;
  void OnReceiveAttack(const wb::MeleeDamage& damage, wb::SceneObject* attacker) override;
  bool isAttacking() const override { return attacking; }
  bool isBlocking() const override { return blocking; }
  bool isArmed() const override;

  bool lockInventory() const;
  bool isInknockDownState() const;
  void SetLockMeleeInput(bool value);
  bool MeleeAttackConditions();
  bool MeleeAttackStaminaConditions() const { return true; }

  // The moves (the names are the content's contract).
  void TriggerWeakAttack();
  void TriggerStrongAttack();
  void TriggerKickAttack();
  void TriggerBuntAttack();
  void TriggerSwordAttack1();
  void TriggerSwordAttack2();
  void TriggerCombo1();
  void TriggerCombo2();
  void TriggerCombo3();
  void Rotate();
  void Throw();
  // Whether the next blow on the target is a super move instead (the last enemy, nearly beaten, close).
  bool superMoveCondition() const;
  // A super move was asked for this frame, or the full-body layer blends into or plays one: the
  // combat input stays shut from the press on, not only once the blend has ended.
  bool superMoveUnderWay() const;
  // The target has been finished by a super move already (knocked out, perhaps still tagged).
  bool finishedBySuperMove() const;
  // The super moves and the KO finish (SuperMoves.cpp; the spellings are the content's contract).
  void TriggerSupper_Kick();
  void First_SupperKick();
  void Seccond_SupperKick();
  void TriggerSupper_Punch();
  void SuperPunch_PlayerSoundEffect();
  void SuperPunch();
  void SuperPunch_DropSoundEffect();
  void LevelKo();
  void ActionCamera_Disable();
  void InvokeLevelComplete();

  // Weapons and stars (PlayerWeapons.cpp): the grab event, leaving the old weapon, the release.
  void GrabItem();
  void DropWeapon();
  void ShurikenInstantiate();

  // Strikes, called by the attack clips' events at their impact frames.
  void Check4Hit(int a);
  void InstantiateHitParticals(glm::vec3 pos);
  void Check4SwordHit(int a);
  void InstantiateSwordHitParticals(int a);
  void Check4EnemyBlock(int a);
  void CheckForknockdown();

  // Animation events.
  void playerReactingTrue();
  void playerReactingFalse();
  void StartUpEnding();
  void Sound1();
  void BodyHitSound();
  void effect();
  void JumpParticles() {}

 protected:
  void onWake() override;
  void onBegin() override;
  void physicsStep() override;
  void CameraInput() override;
  void InputHandle() override;
  bool movementHeld() const override { return isInknockDownState(); }
  bool holdStill() const override { return isPlayerReacting; }

 private:
  void KICK();
  void MeleeWeakAttackInput();
  void MeleeStrongAttackInput();
  void BlockingInput();
  void SwordInput();
  void BuntAttack();
  void UpdateMeleeAnimations();
  void UpdateAttackBehaviour();
  void jumpLanding();
  void attack(int attackID, const char* trigger, bool turnFirst);
  bool superMoveInstead(void (MeleeCombatInput::*start)());
  // The target's brain when the strike gate lets a strike of this reach through.
  EnemyAI_2* gate(float reach) const;
  int unarmedDamage() const;
  wb::Routine checkForknockdownRoutine();
  wb::Routine applyForce(wb::Ref<wb::SceneObject> target);
  wb::MeleeManager* melee();
  void enterActionView();
  void slowTarget();
  void standardShake();

  std::int64_t superMoveAskedFrame_ = -1;
  wb::Ref<wb::SceneObject> superMoveTarget_;  // the last super move's target
};
