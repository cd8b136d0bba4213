// The player's thrown star. A placeholder until the thrown-star work builds its flight and hits:
// for now it exists so that the throw can count the stars in flight.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class ShurikenScript : public wb::Component {
  WB_TYPE(ShurikenScript, wb::Component)
};
