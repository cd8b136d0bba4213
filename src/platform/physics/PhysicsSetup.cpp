// Registration of the physics classes and the `raycast` console command.
// The service itself is in PhysicsWorld.cpp.
#include "physics/PhysicsSetup.h"

#include "core/Commands.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "physics/TriggerLog.h"

namespace wb {
namespace {

// raycast <ox,oy,oz> <dx,dy,dz> [maxDistance] [triggers]
//   -> "<object path> <x,y,z> <distance>" for the first hit, or "none".
std::string raycastCommand(const commands::Args& args) {
  if (args.size() < 2 || args.size() > 4) {
    return commands::error("usage: raycast <x,y,z> <dx,dy,dz> [maxDistance] [triggers]");
  }
  auto* physics = PhysicsWorld::current();
  if (!physics) return commands::error("physics is not running");
  const FieldType vec = FieldType::of(FieldKind::Vec3);
  // The reach starts as a usable value, so leaving the argument out needs no case of its own.
  Value origin, direction, reach = 1000.0;
  // parse returns the reason for a failure, and an empty string means success.
  if (std::string why = commands::parse(args[0], vec, origin); !why.empty()) return commands::error("origin: " + why);
  if (std::string why = commands::parse(args[1], vec, direction); !why.empty()) return commands::error("direction: " + why);
  if (args.size() >= 3) {
    if (std::string why = commands::parse(args[2], FieldType::of(FieldKind::Float), reach); !why.empty()) {
      return commands::error("maxDistance: " + why);
    }
  }
  TriggerHits triggers = TriggerHits::Ignore;
  // The word counts only in fourth place, so a distance must be given before it.
  if (args.size() == 4) {
    if (args[3] != "triggers") return commands::error("the fourth word can only be \"triggers\"");
    triggers = TriggerHits::Include;
  }
  double distance = 0;
  reach.toNumber(distance);
  RayHit hit;
  // Both vectors parsed, so the pointers from as() can be followed. castRay cuts the distance to
  // 10,000 and finds nothing for a zero direction or a distance of 0 or less, which prints "none".
  if (!physics->castRay(*origin.as<glm::vec3>(), *direction.as<glm::vec3>(), float(distance), &hit, triggers)) {
    return "none";
  }
  SceneObject* object = hit.object();
  // The hit refers to its collider by handle, so the object can be null.
  return (object ? object->path() : std::string("null")) + " " + commands::format(Value(hit.point)) + " " +
         commands::format(Value(double(hit.distance)));
}

}  // namespace

void registerPhysicsTypes() {
  types::add(typeOf<Collider>());
  types::add(typeOf<BoxCollider>());
  types::add(typeOf<SphereCollider>());
  types::add(typeOf<CapsuleCollider>());
  types::add(typeOf<RigidBody>());
  types::add(typeOf<TriggerLog>());
}

void installPhysics(Engine& engine) {
  // A second call keeps the existing service, with its bodies and contacts, instead of providing
  // another.
  if (!engine.find<PhysicsWorld>()) engine.provide(std::make_unique<PhysicsWorld>());
  commands::add("raycast", raycastCommand);
}

}  // namespace wb
