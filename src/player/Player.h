// The player's current weapon class and which sword the fighter carries; the equip operations
// that change them are the session controller's (GameManager.h).
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class Player : public wb::Component {
  WB_TYPE(Player, wb::Component)
 public:
  enum class PlayerType { Unarmed = 0, Sword = 1, Bunt = 2, Torch = 3, Hammer = 4 };
  PlayerType playerType = PlayerType::Unarmed;
  int weaponIndex = 0;
  static void describe(wb::Describe<Player>& d) {
    d.field("playerType", &Player::playerType).field("weaponIndex", &Player::weaponIndex);
  }
};

const wb::EnumTable& enumTable(Player::PlayerType);
