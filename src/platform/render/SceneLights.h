// Which lamps light a view: the lit shader has room for a few, so a camera takes the nearest of
// the active ones. Gathered without any GL, so tests can read it.
#pragma once

#include <glm/vec3.hpp>

#include <cstddef>
#include <vector>

namespace wb {

class World;

// At most this many lamps light one view; the lit shader's arrays are this long.
inline constexpr std::size_t kMaxLights = 6;

struct LightItem {
  glm::vec3 position{0.f};
  glm::vec3 colour{1.f};  // the lamp's colour times its brightness
  float reach = 1.f;
};

// The lamps on active objects that light anything (enabled, with some brightness and reach),
// nearest to `eye` first, at most kMaxLights.
void gatherLights(const World& world, glm::vec3 eye, std::vector<LightItem>& out);

}  // namespace wb
