// Detour's query and crowd behind NavAgent: keeping the mesh current, carving obstacles,
// moving agents in the order NavAgent.h gives, and path queries. Detour itself is behind
// NavBackend.h, the same on the desktop and in the browser.
#include "navigation/NavigationService.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "core/SceneObject.h"
#include "navigation/NavAgent.h"
#include "navigation/NavBackend.h"
#include "navigation/NavGeometry.h"
#include "navigation/NavObstacle.h"

namespace wb {
namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;
constexpr float kOnMeshSideways = 0.3f;     // a point this close to the mesh counts as on it
constexpr float kArrived = 0.05f;           // an agent this close to its path's end stands
constexpr float kObstacleMoved = 0.05f;     // a move this small does not re-carve
constexpr int kAvoidanceQuality = 2;        // of the four avoidance settings the crowd is made with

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
  // Kept between frames so that the per-frame look at the obstacles and at the agents' paths
  // allocates nothing.
  std::vector<NavObstacleBox> obstacleScratch;
  std::vector<Component*> obstacleFound;
  const World* obstaclesFoundIn = nullptr;
  std::uint64_t obstaclesFoundAt = 0;
  std::vector<glm::vec3> cornerScratch;
  std::unique_ptr<navbackend::Crowd> crowd;  // the query, and the crowd once made
  int capacity = 0;
  std::vector<Ref<NavAgent>> agents;  // in the order they were enabled
  struct Held {
    int index;
    glm::vec3 pos;
  };
  std::vector<Held> held;

  // The last few closest-point queries and their answers, while the mesh stays as it was: each
  // enemy going for the player asks for the player's place every frame.
  struct Nearest {
    const navbackend::Crowd* crowd = nullptr;  // null: not asked
    std::uint64_t meshChanges = 0;
    glm::vec3 point{0.f}, halfExtents{0.f};
    std::optional<navbackend::PolyRef> poly;
    glm::vec3 onMesh{0.f};
  };
  mutable std::array<Nearest, 4> nearestAsked;
  mutable std::size_t nearestNext = 0;

  float agentHeight() const { return mesh ? mesh->settings().agentHeight : 2.f; }
  bool hasCrowd() const { return crowd && crowd->hasCrowd(); }

  // Mesh ------------------------------------------------------------------------------------

  // `carving`: the caller syncs the obstacles straight after, so the mesh is built with them
  // in (the same tiles, each made once rather than bare and then again).
  void ensureMesh(bool carving = false) {
    if (!geometryDirty || !Engine::exists()) return;
    geometryDirty = false;
    NavGeometry geometry = collectNavGeometry(Engine::current().world());
    if (geometry.empty()) {
      if (mesh) attach(nullptr);
      return;
    }
    if (mesh && mesh->fingerprint() == geometry.fingerprint()) return;
    if (carving) gatherObstacles(obstacleScratch);
    else obstacleScratch.clear();
    attach(NavMesh::build(std::move(geometry), obstacleScratch));
  }

  void attach(std::shared_ptr<NavMesh> next) {
    crowd.reset();
    nearestAsked = {};  // a new crowd may sit where the old one did
    mesh = std::move(next);
    for (const Ref<NavAgent>& a : agents) {
      if (a) a->crowdIndex_ = -1;
    }
    carved.clear();
    obstaclesDirty = true;
    if (!mesh || !mesh->backend()) return;
    crowd = navbackend::Crowd::create(*mesh->backend(), 4096);
    if (crowd) makeCrowd(std::max(capacity, 32));
  }

  void makeCrowd(int size) {
    capacity = size;
    crowd->makeCrowd(size, 1.f);
    for (const Ref<NavAgent>& a : agents) {
      if (a) a->crowdIndex_ = -1;
    }
  }

  void gatherObstacles(std::vector<NavObstacleBox>& now) {
    now.clear();
    if (!Engine::exists()) return;
    const World& world = Engine::current().world();
    // Found again only when a look-up could answer differently; the level's other stages (and
    // the other levels) hold many more, inactive.
    if (obstaclesFoundIn != &world || obstaclesFoundAt != world.lookupVersion()) {
      obstacleFound.clear();
      world.collect(typeOf<NavObstacle>(), false, obstacleFound);
      obstaclesFoundIn = &world;
      obstaclesFoundAt = world.lookupVersion();
    }
    for (const Component* c : obstacleFound) {
      const auto& o = static_cast<const NavObstacle&>(*c);
      if (o.enabled()) o.appendBoxes(now);
    }
  }

  void syncObstacles() {
    if (!mesh) return;
    std::vector<NavObstacleBox>& now = obstacleScratch;
    gatherObstacles(now);
    bool changed = obstaclesDirty || now.size() != carved.size();
    for (std::size_t i = 0; !changed && i < now.size(); ++i) changed = !nearlySame(now[i], carved[i]);
    obstaclesDirty = false;
    if (!changed) return;
    mesh->applyObstacles(now);
    std::swap(carved, now);
  }

  // Queries ---------------------------------------------------------------------------------

  std::optional<navbackend::PolyRef> nearest(glm::vec3 p, glm::vec3 halfExtents, glm::vec3& onMesh) const {
    if (!crowd) return std::nullopt;
    const std::uint64_t changes = mesh ? mesh->changes() : 0;
    for (const Nearest& n : nearestAsked) {
      if (n.crowd == crowd.get() && n.meshChanges == changes && n.point == p && n.halfExtents == halfExtents) {
        if (n.poly) onMesh = n.onMesh;
        return n.poly;
      }
    }
    glm::vec3 at(0.f);
    const std::optional<navbackend::PolyRef> poly = crowd->nearest(p, halfExtents, at);
    nearestAsked[nearestNext++ % nearestAsked.size()] = {crowd.get(), changes, p, halfExtents, poly, at};
    if (poly) onMesh = at;
    return poly;
  }

  glm::vec3 placementExtents() const { return {2.f, agentHeight() * 2.f, 2.f}; }

  bool path(glm::vec3 from, glm::vec3 to, NavPath& out) const {
    out.clear();
    if (!crowd) return false;
    const float h = agentHeight();
    glm::vec3 start, end;
    const auto startRef = nearest(from, {1.f, h, 1.f}, start);
    if (!startRef) return false;
    auto endRef = nearest(to, {kOnMeshSideways, h * 0.5f, kOnMeshSideways}, end);
    const bool onMesh = endRef && glm::length(glm::vec2(end.x - to.x, end.z - to.z)) <= kOnMeshSideways + 1e-3f;
    if (!onMesh && !(endRef = nearest(to, placementExtents(), end))) return false;
    bool partial = false;
    const std::vector<navbackend::PolyRef> polys = crowd->findPath(*startRef, *endRef, start, end, kMaxPathPolys, partial);
    if (polys.empty()) return false;
    const bool reached = polys.back() == *endRef;
    if (!reached) end = crowd->closestPointOnPoly(polys.back(), end);
    crowd->straightPath(start, end, polys, kMaxCorners, out.corners);
    const bool complete = onMesh && reached && !partial;
    out.status = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
    return complete;
  }

  // Agents ----------------------------------------------------------------------------------

  navbackend::AgentParams paramsOf(const NavAgent& a, bool standing) const {
    navbackend::AgentParams p;
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.maxAcceleration, 0.f);
    p.maxSpeed = standing ? 0.f : std::max(a.speed, 0.f);
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.updateFlags = navbackend::kAnticipateTurns | navbackend::kOptimizeVisibility | navbackend::kOptimizeTopology |
                    navbackend::kSeparation;
    // A standing agent's top speed is nought, so every velocity the avoidance would sample is
    // nought too: it is skipped, the costliest part of the crowd's update, to the same result.
    if (!standing) p.updateFlags |= navbackend::kObstacleAvoidance;
    p.obstacleAvoidanceType = kAvoidanceQuality;
    p.separationWeight = 2.f;
    return p;
  }

  bool join(NavAgent& a) {
    if (!hasCrowd()) return false;
    glm::vec3 at;
    if (!nearest(a.object().position(), placementExtents(), at)) return false;
    int index = crowd->addAgent(at, paramsOf(a, true));
    if (index < 0) return false;
    a.crowdIndex_ = index;
    a.hasWritten_ = false;
    if (a.wantsDestination_) request(a, a.destination);
    return true;
  }

  // Sends the agent to a target, or slides the end of its path there when the target only
  // moved a little (a chased fighter), which needs no new search.
  bool request(NavAgent& a, glm::vec3 target) {
    a.destination = target;
    a.seenDestination_ = target;
    a.wantsDestination_ = true;
    if (!hasCrowd() || a.crowdIndex_ < 0) {
      a.pathSearching = true;
      a.pathActive = true;
      return mesh != nullptr;
    }
    glm::vec3 end;
    const auto ref = nearest(target, placementExtents(), end);
    if (!ref) {
      crowd->resetMoveTarget(a.crowdIndex_);
      a.wantsDestination_ = false;
      a.pathActive = a.pathSearching = false;
      return false;
    }
    const navbackend::AgentState ag = crowd->agent(a.crowdIndex_);
    if (ag.targetValid && !ag.partial && glm::distance(ag.targetPosition, end) < 0.5f) {
      const auto moved = crowd->moveCorridorTarget(a.crowdIndex_, end);
      if (moved && glm::distance(*moved, end) < 0.01f) {
        crowd->adoptCorridorTarget(a.crowdIndex_, end);
        return true;
      }
    }
    crowd->requestMoveTarget(a.crowdIndex_, *ref, end);
    a.pathSearching = true;
    a.pathActive = true;
    a.remainingDistance = glm::length(end - ag.position);
    return true;
  }

  // Puts the crowd agent at a new place: sliding along the mesh when the place is near
  // (keeping the path), starting afresh from the nearest point of the mesh otherwise.
  bool place(NavAgent& a, glm::vec3 p) {
    const navbackend::AgentState ag = crowd->agent(a.crowdIndex_);
    if (ag.walking && ag.pathCount > 0) {
      const glm::vec3 at = crowd->moveCorridorStart(a.crowdIndex_, p);
      if (glm::length(glm::vec2(at.x - p.x, at.z - p.z)) < 0.1f) {
        crowd->holdAgent(a.crowdIndex_, at);
        return true;
      }
    }
    glm::vec3 at;
    const auto ref = nearest(p, placementExtents(), at);
    if (!ref) return false;
    crowd->restartAgent(a.crowdIndex_, *ref, at);
    if (a.wantsDestination_) request(a, a.destination);
    else crowd->resetMoveTarget(a.crowdIndex_);
    return true;
  }

  float remaining(int index, glm::vec3 from) {
    crowd->corridorCorners(index, kMaxCorners, cornerScratch);
    float length = 0.f;
    for (glm::vec3 corner : cornerScratch) {
      length += glm::distance(from, corner);
      from = corner;
    }
    return length;
  }

  void advance() {
    ensureMesh(true);
    syncObstacles();
    std::erase_if(agents, [](const Ref<NavAgent>& a) { return !a; });
    if (!hasCrowd()) {
      for (const Ref<NavAgent>& a : agents) a->onMesh = false;
      return;
    }
    if (int(agents.size()) > capacity) makeCrowd(capacity * 2 > int(agents.size()) ? capacity * 2 : int(agents.size()));
    if (!hasCrowd()) return;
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
      const bool following = shovedByBody(o) || !a.updatePosition;
      const bool movedByHand = a.hasWritten_ && glm::length(p - a.written_) > 1e-3f;
      if (following || movedByHand || crowd->agent(a.crowdIndex_).invalid) place(a, p);
      a.following_ = following;
      const bool arrived = a.pathActive && !a.pathSearching && a.remainingDistance <= std::max(a.stoppingDistance, kArrived);
      const bool standing = following || a.isStopped || a.speed <= 0.f || !a.wantsDestination_ || arrived;
      crowd->updateAgent(a.crowdIndex_, paramsOf(a, standing));
      if (standing) {
        crowd->stopAgent(a.crowdIndex_);
        held.push_back({a.crowdIndex_, crowd->agent(a.crowdIndex_).position});
      }
    }

    if (dt > 0.f) crowd->update(dt);
    // Standing agents stay exactly put, even when others brush against them.
    for (const Held& h : held) {
      crowd->holdAgent(h.index, h.pos);
      crowd->stopAgent(h.index);
    }

    for (const Ref<NavAgent>& ref : agents) {
      NavAgent& a = *ref;
      if (a.crowdIndex_ < 0) continue;
      const navbackend::AgentState ag = crowd->agent(a.crowdIndex_);
      SceneObject& o = a.object();
      a.onMesh = ag.walking;
      const glm::vec3 vel = ag.velocity;
      a.velocity = a.following_ ? glm::vec3(0.f) : vel;
      if (!a.following_ && a.updatePosition) o.setPosition(ag.position);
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
      a.pathSearching = a.wantsDestination_ && ag.targetPending;
      a.pathActive = a.wantsDestination_ && (a.pathSearching || ag.targetValid);
      if (a.pathSearching) a.remainingDistance = glm::distance(ag.position, ag.targetPosition);
      else if (a.pathActive) a.remainingDistance = remaining(a.crowdIndex_, ag.position);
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
  impl_->ensureMesh(true);
  impl_->syncObstacles();
  return impl_->mesh;
}

bool NavigationService::calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) {
  impl_->ensureMesh(true);
  impl_->syncObstacles();
  return impl_->path(from, to, path);
}

bool NavigationService::pathAsItStands(glm::vec3 from, glm::vec3 to, NavPath& path) const {
  return impl_->path(from, to, path);
}

bool NavigationService::nearestPoint(glm::vec3 point, float range, glm::vec3& onMesh) {
  impl_->ensureMesh();
  return impl_->nearest(point, {range, range * 2.f, range}, onMesh).has_value();
}

void NavigationService::surfaceChanged() { impl_->geometryDirty = true; }
void NavigationService::obstacleChanged() { impl_->obstaclesDirty = true; }

void NavigationService::agentChanged(NavAgent& agent, bool enabled) {
  auto& list = impl_->agents;
  std::erase_if(list, [&](const Ref<NavAgent>& a) { return !a || a.get() == &agent; });
  if (agent.crowdIndex_ >= 0 && impl_->hasCrowd()) impl_->crowd->removeAgent(agent.crowdIndex_);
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
  if (impl_->hasCrowd() && agent.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
}

bool NavigationService::placeAgent(NavAgent& agent, glm::vec3 position) {
  impl_->ensureMesh();
  glm::vec3 at;
  if (!impl_->nearest(position, impl_->placementExtents(), at)) return false;
  agent.object().setPosition(at);
  if (impl_->hasCrowd() && agent.crowdIndex_ >= 0) impl_->place(agent, at);
  agent.written_ = agent.object().position();
  agent.hasWritten_ = true;
  return true;
}

bool NavigationService::agentPosition(const NavAgent& agent, glm::vec3& position) const {
  if (!impl_->hasCrowd() || agent.crowdIndex_ < 0) return false;
  position = impl_->crowd->agent(agent.crowdIndex_).position;
  return true;
}

}  // namespace wb
