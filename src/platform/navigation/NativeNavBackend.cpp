// The navigation backend on the desktop: Recast and Detour linked into the game.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "navigation/NavBackend.h"

namespace wb::navbackend {
namespace {

// Builds nav mesh tiles with Recast, keeps them in a Detour nav mesh, and runs path queries and a
// crowd over that mesh. TileMesh::rebuildTiles turns each job into a block of tile data, on
// several threads when there is more than one job, then swaps the blocks into the mesh on the
// calling thread. A Crowd borrows the mesh pointer of the TileMesh it was created from, so that
// TileMesh has to outlive it. Queries work as soon as Crowd::create succeeds, while the agent
// calls use the crowd unchecked and need a successful makeCrowd first.
static_assert(sizeof(dtPolyRef) == sizeof(PolyRef));
static_assert(sizeof(glm::vec3) == 3 * sizeof(float));  // corners are written as Detour's floats
// detourParams passes the flags on as plain numbers, so ours must equal Detour's bit for bit.
static_assert(kAnticipateTurns == DT_CROWD_ANTICIPATE_TURNS && kObstacleAvoidance == DT_CROWD_OBSTACLE_AVOIDANCE &&
              kSeparation == DT_CROWD_SEPARATION && kOptimizeVisibility == DT_CROWD_OPTIMIZE_VIS &&
              kOptimizeTopology == DT_CROWD_OPTIMIZE_TOPO);

glm::vec3 toGlm(const float* v) { return {v[0], v[1], v[2]}; }

// Frees Recast's intermediate products however a tile build ends.
struct TileScratch {
  // All start null, which Recast's free functions accept, so a build that stops halfway frees just
  // what it had made.
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~TileScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

dtCrowdAgentParams detourParams(const AgentParams& a) {
  dtCrowdAgentParams p;
  // Zeroed first, so that fields not copied below, such as the query filter type and user data,
  // hold 0 and not stack garbage.
  std::memset(&p, 0, sizeof p);
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.maxAcceleration;
  p.maxSpeed = a.maxSpeed;
  p.collisionQueryRange = a.collisionQueryRange;
  p.pathOptimizationRange = a.pathOptimizationRange;
  p.updateFlags = static_cast<unsigned char>(a.updateFlags);
  p.obstacleAvoidanceType = static_cast<unsigned char>(a.obstacleAvoidanceType);
  p.separationWeight = a.separationWeight;
  return p;
}

}  // namespace

struct TileMesh::Impl {
  // A copy kept for the mesh's whole life: the triangles of every later job index into it.
  std::vector<glm::vec3> vertices;
  dtNavMesh* nav = nullptr;
  ~Impl() { dtFreeNavMesh(nav); }
};

TileMesh::TileMesh() : impl(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr can delete Impl only where its type is complete.
TileMesh::~TileMesh() = default;

// The mesh starts without tiles; rebuildTiles fills it. Tile and polygon numbers share a 32-bit
// reference with a salt that needs at least 10 bits: 1024 tiles (10 bits) and 4096 polygons (12
// bits) leave exactly 10, while 2048 tiles would make init fail and give null here.
std::unique_ptr<TileMesh> TileMesh::create(const std::vector<glm::vec3>& vertices, glm::vec3 origin, float tileWorld,
                                           int maxTiles, int maxPolys) {
  std::unique_ptr<TileMesh> mesh(new TileMesh());
  mesh->impl->vertices = vertices;
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof params);
  params.orig[0] = origin.x;
  params.orig[1] = origin.y;
  params.orig[2] = origin.z;
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = maxTiles;
  params.maxPolys = maxPolys;
  mesh->impl->nav = dtAllocNavMesh();
  if (!mesh->impl->nav || dtStatusFailed(mesh->impl->nav->init(&params))) return nullptr;
  return mesh;
}

namespace {

// A tile's Detour data, made by Recast from the job alone: tiles are made side by side.
struct MadeTile {
  // Allocated by Detour, null when the job yields no tile. Whoever holds it must free it with
  // dtFree unless addTile takes it over.
  unsigned char* data = nullptr;
  int size = 0;
};

// Recast's pipeline for one job; the floor rows and whether they were reached go into the job.
MadeTile makeTile(const std::vector<glm::vec3>& vertices, TileJob& job) {
  const TileConfig& c = job.config;
  const std::vector<int>& tris = job.triangles;
  std::vector<int>& floorRows = job.floorRows;
  // Cleared before anything can fail, so an early return leaves no rows and `known` false instead
  // of the last build's answer.
  floorRows.clear();
  job.known = false;
  const int ntris = int(tris.size() / 3);
  const auto* verts = reinterpret_cast<const float*>(vertices.data());
  const int nverts = int(vertices.size());

  // False turns off logging and timing. Each call has its own context, so parallel builds share
  // none.
  rcContext ctx(false);
  TileScratch w;
  w.solid = rcAllocHeightfield();
  if (!w.solid || !rcCreateHeightfield(&ctx, *w.solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch)) return {};
  // Every triangle starts unwalkable; the marking below raises only those no steeper than the
  // slope limit.
  std::vector<unsigned char> areas(std::size_t(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, c.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *w.solid, c.walkableClimb)) {
    return {};
  }
  // The order matters: this pass makes low obstacles within climbing height walkable, and would
  // undo the ledge filter's marks if it ran after it.
  rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *w.solid);
  rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *w.solid);
  rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *w.solid);
  w.compact = rcAllocCompactHeightfield();
  if (!w.compact || !rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *w.solid, *w.compact)) {
    return {};
  }
  // Freed early, since several tiles may be in the making at once, and nulled so that the scratch
  // destructor does not free it again.
  rcFreeHeightField(w.solid);
  w.solid = nullptr;
  // Rows count in steps of `ch` from the tile's bottom: row 12 at ch 0.2 is 2.4 above bmin's y.
  // Carving and erosion change only the spans' areas, so the rows describe the floor without
  // obstacles.
  for (int i = 0; i < w.compact->spanCount; ++i) floorRows.push_back(int(w.compact->spans[i].y));
  // Stays true even when a later step returns no tile: the floor was measured all the same.
  job.known = true;
  // Before erosion, so the agent radius is kept clear around obstacles as around walls.
  for (const Carve& k : job.carves) {
    // The hull holds three floats per corner, so 12 floats make 4 corners.
    rcMarkConvexPolyArea(&ctx, k.hull->data(), int(k.hull->size() / 3), k.bottom, k.top, RC_NULL_AREA, *w.compact);
  }
  if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *w.compact)) return {};
  // The regions below are grown from this distance field, so it has to be built first, and after
  // erosion has settled what is walkable.
  if (!rcBuildDistanceField(&ctx, *w.compact)) return {};
  if (!rcBuildRegions(&ctx, *w.compact, c.borderSize, c.minRegionArea, c.mergeRegionArea)) return {};
  w.contours = rcAllocContourSet();
  if (!w.contours || !rcBuildContours(&ctx, *w.compact, c.maxSimplificationError, c.maxEdgeLen, *w.contours)) {
    return {};
  }
  // Nothing walkable is left, for instance because carving or erosion took it all. The job then
  // has floor rows but no tile.
  if (w.contours->nconts == 0) return {};
  w.polys = rcAllocPolyMesh();
  if (!w.polys || !rcBuildPolyMesh(&ctx, *w.contours, c.maxVertsPerPoly, *w.polys)) return {};
  w.detail = rcAllocPolyMeshDetail();
  if (!w.detail ||
      !rcBuildPolyMeshDetail(&ctx, *w.polys, *w.compact, c.detailSampleDist, c.detailSampleMaxError, *w.detail)) {
    return {};
  }
  if (w.polys->npolys == 0) return {};
  // Detour's default filter passes only polygons with some flag set.
  for (int i = 0; i < w.polys->npolys; ++i) {
    // Areas were only ever walkable or null, so each polygon ends up in Detour's area 0.
    if (w.polys->areas[i] == RC_WALKABLE_AREA) w.polys->areas[i] = 0;
    w.polys->flags[i] = 1;
  }
  dtNavMeshCreateParams params;
  // Zeroing also sets the off-mesh connection count to 0; none are supplied.
  std::memset(&params, 0, sizeof params);
  params.verts = w.polys->verts;
  params.vertCount = w.polys->nverts;
  params.polys = w.polys->polys;
  params.polyAreas = w.polys->areas;
  params.polyFlags = w.polys->flags;
  params.polyCount = w.polys->npolys;
  params.nvp = w.polys->nvp;
  params.detailMeshes = w.detail->meshes;
  params.detailVerts = w.detail->verts;
  params.detailVertsCount = w.detail->nverts;
  params.detailTris = w.detail->tris;
  params.detailTriCount = w.detail->ntris;
  params.walkableHeight = c.agentHeight;
  params.walkableRadius = c.agentRadius;
  params.walkableClimb = c.maxClimb;
  params.tileX = c.tileX;
  // Detour's tile y is the second horizontal axis, which is z here.
  params.tileY = c.tileZ;
  params.tileLayer = 0;
  // Taken from the polygon mesh and not from the config, because building the contours trimmed the
  // border: with borderSize 8 and cs 0.25, that is 2 units on each side.
  rcVcopy(params.bmin, w.polys->bmin);
  rcVcopy(params.bmax, w.polys->bmax);
  params.cs = c.cs;
  params.ch = c.ch;
  params.buildBvTree = true;
  MadeTile made;
  // Copies everything into one block, so the scratch products can go when this function returns.
  if (!dtCreateNavMeshData(&params, &made.data, &made.size)) return {};
  return made;
}

// Up to three threads kept beside the caller's for making tiles, as the machine has cores:
// started with the first mesh, they wait for the next build in between (a fence's carving is a
// few tiles, which a thread started for it would hardly help with).
class TileMakers {
 public:
  static TileMakers& shared() {
    // Built on first use and destroyed at program exit, where the destructor joins the threads.
    static TileMakers makers;
    return makers;
  }

  // task(i) for every i below count, on the caller's thread and the kept ones; returns when all
  // are done. One caller at a time (the main thread).
  void run(std::size_t count, const std::function<void(std::size_t)>& task) {
    {
      // The whole round is published under the lock, so a woken helper sees its task, count and
      // round number together. `working_` counts every helper, including those that will find no
      // index left.
      std::lock_guard lock(mutex_);
      task_ = &task;
      count_ = count;
      next_ = 0;
      working_ = threads_.size();
      ++round_;
    }
    start_.notify_all();
    take(task, count);
    std::unique_lock lock(mutex_);
    // Waits for every helper to check out, not just for the tasks to finish: a late one still
    // reads the caller's `task`, and would draw indexes from the next round's counter.
    finished_.wait(lock, [&] { return working_ == 0; });
    task_ = nullptr;
  }

 private:
  TileMakers() {
    // hardware_concurrency may return 0, hence the max: 0 or 1 gives no helpers, 2 gives one, 4 or
    // more give three. Without helpers the caller does all the work.
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), 4) - 1;
    for (std::size_t t = 0; t < helpers; ++t) threads_.emplace_back([this] { serve(); });
  }
  ~TileMakers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void take(const std::function<void(std::size_t)>& task, std::size_t count) {
    // Each index is handed out once, to whichever thread asks first. With count 3, the indexes 0,
    // 1 and 2 are run, and a thread that draws 3 or more leaves.
    for (std::size_t i; (i = next_.fetch_add(1)) < count;) task(i);
  }

  void serve() {
    // Starts at 0 like `round_`, so a thread that gets here only after the first run has begun
    // still joins that round.
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(std::size_t)>* task;
      std::size_t count;
      {
        std::unique_lock lock(mutex_);
        // Comparing rounds catches a notify sent before this thread was waiting, and ignores
        // spurious wakeups.
        start_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
        task = task_;
        count = count_;
      }
      take(*task, count);
      std::lock_guard lock(mutex_);
      // Only run() waits on this condition, so waking one thread is enough.
      if (--working_ == 0) finished_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable start_, finished_;
  std::vector<std::thread> threads_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  // Atomic because take() draws from it outside the lock; the other round fields are read and
  // written under `mutex_`.
  std::atomic<std::size_t> next_{0};
  std::size_t working_ = 0;
  std::uint64_t round_ = 0;
  bool stopping_ = false;
};

}  // namespace

void TileMesh::rebuildTiles(std::vector<TileJob>& jobs) {
  // Sized before the threads start, so each writes to its own slot and needs no lock.
  std::vector<MadeTile> made(jobs.size());
  // Recast reads only the vertices and the job: the tiles are made on several threads at once,
  // and Detour is handed them on this one, in order.
  const std::function<void(std::size_t)> make = [&](std::size_t i) {
    if (jobs[i].triangles.empty()) {
      // A tile without triangles is known to have no floor, which differs from a build that failed
      // before measuring it.
      jobs[i].floorRows.clear();
      jobs[i].known = true;
    } else {
      made[i] = makeTile(impl->vertices, jobs[i]);
    }
  };
  if (jobs.size() > 1) {
    TileMakers::shared().run(jobs.size(), make);
  } else if (!jobs.empty()) {
    make(0);
  }
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const TileConfig& c = jobs[i].config;
    // The old tile goes first, because addTile refuses an occupied place. It goes even when the
    // new build gave nothing, leaving a gap. Detour frees its data, as it was added with
    // DT_TILE_FREE_DATA.
    if (dtTileRef ref = impl->nav->getTileRefAt(c.tileX, c.tileZ, 0)) impl->nav->removeTile(ref, nullptr, nullptr);
    if (made[i].data && dtStatusFailed(impl->nav->addTile(made[i].data, made[i].size, DT_TILE_FREE_DATA, 0, nullptr))) {
      // A refused block was not taken over by the mesh, so it is freed here.
      dtFree(made[i].data);
    }
  }
}

namespace {

// The sum of `count` over the mesh's built tiles (Detour keeps empty slots for the rest).
template <class Count>
int sumOverTiles(const dtNavMesh& nav, Count count) {
  int n = 0;
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    if (tile && tile->header) n += count(*tile->header);
  }
  return n;
}

}  // namespace

int TileMesh::tileCount() const {
  return sumOverTiles(*impl->nav, [](const dtMeshHeader&) { return 1; });
}

int TileMesh::polygonCount() const {
  return sumOverTiles(*impl->nav, [](const dtMeshHeader& h) { return h.polyCount; });
}

struct Crowd::Impl {
  // Borrowed from the TileMesh, hence not freed in the destructor.
  dtNavMesh* nav = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  ~Impl() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }
  dtCrowdAgent& agent(int i) { return *crowd->getEditableAgent(i); }
};

Crowd::Crowd() : impl(std::make_unique<Impl>()) {}
Crowd::~Crowd() = default;

// `queryNodes` caps how many nodes one search may visit; a search that runs out ends with the best
// path found so far.
std::unique_ptr<Crowd> Crowd::create(const TileMesh& mesh, int queryNodes) {
  std::unique_ptr<Crowd> c(new Crowd());
  c->impl->nav = mesh.impl->nav;
  c->impl->query = dtAllocNavMeshQuery();
  if (!c->impl->query || dtStatusFailed(c->impl->query->init(c->impl->nav, queryNodes))) return nullptr;
  return c;
}

std::optional<PolyRef> Crowd::nearest(glm::vec3 p, glm::vec3 halfExtents, glm::vec3& onMesh) const {
  dtPolyRef ref = 0;
  float out[3];
  // Detour reports success with reference 0 when no polygon lies in the box, so both are tested.
  // `onMesh` is left alone when nothing is found.
  if (dtStatusFailed(impl->query->findNearestPoly(&p.x, &halfExtents.x, &impl->filter, &ref, out)) || !ref) {
    return std::nullopt;
  }
  onMesh = toGlm(out);
  return ref;
}

std::vector<PolyRef> Crowd::findPath(PolyRef start, PolyRef end, glm::vec3 from, glm::vec3 to, int maxPolys,
                                     bool& partial) const {
  std::vector<PolyRef> polys(static_cast<std::size_t>(maxPolys));
  int count = 0;
  const dtStatus status =
      impl->query->findPath(start, end, &from.x, &to.x, &impl->filter, polys.data(), &count, maxPolys);
  partial = status & DT_PARTIAL_RESULT;
  // The buffer is cut to the polygons actually written; a failed search gives an empty path.
  polys.resize(dtStatusFailed(status) ? 0 : std::size_t(count));
  return polys;
}

glm::vec3 Crowd::closestPointOnPoly(PolyRef poly, glm::vec3 point) const {
  // `point` is a copy serving as both input and output, so an invalid polygon gives the point back
  // unchanged.
  impl->query->closestPointOnPoly(poly, &point.x, &point.x, nullptr);
  return point;
}

void Crowd::straightPath(glm::vec3 from, glm::vec3 to, const std::vector<PolyRef>& polys, int maxCorners,
                         std::vector<glm::vec3>& corners) const {
  // Opened to full size for Detour to write into, then cut to the count below. `maxCorners` must
  // be at least 1 for corners[0] to exist. The start counts as a corner: an unobstructed walk
  // gives two, start and end.
  corners.resize(std::size_t(maxCorners));
  int n = 0;
  impl->query->findStraightPath(&from.x, &to.x, polys.data(), int(polys.size()), &corners[0].x, nullptr, nullptr, &n,
                                maxCorners);
  corners.resize(std::size_t(n));
}

bool Crowd::makeCrowd(int agents, float maxAgentRadius) {
  // Any earlier crowd goes with all its agents, so indexes from before this call no longer hold.
  dtFreeCrowd(impl->crowd);
  impl->crowd = dtAllocCrowd();
  if (!impl->crowd || !impl->crowd->init(agents, maxAgentRadius, impl->nav)) {
    dtFreeCrowd(impl->crowd);
    // Nulled so that hasCrowd answers false and the destructor does not free it twice.
    impl->crowd = nullptr;
    return false;
  }
  // Detour's four usual avoidance settings, from coarse to fine.
  dtObstacleAvoidanceParams p;
  // Starts from Detour's own setting 0, so the weights not set below keep their defaults.
  std::memcpy(&p, impl->crowd->getObstacleAvoidanceParams(0), sizeof p);
  // An agent's obstacleAvoidanceType picks the column. Each pass tries up to divs * rings + 1
  // velocities, depth times over: type 0 tries up to 11, type 3 up to 22 * 3 = 66.
  const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    p.velBias = 0.5f;
    p.adaptiveDivs = divs[i];
    p.adaptiveRings = rings[i];
    p.adaptiveDepth = depth[i];
    impl->crowd->setObstacleAvoidanceParams(i, &p);
  }
  return true;
}

bool Crowd::hasCrowd() const { return impl->crowd != nullptr; }

int Crowd::addAgent(glm::vec3 position, const AgentParams& params) {
  const dtCrowdAgentParams p = detourParams(params);
  // Detour snaps the agent to the nearest polygon. With none in reach it still gets an index, but
  // its state is invalid.
  return impl->crowd->addAgent(&position.x, &p);
}

// The slot is free for the next addAgent, which may return the same index.
void Crowd::removeAgent(int agent) { impl->crowd->removeAgent(agent); }

void Crowd::updateAgent(int agent, const AgentParams& params) {
  // Replaces the whole set, so callers pass every parameter and not only the changed ones.
  const dtCrowdAgentParams p = detourParams(params);
  impl->crowd->updateAgentParameters(agent, &p);
}

void Crowd::requestMoveTarget(int agent, PolyRef poly, glm::vec3 target) {
  // Only files the request; the path is searched in later updates, and agent() reports
  // targetPending until then.
  impl->crowd->requestMoveTarget(agent, poly, &target.x);
}

void Crowd::resetMoveTarget(int agent) { impl->crowd->resetMoveTarget(agent); }
void Crowd::update(float dt) { impl->crowd->update(dt, nullptr); }

AgentState Crowd::agent(int i) const {
  const dtCrowdAgent& ag = *impl->crowd->getAgent(i);
  AgentState s;
  s.position = toGlm(ag.npos);
  s.velocity = toGlm(ag.vel);
  s.targetPosition = toGlm(ag.targetPos);
  s.walking = ag.state == DT_CROWDAGENT_STATE_WALKING;
  s.invalid = ag.state == DT_CROWDAGENT_STATE_INVALID;
  s.partial = ag.partial;
  s.targetValid = ag.targetState == DT_CROWDAGENT_TARGET_VALID;
  s.targetPending = ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                    ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                    ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
  s.pathCount = ag.corridor.getPathCount();
  return s;
}

// Changes the corridor alone; the agent's own target stays until adoptCorridorTarget. The end
// slides along the mesh, so the point returned may fall short of `target`.
std::optional<glm::vec3> Crowd::moveCorridorTarget(int agent, glm::vec3 target) {
  dtPathCorridor& c = impl->agent(agent).corridor;
  if (!c.moveTargetPosition(&target.x, impl->query, &impl->filter)) return std::nullopt;
  return toGlm(c.getTarget());
}

void Crowd::adoptCorridorTarget(int agent, glm::vec3 target) {
  dtCrowdAgent& ag = impl->agent(agent);
  dtVcopy(ag.targetPos, &target.x);
  // Keeps the reference in step with the polygon the corridor really ends on, so call this after
  // moveCorridorTarget has moved that end.
  ag.targetRef = ag.corridor.getLastPoly();
}

glm::vec3 Crowd::moveCorridorStart(int agent, glm::vec3 position) {
  dtPathCorridor& c = impl->agent(agent).corridor;
  // Moves only the corridor; the agent's simulated position is set separately, by holdAgent.
  c.movePosition(&position.x, impl->query, &impl->filter);
  return toGlm(c.getPos());
}

void Crowd::restartAgent(int agent, PolyRef poly, glm::vec3 at) {
  dtCrowdAgent& ag = impl->agent(agent);
  // The corridor shrinks to this one polygon with `at` as its end. The counters and cached
  // neighbours, corners and walls below belonged to the old place and are dropped with it.
  ag.corridor.reset(poly, &at.x);
  ag.boundary.reset();
  ag.partial = false;
  ag.topologyOptTime = 0;
  ag.targetReplanTime = 0;
  ag.nneis = 0;
  ag.ncorners = 0;
  // Also revives an agent that had lost the mesh.
  ag.state = DT_CROWDAGENT_STATE_WALKING;
  dtVcopy(ag.npos, &at.x);
  stopAgent(agent);
}

void Crowd::holdAgent(int agent, glm::vec3 position) { dtVcopy(impl->agent(agent).npos, &position.x); }

void Crowd::stopAgent(int agent) {
  dtCrowdAgent& ag = impl->agent(agent);
  // Actual, avoidance-adjusted and desired velocity are all cleared; the next step would otherwise
  // start from the old motion.
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.dvel, 0, 0, 0);
  ag.desiredSpeed = 0;
}

void Crowd::corridorCorners(int agent, int maxCorners, std::vector<glm::vec3>& corners) const {
  const dtCrowdAgent& ag = *impl->crowd->getAgent(agent);
  const dtPathCorridor& c = ag.corridor;
  corners.resize(std::size_t(maxCorners));
  int n = 0;
  // An empty corridor has no polygons to walk through, so `n` stays 0 and `corners` comes back
  // empty.
  if (c.getPathCount() > 0) {
    impl->query->findStraightPath(ag.npos, c.getTarget(), c.getPath(), c.getPathCount(), &corners[0].x, nullptr,
                                  nullptr, &n, maxCorners);
  }
  corners.resize(std::size_t(n));
}

}  // namespace wb::navbackend
