// The physics service: the Bullet world behind colliders and rigid bodies, its fixed step in
// the engine's frame, trigger entries and exits, and ray queries. Bullet stays in the .cpp.
#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include "core/Engine.h"
#include "physics/Raycast.h"

namespace wb {

class Collider;
class RigidBody;

// One physics step, inside the engine's step 4 after the components' own physics step:
//   1. colliders and bodies that appeared, went or changed shape are rebuilt;
//   2. kinematic bodies and body-less colliders take their object's transform, and a dynamic
//      body whose transform was moved by hand is teleported there;
//   3. kinematic bodies that stop at solids and moved in 2 are set back, sideways, out of level
//      geometry and each other, and their objects' transforms follow;
//   4. Bullet steps by Clock::physicsStep;
//   5. dynamic bodies write their pose and velocity into their object;
//   6. trigger exits, then entries, are delivered (see Collider.h), once per change.
// A collider that is disabled, deactivated or destroyed stops overlapping at the next step.
// Its exit reaches the components of the other side, which are still active, when the collider
// itself still exists; a destroyed collider's exits are dropped, since there is nothing to
// hand over.
class PhysicsWorld : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The running engine's physics, or nullptr when none is installed.
  static PhysicsWorld* current();

  void physicsStep() override;

  glm::vec3 gravity() const;
  void setGravity(glm::vec3 g);

  bool castRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit* hit = nullptr,
               TriggerHits triggers = TriggerHits::Ignore);
  std::vector<RayHit> castRayAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                 TriggerHits triggers = TriggerHits::Ignore);
  bool castRayHitsOther(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SceneObject& own,
                        TriggerHits triggers = TriggerHits::Ignore);

  // Pushes every transform into the simulation now. Queries do this once a frame by
  // themselves; call it when an object moved and a query in the same frame must see it.
  void syncTransforms();

  // The dynamic (not kinematic) body that drives this object's transform now (of several
  // bodies, the one enabled last), or nullptr.
  RigidBody* drivingBody(const SceneObject& object) const;
  bool drivenByBody(const SceneObject& object) const { return drivingBody(object) != nullptr; }

  // Bookkeeping called by the components themselves.
  void colliderChanged(Collider& collider, bool enabled);
  void bodyChanged(RigidBody& body, bool enabled);
  bool bodySleeping(const RigidBody& body) const;
  void wakeBody(const RigidBody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wb
