// The base damage step.
#include "enemies/HealthManager.h"

#include <algorithm>
#include <cstdint>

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
  // Widened: a content damage of INT_MIN or INT_MAX must not wrap the subtraction.
  if (health >= 1) health = int(std::clamp(std::int64_t(health) - demage, std::int64_t(0), std::int64_t(100)));
  showHealth();
}

void HealthManager::showHealth() {
  if (healthbar) healthbar->fill = float(health) / 100.f;
  if (healthPercentageTxt) healthPercentageTxt->text = std::to_string(health) + "%";
}
