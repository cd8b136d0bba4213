// An enemy's configuration: its type, reach, held weapon and tuning numbers, and the set-up that
// gives each type its reach, animation set and weapon when the scene starts.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class EnemySettings : public wb::Component {
  WB_TYPE(EnemySettings, wb::Component)
 public:
  enum class EnemyType { Unarmed = 0, Sword = 1, Bunt = 2, Torch = 3, Mutant = 4, Boss = 5, Hammar = 6 };

  EnemyType enemyType = EnemyType::Unarmed;
  wb::Ref<wb::SceneObject> buntParticalPosition;
  wb::Ref<wb::SceneObject> swordParticalPosition;
  bool useShuriken = false;
  int minShuriken = 0;
  int maxShuriken = 0;
  bool useBlock = false;
  int minBlock = 2;
  int maxBlock = 5;
  bool useBlockOnAttackNumber = false;
  int AttackNumber = 0;
  bool enemyAttack_Blocked = false;
  float attackingDistance = 1.2f;
  int MinWalkback = 1;
  int MaxWalkback = 5;
  wb::Ref<wb::SceneObject> enemyWeapon;
  bool usePartical_Shuriken = false;

  static void describe(wb::Describe<EnemySettings>& d);

 protected:
  void onBegin() override;
};

const wb::EnumTable& enumTable(EnemySettings::EnemyType);
