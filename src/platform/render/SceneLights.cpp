// The nearest lamps. A partial sort keeps a level of many lamps cheap: only the few taken are
// ordered.
#include "render/SceneLights.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <utility>

#include "core/World.h"
#include "render/Lamp.h"

namespace wb {

void gatherLights(const World& world, glm::vec3 eye, std::vector<LightItem>& out) {
  out.clear();
  static thread_local std::vector<std::pair<float, LightItem>> lit;
  lit.clear();
  for (const Lamp* lamp : world.findAll<Lamp>()) {
    if (!lamp->isActiveAndEnabled() || lamp->object().destroyed()) continue;
    if (!(lamp->brightness > 0.f) || !(lamp->reach > 0.f)) continue;
    const glm::vec3 at = lamp->object().position();
    lit.push_back({glm::distance(at, eye), {at, lamp->colour * lamp->brightness, lamp->reach}});
  }
  const auto taken = lit.begin() + std::ptrdiff_t(std::min(kMaxLights, lit.size()));
  std::partial_sort(lit.begin(), taken, lit.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto it = lit.begin(); it != taken; ++it) out.push_back(it->second);
}

}  // namespace wb
