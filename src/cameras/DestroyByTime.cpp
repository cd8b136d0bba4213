// Counting a lifetime down.
#include "cameras/DestroyByTime.h"

#include "core/Engine.h"
#include "core/SceneObject.h"

// Takes each frame's time off the lifetime and destroys the object at zero.
void DestroyByTime::onFrame() {
  lifetime -= float(wb::clock().deltaTime());
  if (lifetime <= 0) world().destroy(object());
}
