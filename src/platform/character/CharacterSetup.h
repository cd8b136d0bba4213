// Setting up the character controller piece: its classes known by name.
#pragma once

namespace wb {

// Makes the motor, input base, melee manager and weapon, generic action, third-person camera,
// lock-on, HUD and the camera component known by name.
void registerCharacterTypes();

}  // namespace wb
