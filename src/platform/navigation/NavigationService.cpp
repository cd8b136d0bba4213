// Detour's query and crowd behind NavAgent: keeping the mesh current, carving obstacles,
// moving agents in the order NavAgent.h gives, and path queries.
#include "navigation/NavigationService.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "core/SceneObject.h"
#include "navigation/NavAgent.h"
#include "navigation/NavGeometry.h"
#include "navigation/NavObstacle.h"

namespace wb {
namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;
constexpr float kOnMeshSideways = 0.3f;     // a point this close to the mesh counts as on it
constexpr float kArrived = 0.05f;           // an agent this close to its path's end stands
constexpr float kObstacleMoved = 0.05f;     // a move this small does not re-carve
constexpr int kAvoidanceQuality = 2;        // of the four avoidance settings made below

glm::vec3 toGlm(const float* v) { return {v[0], v[1], v[2]}; }

bool nearlySame(const NavObstacleBox& a, const NavObstacleBox& b) {
  return glm::length(a.center - b.center) < kObstacleMoved && glm::length(a.halfExtents - b.halfExtents) < 1e-3f &&
         std::abs(glm::dot(a.rotation, b.rotation)) > 1.f - 1e-5f;
}


}  // namespace

struct NavigationService::Impl {
  std::shared_ptr<NavMesh> mesh;
  bool geometryDirty = true;
  bool obstaclesDirty = true;
  std::vector<NavObstacleBox> carved;
  // Kept between frames so that the per-frame look at the obstacles allocates nothing.
  std::vector<NavObstacleBox> obstacleScratch;
  std::vector<Component*> obstacleFound;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  int capacity = 0;
  dtQueryFilter filter;
  std::vector<Ref<NavAgent>> agents;  // in the order they were enabled
  struct Held {
    int index;
    float pos[3];
  };
  std::vector<Held> held;

  ~Impl() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }

  float agentHeight() const { return mesh ? mesh->settings().agentHeight : 2.f; }

  // Mesh ------------------------------------------------------------------------------------

  void ensureMesh() {
    if (!geometryDirty || !Engine::exists()) return;
    geometryDirty = false;
    NavGeometry geometry = collectNavGeometry(Engine::current().world());
    if (geometry.empty()) {
      if (mesh) attach(nullptr);
      return;
    }
    if (mesh && mesh->fingerprint() == geometry.fingerprint()) return;
    attach(NavMesh::build(std::move(geometry)));
  }

  void attach(std::shared_ptr<NavMesh> next) {
    dtFreeCrowd(crowd);
    crowd = nullptr;
    dtFreeNavMeshQuery(query);
    query = nullptr;
    mesh = std::move(next);
    for (const Ref<NavAgent>& a : agents) {
      if (a) a->crowdIndex_ = -1;
    }
    carved.clear();
    obstaclesDirty = true;
    if (!mesh || !mesh->detour()) return;
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh->detour(), 4096))) {
      dtFreeNavMeshQuery(query);
      query = nullptr;
      return;
    }
    makeCrowd(std::max(capacity, 32));
  }

  void makeCrowd(int size) {
    dtFreeCrowd(crowd);
    crowd = dtAllocCrowd();
    capacity = size;
    if (!crowd || !crowd->init(size, 1.f, mesh->detour())) {
      dtFreeCrowd(crowd);
      crowd = nullptr;
      return;
    }
    // Detour's four usual avoidance settings, from coarse to fine.
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof p);
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
      p.velBias = 0.5f;
      p.adaptiveDivs = divs[i];
      p.adaptiveRings = rings[i];
      p.adaptiveDepth = depth[i];
      crowd->setObstacleAvoidanceParams(i, &p);
    }
    for (const Ref<NavAgent>& a : agents) {
      if (a) a->crowdIndex_ = -1;
    }
  }

  void syncObstacles() {
    if (!mesh) return;
    std::vector<NavObstacleBox>& now = obstacleScratch;
    now.clear();
    if (Engine::exists()) {
      obstacleFound.clear();
      Engine::current().world().collect(typeOf<NavObstacle>(), false, obstacleFound);
      for (const Component* c : obstacleFound) {
        const auto& o = static_cast<const NavObstacle&>(*c);
        if (o.enabled()) o.appendBoxes(now);
      }
    }
    bool changed = obstaclesDirty || now.size() != carved.size();
    for (std::size_t i = 0; !changed && i < now.size(); ++i) changed = !nearlySame(now[i], carved[i]);
    obstaclesDirty = false;
    if (!changed) return;
    mesh->applyObstacles(now);
    std::swap(carved, now);
  }

  // Queries ---------------------------------------------------------------------------------

  bool nearest(glm::vec3 p, glm::vec3 halfExtents, dtPolyRef& ref, glm::vec3& onMesh) const {
    ref = 0;
    if (!query) return false;
    float out[3];
    if (dtStatusFailed(query->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, out)) || !ref) return false;
    onMesh = toGlm(out);
    return true;
  }

  glm::vec3 placementExtents() const { return {2.f, agentHeight() * 2.f, 2.f}; }

  bool path(glm::vec3 from, glm::vec3 to, NavPath& out) {
    out.clear();
    ensureMesh();
    if (!query) return false;
    const float h = agentHeight();
    dtPolyRef startRef, endRef;
    glm::vec3 start, end;
    if (!nearest(from, {1.f, h, 1.f}, startRef, start)) return false;
    bool onMesh = nearest(to, {kOnMeshSideways, h * 0.5f, kOnMeshSideways}, endRef, end) &&
                  glm::length(glm::vec2(end.x - to.x, end.z - to.z)) <= kOnMeshSideways + 1e-3f;
    if (!onMesh && !nearest(to, placementExtents(), endRef, end)) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    dtStatus status = query->findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    const bool reached = polys[count - 1] == endRef;
    if (!reached) query->closestPointOnPoly(polys[count - 1], &end.x, &end.x, nullptr);
    float corners[kMaxCorners * 3];
    int ncorners = 0;
    query->findStraightPath(&start.x, &end.x, polys, count, corners, nullptr, nullptr, &ncorners, kMaxCorners);
    for (int i = 0; i < ncorners; ++i) out.corners.push_back(toGlm(&corners[i * 3]));
    const bool complete = onMesh && reached && !(status & DT_PARTIAL_RESULT);
    out.status = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
    return complete;
  }

  // Agents ----------------------------------------------------------------------------------

  dtCrowdAgentParams paramsOf(const NavAgent& a, bool standing) const {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof p);
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.maxAcceleration, 0.f);
    p.maxSpeed = standing ? 0.f : std::max(a.speed, 0.f);
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // A standing agent's top speed is nought, so every velocity the avoidance would sample is
    // nought too: it is skipped, the costliest part of the crowd's update, to the same result.
    if (!standing) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = kAvoidanceQuality;
    p.separationWeight = 2.f;
    return p;
  }

  bool join(NavAgent& a) {
    if (!crowd) return false;
    dtPolyRef ref;
    glm::vec3 at;
    if (!nearest(a.object().position(), placementExtents(), ref, at)) return false;
    dtCrowdAgentParams p = paramsOf(a, true);
    int index = crowd->addAgent(&at.x, &p);
    if (index < 0) return false;
    a.crowdIndex_ = index;
    a.hasWritten_ = false;
    if (a.wantsDestination_) request(a, a.destination);
    return true;
  }

  static void stand(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    ag.desiredSpeed = 0;
  }

  // Sends the agent to a target, or slides the end of its path there when the target only
  // moved a little (a chased fighter), which needs no new search.
  bool request(NavAgent& a, glm::vec3 target) {
    a.destination = target;
    a.seenDestination_ = target;
    a.wantsDestination_ = true;
    if (!crowd || a.crowdIndex_ < 0) {
      a.pathSearching = true;
      a.pathActive = true;
      return mesh != nullptr;
    }
    dtPolyRef ref;
    glm::vec3 end;
    if (!nearest(target, placementExtents(), ref, end)) {
      crowd->resetMoveTarget(a.crowdIndex_);
      a.wantsDestination_ = false;
      a.pathActive = a.pathSearching = false;
      return false;
    }
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial && dtVdist(ag->targetPos, &end.x) < 0.5f &&
        ag->corridor.moveTargetPosition(&end.x, query, &filter) && dtVdist(ag->corridor.getTarget(), &end.x) < 0.01f) {
      dtVcopy(ag->targetPos, &end.x);
      ag->targetRef = ag->corridor.getLastPoly();
      return true;
    }
    crowd->requestMoveTarget(a.crowdIndex_, ref, &end.x);
    a.pathSearching = true;
    a.pathActive = true;
    a.remainingDistance = glm::length(end - toGlm(ag->npos));
    return true;
  }

  // Puts the crowd agent at a new place: sliding along the mesh when the place is near
  // (keeping the path), starting afresh from the nearest point of the mesh otherwise.
  bool place(NavAgent& a, glm::vec3 p) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->corridor.getPathCount() > 0) {
      ag->corridor.movePosition(&p.x, query, &filter);
      const float* at = ag->corridor.getPos();
      if (glm::length(glm::vec2(at[0] - p.x, at[2] - p.z)) < 0.1f) {
        dtVcopy(ag->npos, at);
        return true;
      }
    }
    dtPolyRef ref;
    glm::vec3 at;
    if (!nearest(p, placementExtents(), ref, at)) return false;
    ag->corridor.reset(ref, &at.x);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    ag->ncorners = 0;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    dtVcopy(ag->npos, &at.x);
    stand(*ag);
    if (a.wantsDestination_) request(a, a.destination);
    else crowd->resetMoveTarget(a.crowdIndex_);
    return true;
  }

  float remaining(const dtCrowdAgent& ag) const {
    const dtPathCorridor& c = ag.corridor;
    if (c.getPathCount() == 0) return 0.f;
    float corners[kMaxCorners * 3];
    int n = 0;
    query->findStraightPath(ag.npos, c.getTarget(), c.getPath(), c.getPathCount(), corners, nullptr, nullptr, &n,
                            kMaxCorners);
    float length = 0.f;
    const float* prev = ag.npos;
    for (int i = 0; i < n; ++i) {
      length += dtVdist(prev, &corners[i * 3]);
      prev = &corners[i * 3];
    }
    return length;
  }

  void advance() {
    ensureMesh();
    syncObstacles();
    std::erase_if(agents, [](const Ref<NavAgent>& a) { return !a; });
    if (!crowd) {
      for (const Ref<NavAgent>& a : agents) a->onMesh = false;
      return;
    }
    if (int(agents.size()) > capacity) makeCrowd(capacity * 2 > int(agents.size()) ? capacity * 2 : int(agents.size()));
    if (!crowd) return;
    const float dt = Engine::exists() ? float(Engine::current().clock().deltaTime()) : 0.f;

    held.clear();
    for (const Ref<NavAgent>& ref : agents) {
      NavAgent& a = *ref;
      if (a.destination != a.seenDestination_) request(a, a.destination);
      if (a.crowdIndex_ < 0 && !join(a)) {
        a.onMesh = false;
        continue;
      }
      SceneObject& o = a.object();
      const glm::vec3 p = o.position();
      dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
      const bool following = shovedByBody(o) || !a.updatePosition;
      const bool movedByHand = a.hasWritten_ && glm::length(p - a.written_) > 1e-3f;
      if (following || movedByHand || ag->state == DT_CROWDAGENT_STATE_INVALID) place(a, p);
      a.following_ = following;
      const bool arrived = a.pathActive && !a.pathSearching && a.remainingDistance <= std::max(a.stoppingDistance, kArrived);
      const bool standing = following || a.isStopped || a.speed <= 0.f || !a.wantsDestination_ || arrived;
      dtCrowdAgentParams params = paramsOf(a, standing);
      crowd->updateAgentParameters(a.crowdIndex_, &params);
      if (standing) {
        stand(*ag);
        Held h{a.crowdIndex_, {}};
        dtVcopy(h.pos, ag->npos);
        held.push_back(h);
      }
    }

    if (dt > 0.f) crowd->update(dt, nullptr);
    // Standing agents stay exactly put, even when others brush against them.
    for (const Held& h : held) {
      dtCrowdAgent* ag = crowd->getEditableAgent(h.index);
      dtVcopy(ag->npos, h.pos);
      stand(*ag);
    }

    for (const Ref<NavAgent>& ref : agents) {
      NavAgent& a = *ref;
      if (a.crowdIndex_ < 0) continue;
      const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
      SceneObject& o = a.object();
      a.onMesh = ag->state == DT_CROWDAGENT_STATE_WALKING;
      const glm::vec3 vel = toGlm(ag->vel);
      a.velocity = a.following_ ? glm::vec3(0.f) : vel;
      if (!a.following_ && a.updatePosition) o.setPosition(toGlm(ag->npos));
      a.written_ = o.position();
      a.hasWritten_ = true;
      if (!a.following_ && a.updateRotation && dt > 0.f && glm::length(glm::vec2(vel.x, vel.z)) > 0.1f) {
        const glm::vec3 f = o.forward();
        const float have = std::atan2(f.x, f.z);
        const float want = std::atan2(vel.x, vel.z);
        const float turn = std::remainder(want - have, glm::two_pi<float>());
        const float most = glm::radians(std::max(a.turnSpeed, 0.f)) * dt;
        const float yaw = have + std::clamp(turn, -most, most);
        o.setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
      }
      const unsigned char ts = ag->targetState;
      a.pathSearching = a.wantsDestination_ && (ts == DT_CROWDAGENT_TARGET_REQUESTING ||
                                              ts == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                                              ts == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
      a.pathActive = a.wantsDestination_ && (a.pathSearching || ts == DT_CROWDAGENT_TARGET_VALID);
      if (a.pathSearching) a.remainingDistance = dtVdist(ag->npos, ag->targetPos);
      else if (a.pathActive) a.remainingDistance = remaining(*ag);
      else a.remainingDistance = 0.f;
    }
  }
};

NavigationService::NavigationService() : impl_(std::make_unique<Impl>()) {}
NavigationService::~NavigationService() = default;

NavigationService* NavigationService::current() {
  return Engine::exists() ? Engine::current().find<NavigationService>() : nullptr;
}

void NavigationService::advance() { impl_->advance(); }

void NavigationService::useMesh(std::shared_ptr<NavMesh> mesh) {
  impl_->geometryDirty = mesh == nullptr;
  if (mesh) impl_->attach(std::move(mesh));
}

void NavigationService::rebuild() {
  NavGeometry geometry = Engine::exists() ? collectNavGeometry(Engine::current().world()) : NavGeometry{};
  impl_->geometryDirty = false;
  impl_->attach(geometry.empty() ? nullptr : NavMesh::build(std::move(geometry)));
}

std::shared_ptr<NavMesh> NavigationService::mesh() {
  impl_->ensureMesh();
  impl_->syncObstacles();
  return impl_->mesh;
}

bool NavigationService::calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) {
  impl_->ensureMesh();
  impl_->syncObstacles();
  return impl_->path(from, to, path);
}

bool NavigationService::nearestPoint(glm::vec3 point, float range, glm::vec3& onMesh) {
  impl_->ensureMesh();
  dtPolyRef ref;
  return impl_->nearest(point, {range, range * 2.f, range}, ref, onMesh);
}

void NavigationService::surfaceChanged() { impl_->geometryDirty = true; }
void NavigationService::obstacleChanged() { impl_->obstaclesDirty = true; }

void NavigationService::agentChanged(NavAgent& agent, bool enabled) {
  auto& list = impl_->agents;
  std::erase_if(list, [&](const Ref<NavAgent>& a) { return !a || a.get() == &agent; });
  if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  if (enabled) list.emplace_back(agent);
}

bool NavigationService::requestDestination(NavAgent& agent, glm::vec3 target) {
  impl_->ensureMesh();
  return impl_->request(agent, target);
}

void NavigationService::resetDestination(NavAgent& agent) {
  agent.wantsDestination_ = false;
  agent.seenDestination_ = agent.destination;
  agent.pathActive = agent.pathSearching = false;
  agent.remainingDistance = 0.f;
  if (impl_->crowd && agent.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
}

bool NavigationService::placeAgent(NavAgent& agent, glm::vec3 position) {
  impl_->ensureMesh();
  dtPolyRef ref;
  glm::vec3 at;
  if (!impl_->nearest(position, impl_->placementExtents(), ref, at)) return false;
  agent.object().setPosition(at);
  if (impl_->crowd && agent.crowdIndex_ >= 0) impl_->place(agent, at);
  agent.written_ = agent.object().position();
  agent.hasWritten_ = true;
  return true;
}

bool NavigationService::agentPosition(const NavAgent& agent, glm::vec3& position) const {
  if (!impl_->crowd || agent.crowdIndex_ < 0) return false;
  position = toGlm(impl_->crowd->getAgent(agent.crowdIndex_)->npos);
  return true;
}

}  // namespace wb
