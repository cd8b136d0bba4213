// Removes its object after a set lifetime (effects and other short-lived objects).
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class DestroyByTime : public wb::Component {
  WB_TYPE(DestroyByTime, wb::Component)
 public:
  float lifetime = 1.f;  // seconds left; counts down in game time
  static void describe(wb::Describe<DestroyByTime>& d) { d.field("lifetime", &DestroyByTime::lifetime); }

 protected:
  void onFrame() override;
};
