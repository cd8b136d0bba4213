// Setting up physics: the class names content and the console know, and the service with its
// console command. Nothing else.
#pragma once

namespace wb {

class Engine;

// Registers Collider, BoxCollider, SphereCollider, CapsuleCollider, RigidBody and TriggerLog.
void registerPhysicsTypes();
// Provides the PhysicsWorld service (a frame module) and adds the `raycast` console command.
void installPhysics(Engine& engine);

}  // namespace wb
