// The player's current weapon class. For now only the class itself; the equip operations that
// act on it come with the weapons work.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class Player : public wb::Component {
  WB_TYPE(Player, wb::Component)
 public:
  enum class PlayerType { Unarmed = 0, Sword = 1, Bunt = 2, Torch = 3, Hammer = 4 };
  PlayerType playerType = PlayerType::Unarmed;
  static void describe(wb::Describe<Player>& d) { d.field("playerType", &Player::playerType); }
};

const wb::EnumTable& enumTable(Player::PlayerType);
