// The enemy's thrown shuriken: flies at the player, falls after 3 s, and on touching the player
// makes them flinch and costs 5 health; it vanishes on anything else but its thrower.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"

namespace wb {
class RigidBody;
}

// The class name is the content's contract.
class Shuriken_Enemy : public wb::Component {
  WB_TYPE(Shuriken_Enemy, wb::Component)
 public:
  wb::Ref<wb::SceneObject> Enemy_who_Instantiate;
  wb::Ref<wb::RigidBody> rigidbody;

  static void describe(wb::Describe<Shuriken_Enemy>& d);

  void onTriggerEnter(wb::Collider& other) override;

 protected:
  void onBegin() override;

 private:
  wb::Routine fallLater();
};
