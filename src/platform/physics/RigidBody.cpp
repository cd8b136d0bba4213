// RigidBody's own bookkeeping: force accumulation, immediate velocity changes and the
// hand-over to the physics service. Stepping and pose write-back are in PhysicsWorld.cpp.
#include "physics/RigidBody.h"

#include "physics/PhysicsWorld.h"

namespace wb {

const EnumTable& enumTable(ForceKind) {
  static const EnumTable table("ForceKind", {{"Continuous", 0}, {"Impulse", 1}, {"ContinuousIgnoringMass", 2}, {"ImpulseIgnoringMass", 3}});
  return table;
}

void RigidBody::addForce(glm::vec3 force, ForceKind kind) {
  if (kinematic) return;
  const float m = mass > 0.f ? mass : 1.f;
  switch (kind) {
    case ForceKind::Continuous: pendingForce_ += force; break;
    case ForceKind::ContinuousIgnoringMass: pendingForce_ += force * m; break;
    // Written into the field at once: the next step pushes a changed velocity into the body,
    // and whoever reads the velocity before then already sees the change.
    case ForceKind::Impulse: velocity += force / m; break;
    case ForceKind::ImpulseIgnoringMass: velocity += force; break;
  }
  wakeBody();
}

void RigidBody::wakeBody() {
  if (auto* physics = PhysicsWorld::current()) physics->wakeBody(*this);
}

bool RigidBody::sleeping() const {
  auto* physics = PhysicsWorld::current();
  return physics && physics->bodySleeping(*this);
}

void RigidBody::onEnabled() {
  if (auto* physics = PhysicsWorld::current()) physics->bodyChanged(*this, true);
}

void RigidBody::onDisabled() {
  clearPendingForce();
  if (auto* physics = PhysicsWorld::current()) physics->bodyChanged(*this, false);
}

}  // namespace wb
