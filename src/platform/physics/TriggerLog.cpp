// The trigger log lines of TriggerLog.
// Trigger detection itself is in PhysicsWorld.cpp.
#include "physics/TriggerLog.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"

namespace wb {

void TriggerLog::onTriggerEnter(Collider& other) {
  ++entries;
  log::line((label.empty() ? object().name() : label) + " entered by " + other.object().name());
}

void TriggerLog::onTriggerExit(Collider& other) {
  ++exits;
  log::line((label.empty() ? object().name() : label) + " left by " + other.object().name());
}

}  // namespace wb
