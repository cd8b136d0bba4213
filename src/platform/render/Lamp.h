// The Lamp component: a light that shines from where its object stands, equally every way, and
// fades out to nothing at `reach` metres. Scenery lamps and a fixture's bulb carry one; switching
// the object off puts the light out. Like Appearance it holds no behaviour: the renderer reads it.
#pragma once

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

class Lamp : public Component {
  WB_TYPE(Lamp, Component)
 public:
  glm::vec3 colour{1.f, 0.85f, 0.6f};
  float brightness = 1.f;  // 1 lights a surface facing it from close by as brightly as the sun does
  float reach = 8.f;       // metres: beyond it the lamp lights nothing

  static void describe(Describe<Lamp>& d) {
    d.field("colour", &Lamp::colour).field("brightness", &Lamp::brightness).field("reach", &Lamp::reach);
  }
};

}  // namespace wb
