// The look-ups behind CameraLookup.h.
#include "character/CameraLookup.h"

#include "character/ThirdPersonCamera.h"
#include "core/Engine.h"
#include "core/SceneObject.h"

namespace wb {

// Searches the world for the first ThirdPersonCamera on each call and caches nothing, so a result
// follows scene changes and can be null at any call.
SceneObject* thirdPersonCamera() {
  auto* cam = world().findFirst<ThirdPersonCamera>(true);
  return cam ? &cam->object() : nullptr;
}

Component* thirdPersonCameraBehaviour() { return world().findFirst<ThirdPersonCamera>(true); }

Component* thirdPersonLockOn() {
  SceneObject* cam = thirdPersonCamera();
  return cam ? cam->get<LockOn>() : nullptr;
}

}  // namespace wb
