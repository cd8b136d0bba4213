// The navigation service: the scene's nav mesh, its obstacles, the crowd that moves every
// NavAgent in the engine's step 7, and path queries. Detour stays in the .cpp.
#pragma once

#include <glm/vec3.hpp>

#include <memory>

#include "core/Engine.h"
#include "navigation/NavMesh.h"
#include "navigation/NavPath.h"

namespace wb {

class NavAgent;
class NavObstacle;

// Where the mesh comes from: when a NavSurface appears or goes, the next step (or query)
// gathers the scene's geometry and builds the mesh, unless the mesh in use was built from the
// same geometry. A background scene load builds its mesh on its worker thread
// (NavMesh::build(collectNavGeometry(definition))) and hands it over with useMesh() when the
// scene becomes active; the rebuild then finds nothing to do.
//
// Each step (advance): obstacles that appeared, went or moved re-carve their tiles; agents
// join the crowd once there is mesh under them; the crowd moves (see NavAgent.h); agents'
// objects and read-only fields are written.
class NavigationService : public EngineModule {
 public:
  NavigationService();
  ~NavigationService() override;

  // The running engine's navigation, or nullptr when none is installed.
  static NavigationService* current();

  void advance() override;

  // Main thread. A null mesh means "build from the scene when needed".
  void useMesh(std::shared_ptr<NavMesh> mesh);
  // Builds from the live scene now.
  void rebuild();
  // The mesh in use (brought up to date first), or null when the scene has no NavSurface.
  std::shared_ptr<NavMesh> mesh();

  // A path between two points on the mesh; true when complete. A point counts as on the mesh
  // when it lies within 0.3 m of it sideways and half an agent's height up or down.
  bool calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path);
  // The same on the mesh as the last step left it, bringing nothing up to date: an onlooker
  // (the bot) asking the way changes nothing the game does next.
  bool pathAsItStands(glm::vec3 from, glm::vec3 to, NavPath& path) const;
  // The closest point of the mesh within `range` (sideways; twice that up and down).
  bool nearestPoint(glm::vec3 point, float range, glm::vec3& onMesh);

  // Bookkeeping called by the components themselves.
  void surfaceChanged();
  void obstacleChanged();
  void agentChanged(NavAgent& agent, bool enabled);
  bool requestDestination(NavAgent& agent, glm::vec3 target);
  void resetDestination(NavAgent& agent);
  bool placeAgent(NavAgent& agent, glm::vec3 position);
  bool agentPosition(const NavAgent& agent, glm::vec3& position) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wb
