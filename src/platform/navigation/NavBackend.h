// What the nav mesh and the navigation service ask of Recast and Detour, in plain data. The
// desktop answers with the libraries linked into the game (NativeNavBackend.cpp); the browser
// with their WebAssembly build in the page, through recast-bridge.js (WebNavBackend.cpp). What
// to ask, and what to make of the answers, stays with NavMesh.cpp and NavigationService.cpp, so
// that both builds navigate alike.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace wb::navbackend {

using PolyRef = std::uint32_t;  // Detour's polygon reference, 32 bits in both builds

// Recast's configuration of one tile, as rcConfig holds it, and the agent sizes Detour's tile
// records.
struct TileConfig {
  int tileX = 0, tileZ = 0;
  float cs = 0, ch = 0, walkableSlopeAngle = 0;
  int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
  int maxEdgeLen = 0;
  float maxSimplificationError = 0;
  int minRegionArea = 0, mergeRegionArea = 0, maxVertsPerPoly = 0;
  int tileSize = 0, borderSize = 0, width = 0, height = 0;
  float detailSampleDist = 0, detailSampleMaxError = 0;
  float bmin[3] = {}, bmax[3] = {};
  float agentHeight = 0, agentRadius = 0, maxClimb = 0;
};

// An obstacle carved into a tile as unwalkable: its outline from above (x, y, z per corner)
// and the height range it blocks.
struct Carve {
  const std::vector<float>* hull;
  float bottom, top;
};

// One tile to make again: what Recast is given, and what came of it.
struct TileJob {
  TileConfig config;
  std::vector<int> triangles;  // indexes into the mesh's vertices; none: the tile is only taken away
  std::vector<Carve> carves;
  std::vector<int> floorRows;  // the voxel row of every span of the tile's compact heightfield
  bool known = false;          // the build got as far as the floor rows
};

// A tiled Detour nav mesh over one geometry's vertices.
class TileMesh {
 public:
  // Null when Detour cannot make the mesh.
  static std::unique_ptr<TileMesh> create(const std::vector<glm::vec3>& vertices, glm::vec3 origin, float tileWorld,
                                          int maxTiles, int maxPolys);
  ~TileMesh();
  TileMesh(const TileMesh&) = delete;
  TileMesh& operator=(const TileMesh&) = delete;

  // Each job's tile taken away and, when the job has triangles, made by Recast's pipeline
  // (obstacles carved before erosion) and swapped in. Tiles are taken away and put in in the
  // jobs' order, so the mesh's tile references are what one job after another would give.
  void rebuildTiles(std::vector<TileJob>& jobs);
  int tileCount() const;
  int polygonCount() const;

  struct Impl;
  std::unique_ptr<Impl> impl;

 private:
  TileMesh();
};

// Detour's crowd flags, as DetourCrowd.h numbers them.
constexpr int kAnticipateTurns = 1, kObstacleAvoidance = 2, kSeparation = 4, kOptimizeVisibility = 8,
              kOptimizeTopology = 16;

struct AgentParams {
  float radius = 0, height = 0, maxAcceleration = 0, maxSpeed = 0;
  float collisionQueryRange = 0, pathOptimizationRange = 0, separationWeight = 0;
  int updateFlags = 0;
  int obstacleAvoidanceType = 0;
};

// A crowd agent as the service reads it back.
struct AgentState {
  glm::vec3 position{0.f}, velocity{0.f}, targetPosition{0.f};
  bool walking = false, invalid = false;  // on the mesh; lost it
  bool partial = false;                   // its path ends short of the target
  bool targetValid = false, targetPending = false;
  int pathCount = 0;
};

// A query over a mesh, and the crowd that walks on it.
class Crowd {
 public:
  // Null when Detour cannot make a query over the mesh.
  static std::unique_ptr<Crowd> create(const TileMesh& mesh, int queryNodes);
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // Queries.
  std::optional<PolyRef> nearest(glm::vec3 point, glm::vec3 halfExtents, glm::vec3& onMesh) const;
  // The polygons from start to end; `partial` when the search ended short.
  std::vector<PolyRef> findPath(PolyRef start, PolyRef end, glm::vec3 from, glm::vec3 to, int maxPolys,
                                bool& partial) const;
  glm::vec3 closestPointOnPoly(PolyRef poly, glm::vec3 point) const;
  // The corners into `corners` (kept by the caller, so that a walk each frame allocates nothing).
  void straightPath(glm::vec3 from, glm::vec3 to, const std::vector<PolyRef>& polys, int maxCorners,
                    std::vector<glm::vec3>& corners) const;

  // The crowd: (re)made with room for `agents`, with avoidance settings from coarse to fine
  // (velocity bias, adaptive divisions, rings and depth per setting). False when Detour fails.
  bool makeCrowd(int agents, float maxAgentRadius);
  bool hasCrowd() const;
  int addAgent(glm::vec3 position, const AgentParams& params);  // negative when full
  void removeAgent(int agent);
  void updateAgent(int agent, const AgentParams& params);
  void requestMoveTarget(int agent, PolyRef poly, glm::vec3 target);
  void resetMoveTarget(int agent);
  void update(float dt);
  AgentState agent(int agent) const;

  // The agent's path corridor, for what the crowd leaves to its owner.
  // Moves the corridor's end along the mesh towards `target`; where it ended, or nullopt.
  std::optional<glm::vec3> moveCorridorTarget(int agent, glm::vec3 target);
  // Makes `target` the agent's target, on the corridor's last polygon.
  void adoptCorridorTarget(int agent, glm::vec3 target);
  // Moves the corridor's start along the mesh towards `position`; where it is then.
  glm::vec3 moveCorridorStart(int agent, glm::vec3 position);
  // Starts the agent afresh at a point of a polygon, with no path, neighbours or velocity.
  void restartAgent(int agent, PolyRef poly, glm::vec3 position);
  // Puts the agent at a point without touching its path or velocity.
  void holdAgent(int agent, glm::vec3 position);
  // Zeroes the agent's velocities.
  void stopAgent(int agent);
  // The corners of the agent's corridor from where it stands to its end, into `corners`.
  void corridorCorners(int agent, int maxCorners, std::vector<glm::vec3>& corners) const;

  struct Impl;
  std::unique_ptr<Impl> impl;

 private:
  Crowd();
};

}  // namespace wb::navbackend
