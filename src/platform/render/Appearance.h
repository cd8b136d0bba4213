// The Appearance component: how an object is drawn (which primitive, its colour, whether light
// falls on it, a ground shadow). Objects without one show their colliders plain (SceneLooks.h);
// a SkinnedModel on the object is drawn as the model, with this component's shadow.
// It holds no behaviour; the renderer reads it and never writes it.
#pragma once

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

enum class Primitive {
  Auto,      // the shapes of the object's enabled colliders (triggers only with showTriggers)
  Box,       // `size` is the full size, before the object's scale
  Sphere,    // `size.x` is the diameter
  Capsule,   // `size.x` the diameter, `size.y` the height end to end, along the object's y
  Cylinder,  // `size.x` the diameter, `size.y` the height, along the object's y
  Plane,     // `size.x` by `size.z`, facing the object's y
  Burst,     // a short effect (sparks, blood, dust, a flash) over `lifetime` seconds
  Star,      // a thrown star, spinning
  Hidden,    // nothing
};
const EnumTable& enumTable(Primitive);

// What a Burst looks like.
enum class BurstStyle { Sparks, Blood, Dust, Flash };
const EnumTable& enumTable(BurstStyle);

class Appearance : public Component {
  WB_TYPE(Appearance, Component)
 public:
  Primitive primitive = Primitive::Auto;
  glm::vec3 colour{0.7f, 0.7f, 0.7f};
  float alpha = 1.f;
  glm::vec3 size{1.f, 1.f, 1.f};
  glm::vec3 offset{0.f, 0.f, 0.f};  // of the primitive's centre, in the object's axes, before scale
  bool lit = true;                  // false: drawn in its own colour whatever the light (glows)
  bool shadow = false;              // a soft dark blob on the ground below it
  bool showTriggers = false;        // Auto: trigger colliders are drawn too (a checkpoint's gate)
  BurstStyle burst = BurstStyle::Sparks;
  float lifetime = 0.f;             // Burst: seconds it plays; 0: the object's own "lifetime" field, else 1

  static void describe(Describe<Appearance>& d) {
    d.field("primitive", &Appearance::primitive)
        .field("colour", &Appearance::colour)
        .field("alpha", &Appearance::alpha)
        .field("size", &Appearance::size)
        .field("offset", &Appearance::offset)
        .field("lit", &Appearance::lit)
        .field("shadow", &Appearance::shadow)
        .field("showTriggers", &Appearance::showTriggers)
        .field("burst", &Appearance::burst)
        .field("lifetime", &Appearance::lifetime);
  }
};

}  // namespace wb
