// The per-type set-up: reach, animation controller and which weapon group stays.
#include "enemies/EnemySettings.h"

#include "animation/Animator.h"
#include "core/SceneObject.h"
#include "player/Markers.h"
#include "session/DataScript.h"

// Turns the enemy type chosen in content into reach, animation controller and visible weapon.
// onBegin finds the weapon holder through its RightHandWeapons marker, then the switch applies the
// type, using hide for the other groups and arm for its own. Other code relies on the results:
// Check4Hit compares distance with attackingDistance, and EnemyHealth drops enemyWeapon.
const wb::EnumTable& enumTable(EnemySettings::EnemyType) {
  static wb::EnumTable t("EnemyType", {{"Unarmed", 0}, {"Sword", 1}, {"Bunt", 2}, {"Torch", 3},
                                       {"Mutant", 4}, {"Boss", 5}, {"Hammar", 6}});
  return t;
}

// Content values for attackingDistance are overwritten in onBegin for each type except Hammar.
void EnemySettings::describe(wb::Describe<EnemySettings>& d) {
  d.field("enemyType", &EnemySettings::enemyType)
      .field("buntParticalPosition", &EnemySettings::buntParticalPosition)
      .field("swordParticalPosition", &EnemySettings::swordParticalPosition)
      .field("useShuriken", &EnemySettings::useShuriken)
      .field("minShuriken", &EnemySettings::minShuriken)
      .field("maxShuriken", &EnemySettings::maxShuriken)
      .field("useBlock", &EnemySettings::useBlock)
      .field("minBlock", &EnemySettings::minBlock)
      .field("maxBlock", &EnemySettings::maxBlock)
      .field("useBlockOnAttackNumber", &EnemySettings::useBlockOnAttackNumber)
      .field("AttackNumber", &EnemySettings::AttackNumber)
      .field("enemyAttack_Blocked", &EnemySettings::enemyAttack_Blocked)
      .field("attackingDistance", &EnemySettings::attackingDistance)
      .field("MinWalkback", &EnemySettings::MinWalkback)
      .field("MaxWalkback", &EnemySettings::MaxWalkback)
      .field("enemyWeapon", &EnemySettings::enemyWeapon)
      .field("usePartical_Shuriken", &EnemySettings::usePartical_Shuriken);
}

namespace {

void hide(wb::SceneObject* holder, std::initializer_list<const char*> groups) {
  for (const char* g : groups) {
    // A missing holder or group is skipped, so a rig need not carry all the weapon groups.
    if (wb::SceneObject* group = holder ? holder->find(g) : nullptr) group->setActive(false);
  }
}

}  // namespace

void EnemySettings::onBegin() {
  auto* marker = object().getInChildren<RightHandWeapons>(true);
  wb::SceneObject* holder = marker ? &marker->object() : nullptr;
  DataScript* registry = DataScript::Instance.get();
  auto* animator = object().get<wb::Animator>();
  // Takes a pointer to member so each case can name its controller before the registry is known to
  // exist. If the animator, registry or controller is missing, the current controller stays.
  auto useController = [&](const ControllerRef DataScript::*which) {
    if (animator && registry && registry->*which) animator->setController(registry->*which);
  };
  // The weapon of the type: its group's first child, and that child's first child as the effect point.
  auto arm = [&](const char* group, wb::Ref<wb::SceneObject>& effectPoint) {
    wb::SceneObject* g = holder ? holder->find(group) : nullptr;
    wb::SceneObject* weapon = g ? g->child(0) : nullptr;
    // Both references are assigned even when the lookup fails, replacing content's values with
    // null; EnemyHealth then finds no weapon to drop.
    enemyWeapon = wb::Ref<wb::SceneObject>(weapon);
    effectPoint = wb::Ref<wb::SceneObject>(weapon ? weapon->child(0) : nullptr);
  };

  switch (enemyType) {
    case EnemyType::Unarmed:
      attackingDistance = 1.2f;
      useController(&DataScript::UnarmedAnimator);
      // The whole holder goes, so no group has to be hidden by name.
      if (holder) holder->setActive(false);
      break;
    case EnemyType::Sword:
      attackingDistance = 1.5f;
      useController(&DataScript::SwordAnimator);
      // The type's own group is not switched on here, so it shows only if it is already active.
      hide(holder, {"Bunts", "Torchs", "Hammars"});
      arm("Swords", swordParticalPosition);
      break;
    case EnemyType::Bunt:
      attackingDistance = 1.5f;
      useController(&DataScript::BuntAnimator);
      hide(holder, {"Swords", "Torchs", "Hammars"});
      arm("Bunts", buntParticalPosition);
      break;
    case EnemyType::Torch:
      attackingDistance = 1.5f;
      // A torch shares the Bunt controller and effect point, so changes to either affect both
      // types.
      useController(&DataScript::BuntAnimator);
      hide(holder, {"Swords", "Bunts", "Hammars"});
      arm("Torchs", buntParticalPosition);
      break;
    // Neither this type nor Boss touches the weapon groups or enemyWeapon.
    case EnemyType::Mutant:
      attackingDistance = 2.f;
      useController(&DataScript::MutantAnimator);
      break;
    case EnemyType::Boss:
      attackingDistance = 2.f;
      useController(&DataScript::UnarmedAnimator);
      break;
    // Keeps the reach from content, or the default 1.2, along with its current controller and
    // weapons.
    case EnemyType::Hammar:
      break;
  }
}
