// Ray queries against the colliders of the running engine: the hit record and the free
// functions game code calls. The queries themselves are PhysicsWorld's.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

#include "core/Describe.h"
#include "core/Handle.h"
#include "physics/Collider.h"

namespace wb {

class SceneObject;

// Whether a query sees trigger volumes. Leaving them out is the default: a sight line or a
// strike should not stop at a checkpoint.
enum class TriggerHits { Ignore, Include };
const EnumTable& enumTable(TriggerHits);

// One place where a ray met a collider. A record, so a component can keep one as a field.
struct RayHit {
  static constexpr const char* typeName = "RayHit";
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
  Ref<Collider> collider;

  // The collider's object, or nullptr when there was no hit (or the collider is gone).
  SceneObject* object() const;

  static void describe(Describe<RayHit>& d) {
    d.field("point", &RayHit::point)
        .field("normal", &RayHit::normal)
        .field("distance", &RayHit::distance)
        .field("collider", &RayHit::collider);
  }
};

// Through the running engine's PhysicsWorld; without one nothing is ever hit. A ray that starts
// inside a collider does not hit that collider. `direction` need not be of unit length.
// The first hit within `maxDistance`; fills `hit` when given and something is hit.
bool castRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit* hit = nullptr,
             TriggerHits triggers = TriggerHits::Ignore);
// Every collider along the ray within `maxDistance`, nearest first.
std::vector<RayHit> castRayAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                               TriggerHits triggers = TriggerHits::Ignore);
// Whether the ray hits any collider that is not on `own` or below it: the answer castRayAll
// gives, without finding, ordering or keeping the hits (it stops at the first).
bool castRayHitsOther(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SceneObject& own,
                      TriggerHits triggers = TriggerHits::Ignore);

}  // namespace wb
