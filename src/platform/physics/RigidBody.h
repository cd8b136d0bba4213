// The RigidBody component: a simulated body made of the colliders on its object.
// Stepping, collision and writing poses back happen in PhysicsWorld.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <utility>

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

// How addForce reads its vector: continuous pushes are spread over the next physics step,
// the other two change the velocity at once.
enum class ForceKind {
  Continuous,              // newtons, over the next step
  Impulse,                 // N·s: the velocity changes by impulse / mass at once
  ContinuousIgnoringMass,  // m/s², over the next step, whatever the mass
  ImpulseIgnoringMass,     // m/s, at once, whatever the mass
};
const EnumTable& enumTable(ForceKind);

// While it exists and is enabled, the body owns its object's pose: each physics step writes the
// simulated position and rotation into the transform. Moving the transform by hand teleports
// the body. A kinematic body is moved only by its transform and pushes dynamic bodies aside,
// waking those at rest. With `stopAtSolids` it is also stopped, sideways, by level geometry
// (colliders without a body) and by other such bodies: a walking fighter. Without it a
// kinematic body passes through both (a moving platform). Such a body stands upright, taking only
// its object's heading, and passes on the speed of its walk but not of its turns or of a jump by
// hand, so that a fighter set upright after a fall, or put at a spawn point, strikes nobody.
// An object may carry more than one body for a while (a shove adds a dynamic one to a fighter's
// kinematic one): the one enabled last drives the object, and the one before takes over again
// when it goes.
// Fields are read at every physics step, so writing them (from code or the console) takes
// effect at the next one; `velocity` and `angularVelocity` are written back after each step.
class RigidBody : public Component {
  WB_TYPE(RigidBody, Component)
 public:
  float mass = 1.f;
  float damping = 0.f;         // how fast it slows by itself, per second (see PhysicsWorld.cpp)
  float angularDamping = 0.05f;
  bool useGravity = true;
  bool kinematic = false;
  bool lockRotation = false;  // collisions never turn it (fighters stay upright)
  bool stopAtSolids = false;  // kinematic only: walls and other such bodies stop it
  glm::vec3 velocity{0.f};
  glm::vec3 angularVelocity{0.f};  // radians per second

  static void describe(Describe<RigidBody>& d) {
    d.field("mass", &RigidBody::mass)
        .field("damping", &RigidBody::damping)
        .field("angularDamping", &RigidBody::angularDamping)
        .field("useGravity", &RigidBody::useGravity)
        .field("kinematic", &RigidBody::kinematic)
        .field("lockRotation", &RigidBody::lockRotation)
        .field("stopAtSolids", &RigidBody::stopAtSolids)
        .field("velocity", &RigidBody::velocity)
        .field("angularVelocity", &RigidBody::angularVelocity)
        .op("wakeBody", &RigidBody::wakeBody);
  }

  void addForce(glm::vec3 force, ForceKind kind = ForceKind::Continuous);
  void addImpulse(glm::vec3 impulse) { addForce(impulse, ForceKind::Impulse); }
  // Carries the body `displacement` further over its next physics step, on top of its own motion
  // and through the same collisions (a clip's root motion while the body drives its object); the
  // speed that carried it is taken off again after the step, so the body keeps its own.
  void carry(glm::vec3 displacement) { carried_ += displacement; }
  glm::vec3 takeCarried() { return std::exchange(carried_, glm::vec3(0.f)); }
  // A body at rest may be put to sleep by the simulation; this wakes it.
  void wakeBody();
  bool sleeping() const;

  // Where the latest physics step took the object from and to, for drawing between steps; not
  // valid before the first step.
  struct StepPoses {
    glm::vec3 fromPosition{0.f}, toPosition{0.f};
    glm::quat fromRotation{1.f, 0.f, 0.f, 0.f}, toRotation{1.f, 0.f, 0.f, 0.f};
    bool valid = false;
  };
  const StepPoses& stepPoses() const { return steps_; }
  void noteStep(const StepPoses& poses) { steps_ = poses; }

  // The continuous force gathered for the next physics step (PhysicsWorld reads and clears it).
  glm::vec3 pendingForce() const { return pendingForce_; }
  void clearPendingForce() { pendingForce_ = glm::vec3(0.f); }

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  glm::vec3 pendingForce_{0.f};
  glm::vec3 carried_{0.f};
  StepPoses steps_;
};

}  // namespace wb
