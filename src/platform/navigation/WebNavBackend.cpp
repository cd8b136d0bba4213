// The navigation backend in the browser: Recast and Detour's WebAssembly build, which the page
// loads before the game starts, through web/recast-bridge.js (Module.wbNav). Arguments go over
// as views of the game's memory; the bridge keeps meshes and crowds under numbers.
#include <emscripten.h>

#include <algorithm>
#include <array>

#include "navigation/NavBackend.h"

// Passes navigation calls from C++ to the page's bridge object and copies or views the results
// back. The functions at the top turn each pointer into a typed view by shifting its byte address
// right by two, which gives the index of a 4-byte element; lengths are in elements, not bytes.
// TileMesh and Crowd below hold little more than the bridge's number, pack structs into flat float
// arrays in an order both sides must agree on, and free their number on destruction. A mesh comes
// first, since a crowd is created from its number.
EM_JS(int, wb_nav_mesh_create, (const float* verts, int floats, const float* origin, float tileWorld, int maxTiles,
                                int maxPolys), {
  return Module.wbNav.meshCreate(HEAPF32.subarray(verts >> 2, (verts >> 2) + floats),
                                 HEAPF32.subarray(origin >> 2, (origin >> 2) + 3), tileWorld, maxTiles, maxPolys);
});
EM_JS(void, wb_nav_mesh_free, (int mesh), { Module.wbNav.meshFree(mesh); });
EM_JS(void, wb_nav_remove_tile, (int mesh, int tx, int tz), { Module.wbNav.removeTile(mesh, tx, tz); });
// The three arrays go over as views with their own lengths. A tile without carves has length 0 and
// so gives an empty view, whatever its pointer.
EM_JS(int, wb_nav_build_tile, (int mesh, const float* config, int configFloats, const int* tris, int indexes,
                               const float* carves, int carveFloats), {
  return Module.wbNav.buildTile(mesh, HEAPF32.subarray(config >> 2, (config >> 2) + configFloats),
                                HEAP32.subarray(tris >> 2, (tris >> 2) + indexes),
                                HEAPF32.subarray(carves >> 2, (carves >> 2) + carveFloats));
});
// Copies the bridge's whole array to `out` without a length check, so the caller must have made
// room for the row count that the build returned.
EM_JS(void, wb_nav_last_rows, (int* out), { HEAP32.set(Module.wbNav.lastRows(), out >> 2); });
EM_JS(void, wb_nav_counts, (int mesh, int* out), { HEAP32.set(Module.wbNav.counts(mesh), out >> 2); });

EM_JS(int, wb_nav_crowd_create, (int mesh, int nodes), { return Module.wbNav.crowdCreate(mesh, nodes); });
EM_JS(void, wb_nav_crowd_free, (int crowd), { Module.wbNav.crowdFree(crowd); });
// `out` is a view as well: the bridge writes the found point straight into the caller's vector,
// and the return value carries the polygon.
EM_JS(unsigned, wb_nav_nearest, (int crowd, const float* p, const float* extents, float* out), {
  return Module.wbNav.nearest(crowd, HEAPF32.subarray(p >> 2, (p >> 2) + 3),
                              HEAPF32.subarray(extents >> 2, (extents >> 2) + 3), HEAPF32.subarray(out >> 2, (out >> 2) + 3));
});
// WebAssembly hands 32-bit integers to JavaScript as signed, so a reference with its top bit set
// arrives negative. The >>> 0 makes it unsigned again: -2147483647 becomes 2147483649.
EM_JS(int, wb_nav_find_path, (int crowd, unsigned start, unsigned end, const float* from, const float* to, int maxPolys,
                              unsigned* out, int* partial), {
  return Module.wbNav.findPath(crowd, start >>> 0, end >>> 0, HEAPF32.subarray(from >> 2, (from >> 2) + 3),
                               HEAPF32.subarray(to >> 2, (to >> 2) + 3), maxPolys,
                               HEAPU32.subarray(out >> 2, (out >> 2) + maxPolys), HEAP32.subarray(partial >> 2, (partial >> 2) + 1));
});
EM_JS(void, wb_nav_closest_point, (int crowd, unsigned poly, const float* p, float* out), {
  Module.wbNav.closestPointOnPoly(crowd, poly >>> 0, HEAPF32.subarray(p >> 2, (p >> 2) + 3),
                                  HEAPF32.subarray(out >> 2, (out >> 2) + 3));
});
// The polygons are copied into a plain array, while the corners are written in place, three floats
// each: `out` needs room for maxCorners * 3.
EM_JS(int, wb_nav_straight_path, (int crowd, const float* from, const float* to, const unsigned* polys, int count,
                                  int maxCorners, float* out), {
  return Module.wbNav.straightPath(crowd, HEAPF32.subarray(from >> 2, (from >> 2) + 3),
                                   HEAPF32.subarray(to >> 2, (to >> 2) + 3),
                                   Array.from(HEAPU32.subarray(polys >> 2, (polys >> 2) + count)), maxCorners,
                                   HEAPF32.subarray(out >> 2, (out >> 2) + maxCorners * 3));
});
EM_JS(int, wb_nav_make_crowd, (int crowd, int agents, float maxRadius), {
  return Module.wbNav.makeCrowd(crowd, agents, maxRadius);
});
// The 9 is the length of the array that packed() makes; wb_nav_update_agent reads the same number.
EM_JS(int, wb_nav_add_agent, (int crowd, const float* p, const float* params), {
  return Module.wbNav.addAgent(crowd, HEAPF32.subarray(p >> 2, (p >> 2) + 3), HEAPF32.subarray(params >> 2, (params >> 2) + 9));
});
EM_JS(void, wb_nav_remove_agent, (int crowd, int agent), { Module.wbNav.removeAgent(crowd, agent); });
EM_JS(void, wb_nav_update_agent, (int crowd, int agent, const float* params), {
  Module.wbNav.updateAgent(crowd, agent, HEAPF32.subarray(params >> 2, (params >> 2) + 9));
});
EM_JS(void, wb_nav_request_move, (int crowd, int agent, unsigned poly, const float* p), {
  Module.wbNav.requestMoveTarget(crowd, agent, poly >>> 0, HEAPF32.subarray(p >> 2, (p >> 2) + 3));
});
EM_JS(void, wb_nav_reset_move, (int crowd, int agent), { Module.wbNav.resetMoveTarget(crowd, agent); });
EM_JS(void, wb_nav_update, (int crowd, float dt), { Module.wbNav.update(crowd, dt); });
// Fifteen floats, which Crowd::agent takes apart by index.
EM_JS(void, wb_nav_agent_state, (int crowd, int agent, float* out), {
  Module.wbNav.agentState(crowd, agent, HEAPF32.subarray(out >> 2, (out >> 2) + 15));
});
EM_JS(int, wb_nav_move_target, (int crowd, int agent, const float* p, float* out), {
  return Module.wbNav.moveCorridorTarget(crowd, agent, HEAPF32.subarray(p >> 2, (p >> 2) + 3),
                                         HEAPF32.subarray(out >> 2, (out >> 2) + 3));
});
EM_JS(void, wb_nav_adopt_target, (int crowd, int agent, const float* p), {
  Module.wbNav.adoptCorridorTarget(crowd, agent, HEAPF32.subarray(p >> 2, (p >> 2) + 3));
});
EM_JS(void, wb_nav_move_start, (int crowd, int agent, const float* p, float* out), {
  Module.wbNav.moveCorridorStart(crowd, agent, HEAPF32.subarray(p >> 2, (p >> 2) + 3), HEAPF32.subarray(out >> 2, (out >> 2) + 3));
});
EM_JS(void, wb_nav_restart_agent, (int crowd, int agent, unsigned poly, const float* p), {
  Module.wbNav.restartAgent(crowd, agent, poly >>> 0, HEAPF32.subarray(p >> 2, (p >> 2) + 3));
});
EM_JS(void, wb_nav_hold_agent, (int crowd, int agent, const float* p), {
  Module.wbNav.holdAgent(crowd, agent, HEAPF32.subarray(p >> 2, (p >> 2) + 3));
});
EM_JS(void, wb_nav_stop_agent, (int crowd, int agent), { Module.wbNav.stopAgent(crowd, agent); });
EM_JS(int, wb_nav_corridor_corners, (int crowd, int agent, int maxCorners, float* out), {
  return Module.wbNav.corridorCorners(crowd, agent, maxCorners, HEAPF32.subarray(out >> 2, (out >> 2) + maxCorners * 3));
});

namespace wb::navbackend {
namespace {


// In recast-bridge.js's order.
std::array<float, 9> packed(const AgentParams& p) {
  // A field added here also needs the array's size and the two views of nine floats widened, or
  // the bridge will not see it. The flags and the avoidance type travel as floats, which hold
  // whole numbers exactly up to 16,777,216.
  return {p.radius, p.height, p.maxAcceleration, p.maxSpeed, p.collisionQueryRange, p.pathOptimizationRange,
          p.separationWeight, float(p.updateFlags), float(p.obstacleAvoidanceType)};
}

}  // namespace

struct TileMesh::Impl {
  int id = 0;
  // Also runs when create gives up, and then passes on the id 0.
  ~Impl() { wb_nav_mesh_free(id); }
};

TileMesh::TileMesh() : impl(std::make_unique<Impl>()) {}
TileMesh::~TileMesh() = default;

std::unique_ptr<TileMesh> TileMesh::create(const std::vector<glm::vec3>& vertices, glm::vec3 origin, float tileWorld,
                                           int maxTiles, int maxPolys) {
  std::unique_ptr<TileMesh> mesh(new TileMesh());
  // A vec3 is three floats in a row, so the vector can be read as one flat array: 100 vertices go
  // over as 300 floats. The origin is read the same way from the address of its x.
  mesh->impl->id = wb_nav_mesh_create(reinterpret_cast<const float*>(vertices.data()), int(vertices.size() * 3),
                                      &origin.x, tileWorld, maxTiles, maxPolys);
  // The bridge answers 0 when it could not make the mesh; no valid mesh has that number.
  if (!mesh->impl->id) return nullptr;
  return mesh;
}

namespace {

bool buildTile(int mesh, const TileConfig& c, const std::vector<int>& tris, const std::vector<Carve>& carves,
               std::vector<int>& floorRows) {
  // In recast-bridge.js's order; the integers are exact as floats.
  const std::vector<float> config = {
      float(c.tileX), float(c.tileZ), c.cs, c.ch, c.walkableSlopeAngle, float(c.walkableHeight),
      float(c.walkableClimb), float(c.walkableRadius), float(c.maxEdgeLen), c.maxSimplificationError,
      float(c.minRegionArea), float(c.mergeRegionArea), float(c.maxVertsPerPoly), float(c.tileSize),
      float(c.borderSize), float(c.width), float(c.height), c.detailSampleDist, c.detailSampleMaxError,
      c.bmin[0], c.bmin[1], c.bmin[2], c.bmax[0], c.bmax[1], c.bmax[2], c.agentHeight, c.agentRadius, c.maxClimb};
  std::vector<float> carved;
  // Each carve is its point count, bottom and top, followed by the hull's numbers, three per
  // point. A hull of 12 numbers becomes 4, bottom, top and the 12, so 15 floats; the count tells
  // where the next carve begins.
  for (const Carve& k : carves) {
    carved.insert(carved.end(), {float(k.hull->size() / 3), k.bottom, k.top});
    carved.insert(carved.end(), k.hull->begin(), k.hull->end());
  }
  const int rows = wb_nav_build_tile(mesh, config.data(), int(config.size()), tris.data(), int(tris.size()),
                                     carved.data(), int(carved.size()));
  // A negative result means the build failed and leaves the list empty; 0 is a success without
  // rows. The list gets its full size before wb_nav_last_rows writes into it.
  floorRows.assign(std::size_t(std::max(rows, 0)), 0);
  // These are the rows of the latest build, so they are fetched before another tile is built.
  if (rows > 0) wb_nav_last_rows(floorRows.data());
  return rows >= 0;
}

}  // namespace

// The page has one thread: one tile after another.
void TileMesh::rebuildTiles(std::vector<TileJob>& jobs) {
  for (TileJob& job : jobs) {
    // The old tile goes first, even when the job has no triangles: ground that has vanished must
    // not leave its tile behind.
    wb_nav_remove_tile(impl->id, job.config.tileX, job.config.tileZ);
    job.floorRows.clear();
    // A tile without triangles counts as known without asking the bridge; otherwise `known` says
    // whether the build succeeded.
    job.known = job.triangles.empty() || buildTile(impl->id, job.config, job.triangles, job.carves, job.floorRows);
  }
}

int TileMesh::tileCount() const {
  // The bridge fills both numbers at once, tiles first and polygons second; polygonCount reads the
  // other one.
  int counts[2];
  wb_nav_counts(impl->id, counts);
  return counts[0];
}

int TileMesh::polygonCount() const {
  int counts[2];
  wb_nav_counts(impl->id, counts);
  return counts[1];
}

struct Crowd::Impl {
  int id = 0;
  // Whether makeCrowd succeeded. The id is valid before that, and path queries need only the id.
  bool crowd = false;
  ~Impl() { wb_nav_crowd_free(id); }
};

Crowd::Crowd() : impl(std::make_unique<Impl>()) {}
Crowd::~Crowd() = default;

std::unique_ptr<Crowd> Crowd::create(const TileMesh& mesh, int queryNodes) {
  std::unique_ptr<Crowd> c(new Crowd());
  // Only the mesh's number goes over. Nothing here keeps the TileMesh alive, and its destructor
  // frees that number.
  c->impl->id = wb_nav_crowd_create(mesh.impl->id, queryNodes);
  if (!c->impl->id) return nullptr;
  return c;
}

std::optional<PolyRef> Crowd::nearest(glm::vec3 p, glm::vec3 halfExtents, glm::vec3& onMesh) const {
  const PolyRef ref = wb_nav_nearest(impl->id, &p.x, &halfExtents.x, &onMesh.x);
  // Polygon 0 stands for none found.
  if (!ref) return std::nullopt;
  return ref;
}

std::vector<PolyRef> Crowd::findPath(PolyRef start, PolyRef end, glm::vec3 from, glm::vec3 to, int maxPolys,
                                     bool& partial) const {
  // Sized for the longest path allowed, then cut to the count the bridge returns.
  std::vector<PolyRef> polys(static_cast<std::size_t>(maxPolys));
  // The bridge writes a 32-bit value here, which would not fit in the caller's bool.
  int shortOf = 0;
  const int n = wb_nav_find_path(impl->id, start, end, &from.x, &to.x, maxPolys, polys.data(), &shortOf);
  partial = shortOf != 0;
  polys.resize(std::size_t(n));
  return polys;
}

glm::vec3 Crowd::closestPointOnPoly(PolyRef poly, glm::vec3 point) const {
  glm::vec3 out;
  wb_nav_closest_point(impl->id, poly, &point.x, &out.x);
  return out;
}

void Crowd::straightPath(glm::vec3 from, glm::vec3 to, const std::vector<PolyRef>& polys, int maxCorners,
                         std::vector<glm::vec3>& corners) const {
  // Room for the most corners first, since the bridge writes in place, then cut to the number
  // found. The address of the first corner is taken, so maxCorners must be at least 1.
  corners.resize(std::size_t(maxCorners));
  corners.resize(std::size_t(
      wb_nav_straight_path(impl->id, &from.x, &to.x, polys.data(), int(polys.size()), maxCorners, &corners[0].x)));
}

bool Crowd::makeCrowd(int agents, float maxAgentRadius) {
  impl->crowd = wb_nav_make_crowd(impl->id, agents, maxAgentRadius) != 0;
  return impl->crowd;
}

bool Crowd::hasCrowd() const { return impl->crowd; }

int Crowd::addAgent(glm::vec3 position, const AgentParams& params) {
  // The packed array is a temporary that lives until the end of this statement, long enough for
  // the call to read it.
  return wb_nav_add_agent(impl->id, &position.x, packed(params).data());
}

void Crowd::removeAgent(int agent) { wb_nav_remove_agent(impl->id, agent); }
void Crowd::updateAgent(int agent, const AgentParams& params) { wb_nav_update_agent(impl->id, agent, packed(params).data()); }

void Crowd::requestMoveTarget(int agent, PolyRef poly, glm::vec3 target) {
  wb_nav_request_move(impl->id, agent, poly, &target.x);
}

void Crowd::resetMoveTarget(int agent) { wb_nav_reset_move(impl->id, agent); }
void Crowd::update(float dt) { wb_nav_update(impl->id, dt); }

AgentState Crowd::agent(int agent) const {
  // Three vectors, five flags and a count, in the bridge's order. The flags come as floats, with
  // anything but 0 meaning true.
  float v[15];
  wb_nav_agent_state(impl->id, agent, v);
  AgentState s;
  s.position = {v[0], v[1], v[2]};
  s.velocity = {v[3], v[4], v[5]};
  s.targetPosition = {v[6], v[7], v[8]};
  s.walking = v[9] != 0;
  s.invalid = v[10] != 0;
  s.partial = v[11] != 0;
  s.targetValid = v[12] != 0;
  s.targetPending = v[13] != 0;
  s.pathCount = int(v[14]);
  return s;
}

std::optional<glm::vec3> Crowd::moveCorridorTarget(int agent, glm::vec3 target) {
  glm::vec3 out;
  // A result of 0 means the target could not be moved, and `out` is then not used.
  if (!wb_nav_move_target(impl->id, agent, &target.x, &out.x)) return std::nullopt;
  return out;
}

void Crowd::adoptCorridorTarget(int agent, glm::vec3 target) { wb_nav_adopt_target(impl->id, agent, &target.x); }

glm::vec3 Crowd::moveCorridorStart(int agent, glm::vec3 position) {
  glm::vec3 out;
  wb_nav_move_start(impl->id, agent, &position.x, &out.x);
  return out;
}

void Crowd::restartAgent(int agent, PolyRef poly, glm::vec3 position) {
  wb_nav_restart_agent(impl->id, agent, poly, &position.x);
}

void Crowd::holdAgent(int agent, glm::vec3 position) { wb_nav_hold_agent(impl->id, agent, &position.x); }
void Crowd::stopAgent(int agent) { wb_nav_stop_agent(impl->id, agent); }

void Crowd::corridorCorners(int agent, int maxCorners, std::vector<glm::vec3>& corners) const {
  // Sized and cut as in straightPath, and here too maxCorners must be at least 1.
  corners.resize(std::size_t(maxCorners));
  corners.resize(std::size_t(wb_nav_corridor_corners(impl->id, agent, maxCorners, &corners[0].x)));
}

}  // namespace wb::navbackend
