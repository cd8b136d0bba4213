// What an object looks like when its content does not say (no Appearance): fighters are
// figures, effects bursts, thrown stars stars, plain scaled objects boxes of their scale (the
// parts content sketches things with), level geometry its colliders' shapes, each coloured by
// what its name says it is. Reads the scene only; draws nothing itself.
#pragma once

#include <glm/vec3.hpp>

#include "render/Appearance.h"

namespace wb {

class SceneObject;

struct Look {
  Primitive primitive = Primitive::Hidden;
  glm::vec3 colour{0.7f};
  float alpha = 1.f;
  glm::vec3 size{1.f};
  glm::vec3 offset{0.f};
  bool lit = true;
  bool shadow = false;
  bool showTriggers = false;
  BurstStyle burst = BurstStyle::Sparks;
  float lifetime = 0.f;
};

// The object's Appearance as a Look, or the default look for what the object is.
Look lookOf(const SceneObject& object);

// The colours of the fighters' figures.
struct FigureColours {
  glm::vec3 skin, top, bottom, accent, hair;
  float build = 1.f;   // shoulders and limbs wider than a plain fighter's
  float height = 1.8f;
};
FigureColours figureColoursOf(const SceneObject& fighter, const Look& look);

}  // namespace wb
