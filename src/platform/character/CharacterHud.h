// The controller's own HUD: a stamina bar (an image whose fill amount follows the stamina).
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

class CharacterMotor;
class Image;

class CharacterHud : public Component {
  WB_TYPE(CharacterHud, Component)
 public:
  Ref<Image> staminaBar;
  static void describe(Describe<CharacterHud>& d);

  // Called by the input base after each frame's motor update.
  void updateHud(const CharacterMotor& motor);
};

}  // namespace wb
