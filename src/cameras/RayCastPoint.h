// The aiming point of an armed enemy's strikes: an object below the enemy that keeps turning to
// face the player across the ground, and the ray from it that finds where a strike meets the player.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Describe.h"

class RayCastPoint : public wb::Component {
  WB_TYPE(RayCastPoint, wb::Component)
 public:
  glm::vec3 dir{0.f, 0.f, 1.f};
  glm::quat rot{1.f, 0.f, 0.f, 0.f};

  static void describe(wb::Describe<RayCastPoint>& d) { d.field("dir", &RayCastPoint::dir).field("rot", &RayCastPoint::rot); }

  // Where a 10 m ray from this point, along its facing, last meets a collider tagged "Player"
  // (hits counted nearest first), or the zero vector when it meets none.
  glm::vec3 playerHitPoint() const;

 protected:
  void onFrame() override;
};
