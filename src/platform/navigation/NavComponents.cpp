// The navigation components' own small parts: hand-over to the service, obstacle boxes,
// build settings and path lengths. Moving agents is NavigationService.cpp's.
#include <algorithm>

#include "core/SceneObject.h"
#include "navigation/NavAgent.h"
#include "navigation/NavObstacle.h"
#include "navigation/NavPath.h"
#include "navigation/NavSurface.h"
#include "navigation/NavigationService.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace wb {

// Links the navigation components to the current NavigationService and works out the small answers
// they can give alone. Surfaces, obstacles and agents tell the service when they are enabled or
// disabled, and agents also pass it their destination, path and placement requests. With no
// service, these calls do nothing, return false or update the agent's own fields. An obstacle
// turns its object's cached pose and its own size or colliders into boxes. The body test here asks
// the physics world and reads the RigidBody itself only when there is no such world.
bool shovedByBody(const SceneObject& o) {
  if (PhysicsWorld* physics = PhysicsWorld::current()) return physics->drivenByBody(o);
  const RigidBody* body = o.get<RigidBody>();
  return body && body->isActiveAndEnabled() && !body->kinematic;
}

const EnumTable& enumTable(NavPathStatus) {
  static const EnumTable table("NavPathStatus", {{"Complete", 0}, {"Partial", 1}, {"Invalid", 2}});
  return table;
}

float NavPath::length() const {
  float sum = 0.f;
  // Starts at the second corner, so no corners or a single one give 0. Corners (0,0,0), (3,0,0),
  // (3,0,4) give 3 + 4 = 7.
  for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::length(corners[i] - corners[i - 1]);
  return sum;
}

// NavSurface --------------------------------------------------------------------------------

NavBuildSettings NavSurface::buildSettings() const {
  NavBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.maxClimb = maxClimb;
  s.maxSlope = maxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.tileSize = tileSize;
  return s;
}

void NavSurface::onEnabled() {
  if (auto* nav = NavigationService::current()) nav->surfaceChanged();
}

void NavSurface::onDisabled() {
  if (auto* nav = NavigationService::current()) nav->surfaceChanged();
}

// NavObstacle -------------------------------------------------------------------------------

std::vector<NavObstacleBox> NavObstacle::boxes() const {
  std::vector<NavObstacleBox> out;
  appendBoxes(out);
  return out;
}

const NavObstacle::Placed& NavObstacle::placed() const {
  const SceneObject& o = object();
  // The pose is read again only when the object's pose version has moved on. The returned
  // reference is to this cache, so a later call can change what it shows.
  if (!placed_.known || placed_.version != o.poseVersion()) {
    placed_.known = true;
    placed_.version = o.poseVersion();
    placed_.rotation = o.rotation();
    placed_.position = o.position();
    placed_.scale = Collider::scaleOf(o);
  }
  return placed_;
}

void NavObstacle::appendBoxes(std::vector<NavObstacleBox>& out) const {
  const SceneObject& o = object();
  const Placed& at = placed();
  const glm::quat rotation = at.rotation;
  const glm::vec3 position = at.position;
  // A size that is not zero overrides the colliders. Size (2,1,2) at scale (3,1,1) gives half
  // extents (3,0.5,1).
  if (size != glm::vec3(0.f)) {
    const glm::vec3 scale = at.scale;
    out.push_back({position + rotation * (offset * scale), rotation, glm::abs(size) * scale * 0.5f});
    return;
  }
  // `out` may already hold other obstacles' boxes, so "nothing added" is judged against this
  // count, not against empty.
  const std::size_t first = out.size();
  const TypeInfo& collider = typeOf<Collider>();
  for (const auto& c : o.components()) {
    if (!c->type().isA(collider)) continue;
    const auto& shaped = static_cast<const Collider&>(*c);
    if (!shaped.enabled()) continue;
    ColliderShape s = shaped.shapeAt(at.scale);  // shape(), the object's scale known
    glm::vec3 half = s.halfExtents;
    if (s.kind == ColliderShape::Kind::Sphere) half = glm::vec3(s.radius);
    // A capsule becomes its bounding box: the radius across, half the height along its axis.
    if (s.kind == ColliderShape::Kind::Capsule) {
      half = glm::vec3(s.radius);
      half[s.axis] = s.height * 0.5f;
    }
    out.push_back({position + rotation * s.offset, rotation, half});
  }
  // With no size and no enabled collider the obstacle still blocks a 1 m cube, unscaled, at its
  // position.
  if (out.size() == first) out.push_back({position, rotation, glm::vec3(0.5f)});
}

void NavObstacle::onEnabled() {
  if (auto* nav = NavigationService::current()) nav->obstacleChanged();
}

void NavObstacle::onDisabled() {
  if (auto* nav = NavigationService::current()) nav->obstacleChanged();
}

// NavAgent ----------------------------------------------------------------------------------

bool NavAgent::headFor(glm::vec3 target) {
  auto* nav = NavigationService::current();
  if (!nav) {
    // Both fields are set together, so the stored target and the last seen one stay equal.
    destination = seenDestination_ = target;
    return false;
  }
  return nav->requestDestination(*this, target);
}

bool NavAgent::calculatePath(glm::vec3 target, NavPath& path) const {
  path.clear();
  auto* nav = NavigationService::current();
  if (!nav) return false;
  // The object's position is the starting value; the result of the agentPosition call is not
  // checked, so `from` must be valid before it.
  glm::vec3 from = object().position();
  nav->agentPosition(*this, from);
  return nav->calculatePath(from, target, path);
}

void NavAgent::resetPath() {
  if (auto* nav = NavigationService::current()) {
    nav->resetDestination(*this);
  } else {
    wantsDestination_ = pathActive = pathSearching = false;
    // The destination itself is kept; only the wish to go there and the path state are dropped.
    seenDestination_ = destination;
    remainingDistance = 0.f;
  }
}

bool NavAgent::placeAt(glm::vec3 position) {
  auto* nav = NavigationService::current();
  return nav && nav->placeAgent(*this, position);
}

void NavAgent::onEnabled() {
  if (auto* nav = NavigationService::current()) nav->agentChanged(*this, true);
}

void NavAgent::onDisabled() {
  // Cleared before the service is looked up, so a disabled agent reports no speed even without
  // one.
  velocity = glm::vec3(0.f);
  if (auto* nav = NavigationService::current()) nav->agentChanged(*this, false);
}

}  // namespace wb
