// The base damage step.
#include "enemies/HealthManager.h"

#include <algorithm>

#include "ui/Image.h"
#include "ui/Text.h"

void HealthManager::describe(wb::Describe<HealthManager>& d) {
  d.field("health", &HealthManager::health)
      .field("healthbar", &HealthManager::healthbar)
      .field("healthPercentageTxt", &HealthManager::healthPercentageTxt)
      .field("nameTxt", &HealthManager::nameTxt)
      .op("ApplyDemage", &HealthManager::ApplyDemage);
}

void HealthManager::ApplyDemage(int demage) {
  if (health >= 1) health = std::clamp(health - demage, 0, 100);
  if (healthbar) healthbar->fill = float(health) / 100.f;
  if (healthPercentageTxt) healthPercentageTxt->text = std::to_string(health) + "%";
}
