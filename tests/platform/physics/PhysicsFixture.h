// A scene with the physics service installed, and builders for the small scenes the physics
// tests share: a floor, boxes, balls and a component that journals trigger calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TestKit.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/PhysicsSetup.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace wb::test {

// Journals "enter Other" / "exit Other"; `onEnter` lets a test act inside the handler.
class TriggerJournal : public Component {
  WB_TYPE(TriggerJournal, Component)
 public:
  std::vector<std::string> calls;
  std::function<void(Collider&)> onEnter;
  void onTriggerEnter(Collider& other) override {
    calls.push_back("enter " + other.object().name());
    if (onEnter) onEnter(other);
  }
  void onTriggerExit(Collider& other) override { calls.push_back("exit " + other.object().name()); }
};

class PhysicsScene : public SceneFixture {
 protected:
  PhysicsScene() { installPhysics(engine()); }

  PhysicsWorld& physics() { return *engine().find<PhysicsWorld>(); }

  SceneObject& box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
    SceneObject& o = world().create(name);
    o.setPosition(position);
    auto* c = o.add<BoxCollider>();
    c->size = size;
    c->trigger = trigger;
    return o;
  }

  // The top of this floor is at y = 0.
  SceneObject& floor() { return box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

  SceneObject& ball(const std::string& name, glm::vec3 position, float radius = 0.5f) {
    SceneObject& o = world().create(name);
    o.setPosition(position);
    o.add<SphereCollider>()->radius = radius;
    return o;
  }

  RigidBody& body(SceneObject& o, float mass = 1.f, bool gravity = true) {
    auto* b = o.add<RigidBody>();
    b->mass = mass;
    b->useGravity = gravity;
    return *b;
  }

  // Physics steps of 0.02 s each, one per frame.
  void physicsFrames(int steps) {
    frameTime = 0.02;
    frames(steps);
  }
};

}  // namespace wb::test
