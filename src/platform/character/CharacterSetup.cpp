// Registering the character controller's classes.
#include "character/CharacterSetup.h"

#include "character/CharacterHud.h"
#include "character/CharacterInput.h"
#include "character/CharacterMotor.h"
#include "character/MeleeManager.h"
#include "character/ThirdPersonCamera.h"
#include "render/Camera.h"

namespace wb {

// Hands the type descriptors of the controller's components, and of the render Camera, to the type
// registry in one call. MeleeWeapon and GenericAction come from MeleeManager.h and LockOn from
// ThirdPersonCamera.h, hence no includes of their own.
void registerCharacterTypes() {
  types::add(typeOf<CharacterMotor>());
  types::add(typeOf<CharacterInput>());
  types::add(typeOf<MeleeManager>());
  types::add(typeOf<MeleeWeapon>());
  types::add(typeOf<GenericAction>());
  types::add(typeOf<ThirdPersonCamera>());
  types::add(typeOf<LockOn>());
  types::add(typeOf<CharacterHud>());
  types::add(typeOf<Camera>());
}

}  // namespace wb
