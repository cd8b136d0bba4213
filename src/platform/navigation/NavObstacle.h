// NavObstacle: geometry that is shown and hidden at run time (fences, gates). It is never baked
// into the nav mesh; it carves the tiles it covers while its object is active.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

// A box in world space that blocks agents (their radius is kept clear around it).
struct NavObstacleBox {
  glm::vec3 center{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 halfExtents{0.5f};
  friend bool operator==(const NavObstacleBox&, const NavObstacleBox&) = default;
};

// Blocks while enabled and its object active; walkable again when hidden. The blocked box is
// `size` around `offset` in the object's axes and scale, or, while `size` is zero, the bounds of
// the object's own colliders. Moving the object re-carves where it went.
class NavObstacle : public Component {
  WB_TYPE(NavObstacle, Component)
 public:
  glm::vec3 offset{0.f};
  glm::vec3 size{0.f};

  static void describe(Describe<NavObstacle>& d) {
    d.field("offset", &NavObstacle::offset).field("size", &NavObstacle::size);
  }

  // The boxes it blocks now.
  std::vector<NavObstacleBox> boxes() const;
  // The same boxes added to `out`: the navigation service asks every frame, into one list.
  void appendBoxes(std::vector<NavObstacleBox>& out) const;

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  // The object's world place, turn and scale as last read, and its pose version then: an
  // obstacle that has not moved is not measured again each frame.
  struct Placed {
    bool known = false;
    std::uint64_t version = 0;
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
  };
  const Placed& placed() const;
  mutable Placed placed_;
};

}  // namespace wb
