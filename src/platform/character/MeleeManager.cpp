// Choosing melee values from the held weapons, the hit path, and generic actions.
#include "character/MeleeManager.h"

#include "animation/Animator.h"
#include "character/CharacterMotor.h"
#include "core/SceneObject.h"

namespace wb {

// Answers what a fighter's current weapons are worth in a fight and carries a blow to it. Each
// getter reads one field of a profile picked anew at the call, so swapping a weapon takes effect
// at once. A blow enters through receiveAttack, is reduced if the fighter blocks, may break the
// attacker's attack through that object's own manager, and ends in the fighter's OnReceiveAttack.
// GenericAction shares only the motor's customAction flag with this path.
const EnumTable& enumTable(MeleeKind) {
  static EnumTable t("MeleeKind", {{"OnlyAttack", 0}, {"OnlyDefense", 1}, {"AttackAndDefense", 2}});
  return t;
}

void MeleeProfile::describe(Describe<MeleeProfile>& d) {
  d.field("kind", &MeleeProfile::kind)
      .field("attackID", &MeleeProfile::attackID)
      .field("defenseID", &MeleeProfile::defenseID)
      .field("moveSetID", &MeleeProfile::moveSetID)
      .field("staminaCost", &MeleeProfile::staminaCost)
      .field("staminaRecoveryDelay", &MeleeProfile::staminaRecoveryDelay)
      .field("defenseRate", &MeleeProfile::defenseRate)
      .field("recoilID", &MeleeProfile::recoilID)
      .field("breakAttack", &MeleeProfile::breakAttack)
      .field("damage", &MeleeProfile::damage);
}

void MeleeManager::describe(Describe<MeleeManager>& d) {
  d.field("unarmed", &MeleeManager::unarmed)
      .field("rightWeapon", &MeleeManager::rightWeapon)
      .field("leftWeapon", &MeleeManager::leftWeapon)
      .op("GetAttackID", &MeleeManager::GetAttackID)
      .op("GetDefenseID", &MeleeManager::GetDefenseID)
      .op("GetMoveSetID", &MeleeManager::GetMoveSetID);
}

// A right-hand weapon of kind OnlyDefense is passed over, so a fighter holding just a shield there
// attacks with the unarmed values.
const MeleeProfile& MeleeManager::attackProfile() const {
  if (rightWeapon && rightWeapon->profile.kind != MeleeKind::OnlyDefense) return rightWeapon->profile;
  return unarmed;
}

// The left hand is asked first, so with a shield on the left and an AttackAndDefense sword on the
// right, the shield's values count.
const MeleeProfile& MeleeManager::defenseProfile() const {
  if (leftWeapon && leftWeapon->profile.kind != MeleeKind::OnlyAttack) return leftWeapon->profile;
  if (rightWeapon && rightWeapon->profile.kind != MeleeKind::OnlyAttack) return rightWeapon->profile;
  return unarmed;
}

int MeleeManager::GetAttackID() const { return attackProfile().attackID; }
int MeleeManager::GetDefenseID() const { return defenseProfile().defenseID; }
float MeleeManager::GetMoveSetID() const { return attackProfile().moveSetID; }
float MeleeManager::GetAttackStaminaCost() const { return attackProfile().staminaCost; }
float MeleeManager::GetAttackStaminaRecoveryDelay() const { return attackProfile().staminaRecoveryDelay; }
int MeleeManager::GetDefenseRate() const { return defenseProfile().defenseRate; }
int MeleeManager::GetDefenseRecoilID() const { return defenseProfile().recoilID; }
bool MeleeManager::CanBreakAttack() const { return defenseProfile().breakAttack; }
int MeleeManager::GetAttackDamage() const { return attackProfile().damage; }

// MeleeFighter is not a Component, so the search casts across from each component; the first one
// that implements it wins.
MeleeFighter* MeleeManager::fighter() const {
  for (const auto& c : object().components()) {
    if (auto* f = dynamic_cast<MeleeFighter*>(c.get())) return f;
  }
  return nullptr;
}

void MeleeManager::receiveAttack(MeleeDamage damage, SceneObject* attacker) {
  MeleeFighter* me = fighter();
  if (!me) return;
  if (me->isBlocking()) {
    // Integer arithmetic drops the fraction of the blocked part: a blow of 15 at rate 50 loses 750
    // / 100 = 7 and lands as 8.
    damage.value -= damage.value * GetDefenseRate() / 100;
    if (attacker && CanBreakAttack()) {
      if (auto* theirs = attacker->get<MeleeManager>(); theirs && theirs->fighter()) {
        theirs->fighter()->BreakAttack(GetDefenseRecoilID());
      }
    }
    if (auto* motor = object().get<CharacterMotor>()) motor->reduceStamina(GetAttackStaminaCost(), false);
  }
  me->OnReceiveAttack(damage, attacker);
}

void GenericAction::Play() {
  // A repeated Play while playing changes nothing, so the animation is not restarted.
  if (playing) return;
  playing = true;
  if (auto* motor = object().get<CharacterMotor>()) motor->customAction = true;
  if (auto* a = object().get<Animator>(); a && !actionState.empty()) a->crossFadeSeconds(actionState, 0.1f);
}

void GenericAction::End() {
  // Without a matching Play the motor's flag stays untouched, since something else may have set
  // it.
  if (!playing) return;
  playing = false;
  if (auto* motor = object().get<CharacterMotor>()) motor->customAction = false;
}

}  // namespace wb
