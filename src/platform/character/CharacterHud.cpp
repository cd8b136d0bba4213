// Showing the motor's stamina.
#include "character/CharacterHud.h"

#include "character/CharacterMotor.h"
#include "ui/Image.h"

namespace wb {

// Shows the motor's stamina as a fraction of its maximum: 50 of 200 fills 0.25, and a maximum of 0
// empties the bar.
void CharacterHud::describe(Describe<CharacterHud>& d) { d.field("staminaBar", &CharacterHud::staminaBar); }

void CharacterHud::updateHud(const CharacterMotor& motor) {
  if (Image* bar = staminaBar.get()) bar->fill = motor.maxStamina > 0 ? motor.currentStamina / motor.maxStamina : 0.f;
}

}  // namespace wb
