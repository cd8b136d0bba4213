// The health base of every fighter: a value from 0 to 100, its bar and percentage text, a name
// text, and the overridable damage step that keeps the value in range and the display up to date.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {
class Image;
class Text;
}  // namespace wb

class HealthManager : public wb::Component {
  WB_TYPE(HealthManager, wb::Component)
 public:
  int health = 100;
  wb::Ref<wb::Image> healthbar;
  wb::Ref<wb::Text> healthPercentageTxt;
  wb::Ref<wb::Text> nameTxt;

  static void describe(wb::Describe<HealthManager>& d);

  // The base step: a living fighter's health moves by -demage within 0..100 (a dead one's stays),
  // then the bar and the percentage show it. The spelling is the callers' contract.
  virtual void ApplyDemage(int demage);
  // The bar and the percentage text show `health` as it is now.
  void showHealth();
};
