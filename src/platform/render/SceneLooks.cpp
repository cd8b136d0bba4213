// Looks from Appearance components, and the plain look of what has none.
#include "render/SceneLooks.h"

#include "core/SceneObject.h"
#include "physics/Collider.h"

namespace wb {

// Turns a scene object into a Look: the fields come from its Appearance when it has one, otherwise
// a default Look is returned, made visible only if the object carries a collider. The two enum
// tables pair the names of shapes and burst styles with numbers.
const EnumTable& enumTable(Primitive) {
  static const EnumTable table("Primitive", {{"Auto", 0},
                                             {"Box", 1},
                                             {"Sphere", 2},
                                             {"Capsule", 3},
                                             {"Cylinder", 4},
                                             {"Plane", 5},
                                             {"Burst", 6},
                                             {"Star", 7},
                                             {"Hidden", 8}});
  return table;
}

const EnumTable& enumTable(BurstStyle) {
  static const EnumTable table("BurstStyle", {{"Sparks", 0}, {"Blood", 1}, {"Dust", 2}, {"Flash", 3}});
  return table;
}

namespace {

// The cast accepts any class derived from Collider; whether the collider is enabled is not asked
// here.
bool hasCollider(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (dynamic_cast<const Collider*>(c.get())) return true;
  }
  return false;
}

}  // namespace

Look lookOf(const SceneObject& o) {
  Look look;
  if (const Appearance* a = o.get<Appearance>()) {
    look.primitive = a->primitive;
    look.colour = a->colour;
    look.alpha = a->alpha;
    look.size = a->size;
    look.offset = a->offset;
    look.lit = a->lit;
    look.shadow = a->shadow;
    look.showTriggers = a->showTriggers;
    look.burst = a->burst;
    look.lifetime = a->lifetime;
    return look;
  }
  // A Look starts out Hidden, so an object with neither an Appearance nor a collider stays unseen.
  if (hasCollider(o)) look.primitive = Primitive::Auto;
  return look;
}

}  // namespace wb
