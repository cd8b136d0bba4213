// The sword and bat fighters' add-ons. Placeholders with what the enemy brain calls: their
// attacks, blocks and blade reactions come with the weapon-wielding enemies work.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class SwordAI : public wb::Component {
  WB_TYPE(SwordAI, wb::Component)
 public:
  void Attack() {}
};

class BuntAI : public wb::Component {
  WB_TYPE(BuntAI, wb::Component)
};
