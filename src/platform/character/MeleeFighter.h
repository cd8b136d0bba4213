// The melee-fighter interface: how the melee manager and the attack-window events of the
// animations reach a fighter. The game's combat input implements it.
#pragma once

#include "core/Handle.h"

namespace wb {

class SceneObject;

// One blow of the controller's own hit path.
struct MeleeDamage {
  int value = 0;
  int recoilID = 0;
  int reactionID = 0;
  Ref<SceneObject> sender;
};

class MeleeFighter {
 public:
  virtual ~MeleeFighter() = default;
  virtual void OnEnableAttack() = 0;       // an attack window opens
  virtual void OnDisableAttack() = 0;      // and closes
  virtual void ResetAttackTriggers() = 0;
  virtual void BreakAttack(int breakAtkID) = 0;
  virtual void OnRecoil(int recoilID) = 0;
  virtual void OnReceiveAttack(const MeleeDamage& damage, SceneObject* attacker) = 0;
  virtual bool isAttacking() const = 0;
  virtual bool isBlocking() const = 0;
  virtual bool isArmed() const = 0;
};

}  // namespace wb
