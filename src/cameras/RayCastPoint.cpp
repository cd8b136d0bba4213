// Facing the player and casting the strike ray.
#include "cameras/RayCastPoint.h"

#include <glm/gtx/norm.hpp>

#include <cmath>

#include "core/SceneObject.h"
#include "physics/Raycast.h"
#include "player/MeleeCombatInput.h"
#include "session/Helper.h"

void RayCastPoint::onFrame() {
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  if (!player) return;
  glm::vec3 to = player->object().position() - object().position();
  to.y = 0;
  // Standing on the player's own spot there is no way to face; keep the last one.
  if (glm::length2(to) < 1e-8f) return;
  dir = to;
  rot = glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0));
  object().setRotation(rot);
}

glm::vec3 RayCastPoint::playerHitPoint() const {
  glm::vec3 point(0.f);
  for (const wb::RayHit& hit : wb::castRayAll(object().position(), object().forward(), 10.f)) {
    const wb::SceneObject* o = hit.object();
    if (o && o->compareTag(Helper::Tags::PLAYER)) point = hit.point;
  }
  return point;
}
