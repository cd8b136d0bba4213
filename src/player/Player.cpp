// The names of the weapon classes, for content and the console.
#include "player/Player.h"

const wb::EnumTable& enumTable(Player::PlayerType) {
  static wb::EnumTable t("PlayerType", {{"Unarmed", 0}, {"Sword", 1}, {"Bunt", 2}, {"Torch", 3}, {"Hammer", 4}});
  return t;
}
