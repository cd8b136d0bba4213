// The melee manager of the third-person controller: the fighter's attack, defence and move-set
// identifiers, stamina cost and recovery delay, defence rate and recoil rules, from the weapons it
// holds (or its unarmed profile), and the way to the fighter's MeleeFighter interface.
#pragma once

#include "character/MeleeFighter.h"
#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

enum class MeleeKind { OnlyAttack, OnlyDefense, AttackAndDefense };
const EnumTable& enumTable(MeleeKind);

// What one way of fighting (a weapon, or bare hands) gives the manager.
struct MeleeProfile {
  static constexpr const char* typeName = "MeleeProfile";
  MeleeKind kind = MeleeKind::AttackAndDefense;
  int attackID = 0;
  int defenseID = 0;
  float moveSetID = 0;
  float staminaCost = 20.f;
  float staminaRecoveryDelay = 1.f;
  int defenseRate = 50;       // percent of a blow's damage a block takes away
  int recoilID = 0;           // the recoil an attacker gets when this defends
  bool breakAttack = false;   // a blocked attacker's attack is broken off
  int damage = 10;
  static void describe(Describe<MeleeProfile>& d);
};

// A weapon a fighter can hold; its profile replaces the unarmed one while held.
class MeleeWeapon : public Component {
  WB_TYPE(MeleeWeapon, Component)
 public:
  MeleeProfile profile;
  static void describe(Describe<MeleeWeapon>& d) { d.field("profile", &MeleeWeapon::profile); }
};

class MeleeManager : public Component {
  WB_TYPE(MeleeManager, Component)
 public:
  MeleeProfile unarmed;
  Ref<MeleeWeapon> rightWeapon;
  Ref<MeleeWeapon> leftWeapon;

  static void describe(Describe<MeleeManager>& d);

  // The right weapon attacks; the left one defends (a shield); bare hands otherwise.
  int GetAttackID() const;
  int GetDefenseID() const;
  float GetMoveSetID() const;
  float GetAttackStaminaCost() const;
  float GetAttackStaminaRecoveryDelay() const;
  int GetDefenseRate() const;
  int GetDefenseRecoilID() const;
  bool CanBreakAttack() const;
  int GetAttackDamage() const;

  void SetRightWeapon(MeleeWeapon* weapon) { rightWeapon = Ref<MeleeWeapon>(weapon); }
  void SetLeftWeapon(MeleeWeapon* weapon) { leftWeapon = Ref<MeleeWeapon>(weapon); }

  // The fighter on the same object, or nullptr.
  MeleeFighter* fighter() const;

  // The controller's own hit path: damage reduced by the defence rate while the fighter blocks,
  // a recoil for the attacker when the block breaks attacks, then the fighter receives it.
  void receiveAttack(MeleeDamage damage, SceneObject* attacker);

 private:
  const MeleeProfile& attackProfile() const;
  const MeleeProfile& defenseProfile() const;
};

// The component of an action animation (opening a door, a finishing pose) that may move the
// fighter by root motion while it plays.
class GenericAction : public Component {
  WB_TYPE(GenericAction, Component)
 public:
  bool useRootMotion = false;
  std::string actionState;   // the animator state the action plays
  bool playing = false;

  static void describe(Describe<GenericAction>& d) {
    d.field("useRootMotion", &GenericAction::useRootMotion)
        .field("actionState", &GenericAction::actionState)
        .field("playing", &GenericAction::playing)
        .op("Play", &GenericAction::Play)
        .op("End", &GenericAction::End);
  }
  // Plays the action: the motor gives up the character until End.
  void Play();
  void End();
};

}  // namespace wb
