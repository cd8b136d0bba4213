// The boss and mutant add-on: its own attack-turn rule (it minds only the player's super moves)
// and an attack that needs no idle pose, both for the enemy brain on the same object.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Describe.h"

class EnemyAI_2;
class EnemySettings;

class Boss : public wb::Component {
  WB_TYPE(Boss, wb::Component)
 public:
  wb::Ref<EnemyAI_2> enemyAI_2;
  wb::Ref<EnemySettings> enemySettings;

  static void describe(wb::Describe<Boss>& d);

  bool checkForOtherEnemies(const std::vector<wb::SceneObject*>& enemies);
  void Attack();
  // Refreshes the brain's free flag; only the boss's clips' events call it.
  void ThisEnemyState();

 protected:
  void onBegin() override;
};
