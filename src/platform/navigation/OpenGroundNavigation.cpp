// Navigation for a build without Recast and Detour (-DWB_DETOUR=OFF). The ground counts as
// open: a mesh has no tiles, paths are straight lines, and agents walk straight at their speed,
// with no avoidance and no obstacles carved. Agents stand on the walkable surface under them, as
// Detour's do on its polygons: a fighter is a kinematic body that nothing else brings down after
// a shove has thrown it up.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/SceneObject.h"
#include "navigation/NavAgent.h"
#include "navigation/NavGeometry.h"
#include "navigation/NavMesh.h"
#include "navigation/NavigationService.h"

namespace wb {
namespace {

// Answers navigation queries and walks agents from one list of walkable triangles, filled once
// when a mesh is built and searched for a height whenever a point is put down. The service holds
// the current mesh, a dirty flag and the enabled agents; ensureMesh collects the world again only
// while the flag is set. Each advance refreshes the mesh, drops dead agents and moves the rest in
// turn. An agent's destination field is also an input: advance compares it with the last one seen
// and turns a difference into a request.
constexpr float kArrived = 0.05f;  // an agent this close to its path's end stands


// Height is left out, so an agent directly below or above its target counts as having arrived.
float sideways(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

struct NavMesh::Impl {
  NavGeometry geometry;
  std::uint64_t fingerprint = 0;
  std::vector<std::array<glm::vec3, 3>> walkable;  // triangles no steeper than the agents climb

  // Appends without clearing the list, so it runs once per mesh, after the geometry is in place.
  void findWalkable() {
    // The least upright share a triangle's normal may have: a maxSlope of 45 degrees gives about
    // 0.707, 0 admits only level triangles, and 90 gives about 0 and admits walls too.
    const float flattest = std::cos(glm::radians(std::clamp(geometry.settings.maxSlope, 0.f, 90.f)));
    const auto& v = geometry.vertices;
    for (std::size_t t = 0; t + 2 < geometry.triangles.size(); t += 3) {
      const glm::vec3 a = v[geometry.triangles[t]], b = v[geometry.triangles[t + 1]], c = v[geometry.triangles[t + 2]];
      const glm::vec3 n = glm::cross(b - a, c - a);
      const float size = glm::length(n);
      // The length is twice the triangle's area, so slivers are dropped before the division.
      // Taking the absolute y makes the winding order irrelevant.
      if (size > 1e-9f && std::abs(n.y) / size >= flattest - 1e-6f) walkable.push_back({a, b, c});
    }
  }

  // The highest walkable surface under `p` that an agent there could step onto, if any.
  std::optional<float> groundUnder(glm::vec3 p) const {
    std::optional<float> best;
    // With p.y at 1 and a climb of 0.4, a surface at 1.3 is a step up, while one at 2 is overhead
    // and ignored. There is no lower limit: a point high in the air finds the ground far below.
    const float reach = p.y + std::max(geometry.settings.maxClimb, 0.f);
    for (const auto& [a, b, c] : walkable) {
      // Barycentric weights of p in the triangle seen from above.
      const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
      // Twice the area seen from above. A vertical triangle has none, and dividing by it would
      // give meaningless weights.
      if (std::abs(d) < 1e-12f) continue;
      const float u = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / d;
      const float w = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / d;
      // The slack keeps a point on an edge shared by two triangles from falling between them
      // through rounding.
      if (u < -1e-5f || w < -1e-5f || u + w > 1.f + 1e-5f) continue;
      const float y = u * a.y + w * b.y + (1.f - u - w) * c.y;
      if (y <= reach && (!best || y > *best)) best = y;
    }
    return best;
  }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

std::shared_ptr<NavMesh> NavMesh::build(NavGeometry geometry, const std::vector<NavObstacleBox>&) {
  std::shared_ptr<NavMesh> mesh(new NavMesh());
  // Read before the geometry is moved away on the next line.
  mesh->impl_->fingerprint = geometry.fingerprint();
  mesh->impl_->geometry = std::move(geometry);
  mesh->impl_->findWalkable();
  return mesh;
}

const NavBuildSettings& NavMesh::settings() const { return impl_->geometry.settings; }
std::uint64_t NavMesh::fingerprint() const { return impl_->fingerprint; }
int NavMesh::tileCount() const { return 0; }
int NavMesh::polygonCount() const { return 0; }
int NavMesh::applyObstacles(const std::vector<NavObstacleBox>&) { return 0; }
navbackend::TileMesh* NavMesh::backend() const { return nullptr; }

struct NavigationService::Impl {
  std::shared_ptr<NavMesh> mesh;
  bool geometryDirty = true;
  std::vector<Ref<NavAgent>> agents;  // in the order they were enabled

  void ensureMesh() {
    // Without an engine the flag stays set, so the world is collected on a later call.
    if (!geometryDirty || !Engine::exists()) return;
    geometryDirty = false;
    NavGeometry geometry = collectNavGeometry(Engine::current().world());
    // Empty geometry drops the mesh, which makes ground() false. An equal fingerprint keeps the
    // same mesh object, so pointers handed out earlier still match it.
    if (geometry.empty()) mesh = nullptr;
    else if (!mesh || mesh->fingerprint() != geometry.fingerprint()) mesh = NavMesh::build(std::move(geometry));
  }

  // With a NavSurface in the scene, every point is on the ground.
  bool ground() const { return mesh != nullptr; }

  // `p` put down on the surface under it; unchanged where there is none.
  glm::vec3 onGround(glm::vec3 p) const {
    if (mesh) {
      if (auto y = mesh->impl_->groundUnder(p)) p.y = *y;
    }
    return p;
  }

  void request(NavAgent& a, glm::vec3 target) {
    a.destination = target;
    // Marked as seen at once, or the next advance would take it for a new destination and request
    // it again.
    a.seenDestination_ = target;
    a.wantsDestination_ = true;
    a.pathActive = ground();
    a.pathSearching = false;
    a.remainingDistance = sideways(a.object().position(), target);
  }

  void advance() {
    ensureMesh();
    std::erase_if(agents, [](const Ref<NavAgent>& a) { return !a; });
    const float dt = Engine::exists() ? float(Engine::current().clock().deltaTime()) : 0.f;
    for (const Ref<NavAgent>& ref : agents) {
      NavAgent& a = *ref;
      a.onMesh = ground();
      if (!a.onMesh) continue;
      if (a.destination != a.seenDestination_) request(a, a.destination);
      SceneObject& o = a.object();
      const glm::vec3 p = o.position();
      // Something else moves the object: the agent is neither put down nor walked, but its
      // distance and flags are still updated.
      const bool following = shovedByBody(o) || !a.updatePosition;
      a.following_ = following;
      a.remainingDistance = a.wantsDestination_ ? sideways(p, a.destination) : 0.f;
      const bool arrived = a.remainingDistance <= std::max(a.stoppingDistance, kArrived);
      const bool standing = following || a.isStopped || a.speed <= 0.f || !a.wantsDestination_ || arrived;
      a.velocity = glm::vec3(0.f);
      // Standing agents are put down as well, not only walking ones.
      if (!following) o.setPosition(onGround(p));
      if (!standing && dt > 0.f) {
        glm::vec3 to = a.destination - p;
        to.y = 0.f;
        // Never past the target: at speed 4 and a dt of 0.1 the step is 0.4, but with 0.2 left it
        // is 0.2. The length is above kArrived here, so normalize has a direction to work with.
        const float step = std::min(a.speed * dt, glm::length(to));
        const glm::vec3 dir = glm::normalize(to);
        a.velocity = dir * a.speed;
        o.setPosition(onGround(o.position() + dir * step));
        if (a.updateRotation) {
          const glm::vec3 f = o.forward();
          const float have = std::atan2(f.x, f.z);
          const float want = std::atan2(dir.x, dir.z);
          // Brings the difference into half a turn either way, for the shorter way round: from 170
          // to -170 degrees it is 20, not -340.
          const float turn = std::remainder(want - have, glm::two_pi<float>());
          const float most = glm::radians(std::max(a.turnSpeed, 0.f)) * dt;
          o.setRotation(glm::angleAxis(have + std::clamp(turn, -most, most), glm::vec3(0, 1, 0)));
        }
        a.remainingDistance = sideways(o.position(), a.destination);
      }
      a.written_ = o.position();
      a.hasWritten_ = true;
      a.pathActive = a.wantsDestination_;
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
  // A given mesh stays until the surface changes or rebuild is called; null keeps the present mesh
  // but has the world collected at the next ensureMesh.
  impl_->geometryDirty = mesh == nullptr;
  if (mesh) impl_->mesh = std::move(mesh);
}

void NavigationService::rebuild() {
  impl_->geometryDirty = true;
  impl_->ensureMesh();
}

std::shared_ptr<NavMesh> NavigationService::mesh() {
  impl_->ensureMesh();
  return impl_->mesh;
}

bool NavigationService::calculatePath(glm::vec3 from, glm::vec3 to, NavPath& path) {
  impl_->ensureMesh();
  // Cleared before the check, so a failed call leaves no old corners behind.
  path.clear();
  if (!impl_->ground()) return false;
  path.status = NavPathStatus::Complete;
  path.corners = {impl_->onGround(from), impl_->onGround(to)};
  return true;
}

bool NavigationService::nearestPoint(glm::vec3 point, float, glm::vec3& onMesh) {
  impl_->ensureMesh();
  if (!impl_->ground()) return false;
  onMesh = impl_->onGround(point);
  return true;
}

void NavigationService::surfaceChanged() { impl_->geometryDirty = true; }
void NavigationService::obstacleChanged() {}

void NavigationService::agentChanged(NavAgent& agent, bool enabled) {
  auto& list = impl_->agents;
  // Removed first even when enabling, so an agent is listed once and goes to the end when enabled
  // again.
  std::erase_if(list, [&](const Ref<NavAgent>& a) { return !a || a.get() == &agent; });
  if (enabled) list.emplace_back(agent);
}

bool NavigationService::requestDestination(NavAgent& agent, glm::vec3 target) {
  impl_->ensureMesh();
  // Recorded even without a mesh, though the call then returns false: the agent sets off once
  // there is one.
  impl_->request(agent, target);
  return impl_->ground();
}

void NavigationService::resetDestination(NavAgent& agent) {
  agent.wantsDestination_ = false;
  // The destination field keeps its value; marking it as seen stops advance from requesting it
  // again.
  agent.seenDestination_ = agent.destination;
  agent.pathActive = agent.pathSearching = false;
  agent.remainingDistance = 0.f;
}

bool NavigationService::placeAgent(NavAgent& agent, glm::vec3 position) {
  impl_->ensureMesh();
  if (!impl_->ground()) return false;
  agent.object().setPosition(impl_->onGround(position));
  agent.written_ = agent.object().position();
  agent.hasWritten_ = true;
  return true;
}

bool NavigationService::agentPosition(const NavAgent& agent, glm::vec3& position) const {
  if (!impl_->ground()) return false;
  position = agent.object().position();
  return true;
}

}  // namespace wb
