// NavAgent: a component that walks its object over the nav mesh towards a destination,
// avoiding other agents. The crowd simulation behind it is NavigationService's.
#pragma once

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Describe.h"
#include "navigation/NavPath.h"

namespace wb {

// Agents move in the engine's step 7 ("advance"). Each step an agent:
//   - follows its object instead of leading it while a dynamic RigidBody on the object drives
//     the transform (a shove) or while `updatePosition` is off; when that ends it walks on
//     from wherever the object stopped;
//   - picks up the object's new place when something else moved the transform;
//   - stands still while `isStopped`, at speed 0, and once within `stoppingDistance` of the
//     end of its path;
//   - otherwise walks, writing the position (and, with `updateRotation`, turning to face where
//     it goes at `turnSpeed`).
// `destination` may be written as a field (content, console): a changed value is taken as a new
// destination at the next step (the default zero before the first change is not). The read-only
// fields (`remainingDistance`, `velocity`, `pathActive`, `pathSearching`, `onMesh`) are brought up
// to date after every step.
class NavAgent : public Component {
  WB_TYPE(NavAgent, Component)
 public:
  float speed = 3.5f;
  float turnSpeed = 120.f;  // degrees per second
  float maxAcceleration = 8.f;
  float stoppingDistance = 0.f;
  float radius = 0.5f;
  float height = 2.f;
  bool isStopped = false;
  bool updatePosition = true;
  bool updateRotation = true;
  glm::vec3 destination{0.f};

  // Read only: written by the navigation step.
  float remainingDistance = 0.f;  // along the path; the straight distance while it is pending
  glm::vec3 velocity{0.f};
  bool pathActive = false;
  bool pathSearching = false;
  bool onMesh = false;

  static void describe(Describe<NavAgent>& d) {
    d.field("speed", &NavAgent::speed)
        .field("turnSpeed", &NavAgent::turnSpeed)
        .field("maxAcceleration", &NavAgent::maxAcceleration)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("isStopped", &NavAgent::isStopped)
        .field("updatePosition", &NavAgent::updatePosition)
        .field("updateRotation", &NavAgent::updateRotation)
        .field("destination", &NavAgent::destination)
        .field("remainingDistance", &NavAgent::remainingDistance)
        .field("velocity", &NavAgent::velocity)
        .field("pathActive", &NavAgent::pathActive)
        .field("pathSearching", &NavAgent::pathSearching)
        .field("onMesh", &NavAgent::onMesh)
        .op("resetPath", &NavAgent::resetPath);
  }

  // Heads for the point (or the nearest reachable place to it). False without a mesh under
  // the agent or near the point.
  bool headFor(glm::vec3 target);
  // Computes a path from where the agent stands to the point, without following it. True only
  // when the path is complete; `path` gets the status and the corners either way.
  bool calculatePath(glm::vec3 target, NavPath& path) const;
  // Forgets the destination: the agent stops where it is.
  void resetPath();
  // Puts the agent (and its object) at a point on the mesh, keeping its destination.
  bool placeAt(glm::vec3 position);

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class NavigationService;
  glm::vec3 seenDestination_{0.f};  // the field's value when last taken as a request
  bool wantsDestination_ = false;   // a destination to request once the agent is on the mesh
  int crowdIndex_ = -1;
  glm::vec3 written_{0.f};          // where the agent last put its object
  bool hasWritten_ = false;
  bool following_ = false;          // followed its object last step (shoved, updatePosition off)
};

// Whether a physics body drives the object just now (a shove), so that its agent follows it
// instead of steering it. One rule for both navigation services.
bool shovedByBody(const SceneObject& o);

}  // namespace wb
