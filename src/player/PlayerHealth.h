// The player's health: bound to the gameplay screen's player display, and the player's death
// (the death pose, the cry, then the continue offer or the failed level). Also the health pick-up.
#pragma once

#include "enemies/HealthManager.h"

class PlayerHealth : public HealthManager {
  WB_TYPE(PlayerHealth, HealthManager)
 public:
  static void describe(wb::Describe<PlayerHealth>& d) {
    d.op("levelFaield", &PlayerHealth::levelFaield).op("showRewardedAdPanel", &PlayerHealth::showRewardedAdPanel);
  }

  void ApplyDemage(int demage) override;
  // Delayed calls by name (the spelling is the callers' contract).
  void levelFaield();
  void showRewardedAdPanel();

 protected:
  void onBegin() override;
};

// A health pick-up: a trigger that gives the player 50 health back once. (The name is the
// content's contract.)
class Heath : public wb::Component {
  WB_TYPE(Heath, wb::Component)
 public:
  void onTriggerEnter(wb::Collider& other) override;
};
