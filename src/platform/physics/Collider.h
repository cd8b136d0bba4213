// Collider components: the shared Collider base and the box, sphere and capsule shapes.
// How they take part in the simulation (bodies, triggers, queries) lives in PhysicsWorld.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

class RigidBody;

// A collider's shape in world units, with the object's scale already applied.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float height = 2.f;           // capsule, end to end (caps included)
  int axis = 1;                 // capsule: 0 x, 1 y, 2 z
  glm::vec3 offset{0.f};        // centre relative to the object's origin, in the object's axes

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// A collider takes part in physics while it is enabled and its object active. Without a
// RigidBody on its object it is level geometry that moves only when its transform is moved;
// with one, it is part of that body. A trigger never blocks anything: it reports entries and
// exits of other colliders (onTriggerEnter/onTriggerExit on the components of both objects)
// when at least one of the two objects has a RigidBody.
class Collider : public Component {
  WB_TYPE(Collider, Component)
 public:
  bool trigger = false;
  glm::vec3 offset{0.f};  // of the shape's centre, in the object's local axes, before scale

  static void describe(Describe<Collider>& d) {
    d.field("trigger", &Collider::trigger).field("offset", &Collider::offset);
  }

  // The shape as it is now, scaled by the object's world scale.
  ColliderShape shape() const { return shapeAt(worldScale()); }
  // The shape were the object's world scale `scale` (as worldScale() reads it).
  virtual ColliderShape shapeAt(glm::vec3 scale) const = 0;
  // The RigidBody this collider belongs to (one on its own object), or nullptr.
  RigidBody* attachedBody() const;
  // Whether a world point lies inside the shape (a ray starting there does not hit it).
  bool containsPoint(glm::vec3 world) const;
  // The object's world scale, as colliders read it.
  glm::vec3 worldScale() const { return scaleOf(object()); }
  static glm::vec3 scaleOf(const SceneObject& object);

 protected:
  void onEnabled() override;
  void onDisabled() override;
};

class BoxCollider : public Collider {
  WB_TYPE(BoxCollider, Collider)
 public:
  glm::vec3 size{1.f};
  static void describe(Describe<BoxCollider>& d) { d.field("size", &BoxCollider::size); }
  ColliderShape shapeAt(glm::vec3 scale) const override;
};

class SphereCollider : public Collider {
  WB_TYPE(SphereCollider, Collider)
 public:
  float radius = 0.5f;
  static void describe(Describe<SphereCollider>& d) { d.field("radius", &SphereCollider::radius); }
  ColliderShape shapeAt(glm::vec3 scale) const override;
};

// A capsule along one of the object's axes (`axis`: 0 x, 1 y, 2 z); `height` is end to end.
class CapsuleCollider : public Collider {
  WB_TYPE(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2.f;
  int axis = 1;
  static void describe(Describe<CapsuleCollider>& d) {
    d.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("axis", &CapsuleCollider::axis);
  }
  ColliderShape shapeAt(glm::vec3 scale) const override;
};

}  // namespace wb
