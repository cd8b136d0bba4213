// The player's thrown star: launched ahead of the player, falling after 3 s, gone after 4 s; it
// hurts and stuns the enemy it reaches and vanishes on anything but the player.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"

namespace wb {
class RigidBody;
}
class EnemyAI_2;

class ShurikenScript : public wb::Component {
  WB_TYPE(ShurikenScript, wb::Component)
 public:
  wb::Ref<EnemyAI_2> enemy;
  wb::Ref<wb::RigidBody> rb;

  static void describe(wb::Describe<ShurikenScript>& d);

  wb::Routine ShurikenForce(wb::Ref<wb::RigidBody> body);
  void onTriggerEnter(wb::Collider& other) override;

 protected:
  void onBegin() override;
};
