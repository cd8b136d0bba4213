// Collider shapes with their object's scale, point tests for ray queries, and the hand-over of
// enabled colliders to the physics service. Simulation is in PhysicsWorld.cpp.
#include "physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace wb {

// Turns collider fields and an object's world scale into shapes in world units, and tests points
// against them. Each collider type has its own shapeAt, which containsPoint reaches through
// shape(). Enabling or disabling a collider tells the physics service, if one is running.
RigidBody* Collider::attachedBody() const {
  RigidBody* body = object().get<RigidBody>();
  return body && body->enabled() ? body : nullptr;
}

glm::vec3 Collider::scaleOf(const SceneObject& object) {
  // Column lengths are never negative, so a mirrored scale of -2 reads as 2.
  glm::mat4 m = object.worldMatrix();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

bool Collider::containsPoint(glm::vec3 world) const {
  ColliderShape s = shape();
  // Undoes position, rotation and offset but not scale, which the shape already includes.
  glm::vec3 local = glm::inverse(object().rotation()) * (world - object().position()) - s.offset;
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      return std::abs(local.x) < s.halfExtents.x && std::abs(local.y) < s.halfExtents.y &&
             std::abs(local.z) < s.halfExtents.z;
    case ColliderShape::Kind::Sphere:
      return glm::length(local) < s.radius;
    case ColliderShape::Kind::Capsule: {
      // Half the straight part: height 2 and radius 0.5 give 0.5. A point 0.8 up the axis is
      // measured from 0.5, so it lies 0.3 away and inside.
      float half = std::max(0.f, s.height * 0.5f - s.radius);
      glm::vec3 onAxis(0.f);
      onAxis[s.axis] = std::clamp(local[s.axis], -half, half);
      return glm::length(local - onAxis) < s.radius;
    }
  }
  return false;
}

void Collider::onEnabled() {
  if (auto* physics = PhysicsWorld::current()) physics->colliderChanged(*this, true);
}

void Collider::onDisabled() {
  if (auto* physics = PhysicsWorld::current()) physics->colliderChanged(*this, false);
}

ColliderShape BoxCollider::shapeAt(glm::vec3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.halfExtents = glm::abs(size) * scale * 0.5f;
  s.offset = offset * scale;
  return s;
}

ColliderShape SphereCollider::shapeAt(glm::vec3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
  s.offset = offset * scale;
  return s;
}

ColliderShape CapsuleCollider::shapeAt(glm::vec3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.axis = std::clamp(axis, 0, 2);
  float across = 0.f;
  for (int i = 0; i < 3; ++i) {
    // The wider of the two directions across the axis sets the radius.
    if (i != s.axis) across = std::max(across, scale[i]);
  }
  s.radius = std::abs(radius) * across;
  // Never shorter than its two caps; at that limit the capsule is a sphere.
  s.height = std::max(std::abs(height) * scale[s.axis], 2.f * s.radius);
  s.offset = offset * scale;
  return s;
}

}  // namespace wb
