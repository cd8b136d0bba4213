// The enemy fighter brain. A placeholder with no behaviour yet: the session only enables and
// disables it; the enemy brain work builds it.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class EnemyAI_2 : public wb::Component {
  WB_TYPE(EnemyAI_2, wb::Component)
};
