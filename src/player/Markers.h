// Marker components without behaviour: they mark a fighter's limbs (whose positions are where
// hits, effects and thrown stars start) and its right-hand weapon holder, found by type.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

// The lower-case names are the content's contract.
class leftHand : public wb::Component {
  WB_TYPE(leftHand, wb::Component)
};
class rightHand : public wb::Component {
  WB_TYPE(rightHand, wb::Component)
};
class leftFoot : public wb::Component {
  WB_TYPE(leftFoot, wb::Component)
};
class rightFoot : public wb::Component {
  WB_TYPE(rightFoot, wb::Component)
};
class RightHandWeapons : public wb::Component {
  WB_TYPE(RightHandWeapons, wb::Component)
};
