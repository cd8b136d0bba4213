// The health base of every fighter. For now only the value and a plain damage rule: the bar,
// texts and names come with the enemy health work, which completes this class.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class HealthManager : public wb::Component {
  WB_TYPE(HealthManager, wb::Component)
 public:
  int health = 100;
  static void describe(wb::Describe<HealthManager>& d) {
    d.field("health", &HealthManager::health).op("ApplyDemage", &HealthManager::ApplyDemage);
  }
  // The spelling is the callers' contract.
  virtual void ApplyDemage(int demage) { health -= demage; }
};
