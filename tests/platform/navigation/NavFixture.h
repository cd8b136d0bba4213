// A scene with physics and navigation installed: a 40 x 40 m floor (top at y = 0) under a
// NavSurface, and builders for walls, fences and agents, shared by the navigation tests.
#pragma once

#include <string>

#include "TestKit.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "navigation/NavAgent.h"
#include "navigation/NavObstacle.h"
#include "navigation/NavSurface.h"
#include "navigation/NavigationService.h"
#include "navigation/NavigationSetup.h"
#include "physics/Collider.h"
#include "physics/PhysicsSetup.h"

namespace wb::test {

class NavScene : public SceneFixture {
 protected:
  NavScene() : level(world().create("Level")) {
    installPhysics(engine());
    installNavigation(engine());
    level.add<NavSurface>();
    SceneObject& floor = world().create("Floor", &level);
    floor.setPosition({0, -0.5f, 0});
    floor.add<BoxCollider>()->size = {40, 1, 40};
  }

  NavigationService& nav() { return *engine().find<NavigationService>(); }

  // A box standing on the floor, `size` wide, deep and high; baked into the mesh.
  SceneObject& wall(const std::string& name, glm::vec3 at, glm::vec3 size) {
    SceneObject& o = world().create(name, &level);
    o.setPosition(at + glm::vec3(0, size.y * 0.5f, 0));
    o.add<BoxCollider>()->size = size;
    return o;
  }

  // The same, shown and hidden at run time: never baked.
  SceneObject& fence(const std::string& name, glm::vec3 at, glm::vec3 size) {
    SceneObject& o = wall(name, at, size);
    o.add<NavObstacle>();
    return o;
  }

  NavAgent& agent(const std::string& name, glm::vec3 at) {
    SceneObject& o = world().create(name);
    o.setPosition(at);
    return *o.add<NavAgent>();
  }

  // Steps frames until the agent stands at its destination or `seconds` pass, calling
  // `each` after every frame.
  template <class F>
  void walk(NavAgent& a, double seconds, F&& each) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      frames(1);
      each();
      if (i > 5 && a.pathActive && !a.pathSearching && a.remainingDistance < 0.06f && glm::length(a.velocity) < 1e-3f) break;
    }
  }
  void walk(NavAgent& a, double seconds) {
    walk(a, seconds, [] {});
  }

  static float flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

  SceneObject& level;
};

}  // namespace wb::test
