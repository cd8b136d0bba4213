// An enemy's health: bound to the gameplay screen's shared enemy bar and texts, and the death
// sequence (death reaction, sound, retagging, brain off, weapon dropped, removal).
#pragma once

#include <memory>
#include <string>

#include "enemies/HealthManager.h"

namespace wb {
class Template;
}

class EnemyHealth : public HealthManager {
  WB_TYPE(EnemyHealth, HealthManager)
 public:
  std::string Name;

  static void describe(wb::Describe<EnemyHealth>& d) { d.field("Name", &EnemyHealth::Name); }

  void ApplyDemage(int demage) override;
  // Leaves a copy of `dummy` where `weapon` is and hides the weapon.
  void InstantiateWeaponDummy(const std::shared_ptr<wb::Template>& dummy, wb::SceneObject& weapon);

 protected:
  void onBegin() override;

 private:
  void die();
};
