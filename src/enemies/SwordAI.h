// The sword and bat fighters' add-ons. Placeholders with what the brain and the player's blade
// strikes use: their attacks, guards and blade reactions come with the weapon-wielding enemies
// work, which completes these classes.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"

class SwordAI : public wb::Component {
  WB_TYPE(SwordAI, wb::Component)
 public:
  bool AttackBlocked = false;
  bool checkForBlock = false;
  static void describe(wb::Describe<SwordAI>& d) {
    d.field("AttackBlocked", &SwordAI::AttackBlocked).field("checkForBlock", &SwordAI::checkForBlock);
  }
  void Attack() {}
  void Check4Block(int /*a*/) { AttackBlocked = true; }
  wb::Routine Sword_Reactions(int /*a*/) { co_return; }
};

class BuntAI : public wb::Component {
  WB_TYPE(BuntAI, wb::Component)
};
