// What an object looks like: its Appearance, or, without one, the shapes of its enabled
// colliders in plain grey, so that level geometry nobody dressed still shows where it stands.
// The renderer knows no object by its name, tag or state: content says how each thing looks.
#pragma once

#include <glm/vec3.hpp>

#include "render/Appearance.h"

namespace wb {

class SceneObject;

struct Look {
  Primitive primitive = Primitive::Hidden;
  glm::vec3 colour{0.6f};
  float alpha = 1.f;
  glm::vec3 size{1.f};
  glm::vec3 offset{0.f};
  bool lit = true;
  bool shadow = false;
  bool showTriggers = false;
  BurstStyle burst = BurstStyle::Sparks;
  float lifetime = 0.f;
};

Look lookOf(const SceneObject& object);

}  // namespace wb
