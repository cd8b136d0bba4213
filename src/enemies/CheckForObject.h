// Sight-line clearing: during play, scenery that stands first on one of three rays from this
// object toward the player is hidden, and everything hidden comes back when this component stops.
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Describe.h"
#include "physics/Raycast.h"

class CheckForObject : public wb::Component {
  WB_TYPE(CheckForObject, wb::Component)
 public:
  wb::RayHit hit;  // reused by every ray
  // What this component hid, in order; an object hidden twice is listed twice. Not owned.
  std::vector<wb::Ref<wb::SceneObject>> gameObjects;

  static void describe(wb::Describe<CheckForObject>& d) {
    d.field("hit", &CheckForObject::hit).field("gameObjects", &CheckForObject::gameObjects);
  }

 protected:
  void onPhysicsStep() override;
  void onDisabled() override;
};
