// Finding the controller's third-person camera without knowing its classes: the game plays
// most sounds at its position, changes its view distance and switches its listener and lock-on.
#pragma once

namespace wb {

class Component;
class SceneObject;

// The object of the scene's third-person camera, active or not; nullptr when there is none.
SceneObject* thirdPersonCamera();
// Its camera behaviour and its lock-on, as plain components that can be enabled and disabled.
Component* thirdPersonCameraBehaviour();
Component* thirdPersonLockOn();

}  // namespace wb
