// Marker components without behaviour: they mark a fighter's limbs (whose positions are where
// hits, effects and thrown stars start) and its right-hand weapon holder, found by type.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"
#include "core/SceneObject.h"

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

// Where a fighter's marker of this kind is (the first below the fighter), or `fallback` without one.
template <class Marker>
glm::vec3 markerPosition(const wb::SceneObject& fighter, glm::vec3 fallback) {
  auto* m = fighter.getInChildren<Marker>(true);
  return m ? m->object().position() : fallback;
}
