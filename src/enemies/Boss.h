// The boss and mutant add-on. A placeholder with what the enemy brain calls: until the enemy
// strikes work builds its turn rule and attack, it never takes a turn.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Describe.h"

class Boss : public wb::Component {
  WB_TYPE(Boss, wb::Component)
 public:
  bool checkForOtherEnemies(const std::vector<wb::SceneObject*>& /*enemies*/) { return false; }
  void Attack() {}
};
