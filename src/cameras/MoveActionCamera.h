// The action camera's glide. A placeholder with no behaviour yet: the session only disables it;
// the super-move work builds it.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class MoveActionCamera : public wb::Component {
  WB_TYPE(MoveActionCamera, wb::Component)
};
