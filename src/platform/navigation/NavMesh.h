// A built nav mesh: tiles made by Recast from a NavGeometry, and the re-carving of tiles under
// run-time obstacles. Recast and Detour stay behind NavBackend.h; queries are
// NavigationService's.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "navigation/NavGeometry.h"
#include "navigation/NavObstacle.h"

namespace wb {
namespace navbackend {
class TileMesh;
}

class NavMesh {
 public:
  // Builds every tile; safe on any thread (the geometry and obstacles are the only input).
  // Returns a mesh even for empty geometry: one without polygons, where nothing can walk.
  // `obstacles` are carved in as the tiles are made, as applyObstacles would carve them just
  // after, so that a scene's walls do not make each tile they stand in twice.
  static std::shared_ptr<NavMesh> build(NavGeometry geometry, const std::vector<NavObstacleBox>& obstacles = {});
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  const NavBuildSettings& settings() const;
  std::uint64_t fingerprint() const;
  int tileCount() const;
  int polygonCount() const;

  // Re-carves the tiles whose obstacles differ from the last call (main thread, between crowd
  // updates). Returns how many tiles were rebuilt.
  int applyObstacles(const std::vector<NavObstacleBox>& obstacles);
  // Counts the calls of applyObstacles that rebuilt a tile: while it stays, queries give what
  // they gave.
  std::uint64_t changes() const;

  // For the navigation service's queries and crowd; null when Detour could not make the mesh.
  navbackend::TileMesh* backend() const;

 private:
  friend class NavigationService;  // the open-ground build's service reads the ground itself
  NavMesh();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wb
