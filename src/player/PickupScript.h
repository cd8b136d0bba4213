// A weapon lying on the ground that the player can take up. Standing at it (its trigger) makes
// it the session's pick-up item and shows the pick-up button; leaving it hides the button again.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"
#include "enemies/EnemySettings.h"

class PickupScript : public wb::Component {
  WB_TYPE(PickupScript, wb::Component)
 public:
  EnemySettings::EnemyType enemyType = EnemySettings::EnemyType::Sword;  // the weapon kind
  int weaponIndex = 0;  // for a sword: which sword

  static void describe(wb::Describe<PickupScript>& d) {
    d.field("enemyType", &PickupScript::enemyType).field("weaponIndex", &PickupScript::weaponIndex);
  }

  void onTriggerEnter(wb::Collider& other) override;
  void onTriggerExit(wb::Collider& other) override;
};
