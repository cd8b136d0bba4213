// Nav mesh input: collider shapes as triangles, the fingerprint of an input, and the walk over
// live objects or a parsed scene that picks the walkable static geometry. No Recast here.
#include "navigation/NavGeometry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/Definition.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "navigation/NavObstacle.h"
#include "navigation/NavSurface.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"

namespace wb {

// Gathers walkable static geometry as world-space triangles, with the settings to build from. Two
// walks feed it, one over live objects and one over a parsed scene, and both apply the same rules:
// inactive objects, moving bodies and obstacles are left out together with everything below them.
// Each accepted collider goes through addShape, which makes a box or a prism and hands its faces
// to addTriangle, where the winding is set. The fingerprint then reduces settings and triangles to
// one number, so the two walks must produce equal values in equal order for their results to
// match.
void NavGeometry::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside) {
  // Recast takes a triangle as walkable by its winding: make every face point outwards.
  glm::vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, (a + b + c) / 3.f - inside) < 0.f) std::swap(b, c);
  auto base = std::uint32_t(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void NavGeometry::addBox(glm::vec3 center, glm::quat rotation, glm::vec3 halfExtents) {
  glm::vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs: corner 5 (binary 101) is +x, -y, +z.
    glm::vec3 sign((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
    corner[i] = center + rotation * (sign * halfExtents);
  }
  // Faces as corner numbers (bit 0: +x, bit 1: +y, bit 2: +z).
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  // Each face lists its corners around its edge, so the cut from the first to the third gives two
  // triangles that cover it. The listed direction does not matter, as addTriangle turns each one
  // outwards from the center. A box adds 12 triangles and 36 vertices, none shared.
  for (const auto& f : faces) {
    addTriangle(corner[f[0]], corner[f[1]], corner[f[2]], center);
    addTriangle(corner[f[0]], corner[f[2]], corner[f[3]], center);
  }
}

void NavGeometry::addShape(const ColliderShape& shape, glm::vec3 position, glm::quat rotation) {
  const glm::vec3 center = position + rotation * shape.offset;
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      addBox(center, rotation, shape.halfExtents);
      return;
    case ColliderShape::Kind::Sphere:
    case ColliderShape::Kind::Capsule: {
      const bool upright = shape.kind == ColliderShape::Kind::Sphere || shape.axis == 1;
      const float half = shape.kind == ColliderShape::Kind::Sphere ? shape.radius : shape.height * 0.5f;
      // A capsule lying along x with radius 0.5 and height 2 becomes a box with half extents (1,
      // 0.5, 0.5).
      if (!upright) {
        glm::vec3 extents(shape.radius);
        extents[shape.axis] = half;
        addBox(center, rotation, extents);
        return;
      }
      // Eight sides around the round shape, so the prism holds all of it.
      constexpr int sides = 8;
      // Dividing by the cosine of half a side's angle makes the flat sides touch the circle
      // instead of cutting into it: radius 0.5 puts the corners at about 0.541.
      const float r = shape.radius / std::cos(glm::pi<float>() / sides);
      glm::vec3 ring[2][sides];
      for (int i = 0; i < sides; ++i) {
        float a = glm::two_pi<float>() * float(i) / sides;
        for (int k = 0; k < 2; ++k) {
          ring[k][i] = center + rotation * glm::vec3(r * std::cos(a), k ? half : -half, r * std::sin(a));
        }
      }
      for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % sides;
        addTriangle(ring[0][i], ring[0][j], ring[1][j], center);
        addTriangle(ring[0][i], ring[1][j], ring[1][i], center);
        // The caps are fans from corner 0. The two sides that touch corner 0 are skipped, since
        // their triangles would have no area; six per cap remain.
        if (i > 0 && j > 0) {
          addTriangle(ring[0][0], ring[0][i], ring[0][j], center);
          addTriangle(ring[1][0], ring[1][i], ring[1][j], center);
        }
      }
      return;
    }
  }
}

std::uint64_t NavGeometry::fingerprint() const {
  std::uint64_t h = 1469598103934665603ull;
  // Folds in all eight bytes of a value, lowest first. The result depends on order, so the same
  // triangles listed in another order give another fingerprint.
  auto mix = [&](std::int64_t x) {
    for (int i = 0; i < 8; ++i) {
      h ^= std::uint64_t(x >> (i * 8)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  // Rounding to thousandths hides tiny float differences between the live and the parsed
  // transforms: 1.0004 and 1.0 both become 1000. Settings go through it too, so a cell size of 0.2
  // counts as 200.
  auto mm = [](float f) { return std::int64_t(std::llround(double(f) * 1000.0)); };
  for (float f : {settings.agentRadius, settings.agentHeight, settings.maxClimb, settings.maxSlope,
                  settings.cellSize, settings.cellHeight}) {
    mix(mm(f));
  }
  mix(settings.tileSize);
  for (glm::vec3 v : vertices) {
    mix(mm(v.x));
    mix(mm(v.y));
    mix(mm(v.z));
  }
  for (std::uint32_t i : triangles) mix(i);
  return h;
}

namespace {

NavBuildSettings settingsOf(const NavSurface& s) { return s.buildSettings(); }

// Live objects --------------------------------------------------------------------------------

void collectObject(const SceneObject& o, NavGeometry& out) {
  // Returning here, and for the two cases below, also drops the children, because they are visited
  // only at the end.
  if (!o.activeInHierarchy()) return;
  if (auto* obstacle = o.get<NavObstacle>(); obstacle && obstacle->enabled()) return;
  if (auto* body = o.get<RigidBody>(); body && body->enabled()) return;
  for (const auto& c : o.components()) {
    auto* collider = dynamic_cast<const Collider*>(c.get());
    if (!collider || !collider->enabled() || collider->trigger) continue;
    out.addShape(collider->shape(), o.position(), o.rotation());
  }
  for (const SceneObject* child : o.children()) collectObject(*child, out);
}

// Parsed scenes -------------------------------------------------------------------------------

const Value* fieldValue(const ComponentDefinition& c, std::string_view name) {
  for (const auto& f : c.fields) {
    if (f.info && f.info->name == name) return &f.value;
  }
  return nullptr;
}

// Leaves `out` untouched when the field is absent or of another kind, so callers must set the
// default first.
template <class T>
void read(const ComponentDefinition& c, std::string_view name, T& out) {
  const Value* v = fieldValue(c, name);
  if (!v) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (auto b = v->as<bool>()) out = *b;
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    if (auto x = v->as<glm::vec3>()) out = *x;
  } else {
    double d;
    // A bool is refused as a number. Whole-number fields drop the fraction: 32.9 becomes 32.
    if (!v->as<bool>() && v->toNumber(d)) out = T(d);
  }
}

// Returns the first enabled match, derived types included. A disabled component counts as absent,
// as it does in the live walk.
const ComponentDefinition* findComponent(const ObjectDefinition& o, const TypeInfo& type) {
  for (const auto& c : o.components) {
    if (c.type && c.type->isA(type) && c.enabled) return &c;
  }
  return nullptr;
}

// Read field by field: no component may be made off the main thread.
NavBuildSettings settingsOf(const ComponentDefinition& c) {
  NavBuildSettings s;
  read(c, "agentRadius", s.agentRadius);
  read(c, "agentHeight", s.agentHeight);
  read(c, "maxClimb", s.maxClimb);
  read(c, "maxSlope", s.maxSlope);
  read(c, "cellSize", s.cellSize);
  read(c, "cellHeight", s.cellHeight);
  read(c, "tileSize", s.tileSize);
  return s;
}

// The same shape a live collider of this definition would report.
bool shapeOf(const ComponentDefinition& c, glm::vec3 scale, ColliderShape& out) {
  bool trigger = false;
  glm::vec3 offset(0.f);
  read(c, "trigger", trigger);
  read(c, "offset", offset);
  // False means the collider adds no geometry: a trigger here, or a collider type not handled
  // below. `out` is then not to be used.
  if (trigger) return false;
  out.offset = offset * scale;
  if (c.type->isA(typeOf<BoxCollider>())) {
    glm::vec3 size(1.f);
    read(c, "size", size);
    out.kind = ColliderShape::Kind::Box;
    out.halfExtents = glm::abs(size) * scale * 0.5f;
    return true;
  }
  if (c.type->isA(typeOf<SphereCollider>())) {
    float radius = 0.5f;
    read(c, "radius", radius);
    out.kind = ColliderShape::Kind::Sphere;
    // A sphere stays round under uneven scale by taking the largest one: radius 0.5 at scale
    // (1,3,2) gives 1.5.
    out.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
    return true;
  }
  if (c.type->isA(typeOf<CapsuleCollider>())) {
    float radius = 0.5f, height = 2.f;
    int axis = 1;
    read(c, "radius", radius);
    read(c, "height", height);
    read(c, "axis", axis);
    out.kind = ColliderShape::Kind::Capsule;
    // Clamped before use, because the axis indexes the scale vector below.
    out.axis = std::clamp(axis, 0, 2);
    float across = 0.f;
    for (int i = 0; i < 3; ++i) {
      if (i != out.axis) across = std::max(across, scale[i]);
    }
    out.radius = std::abs(radius) * across;
    // The height covers both round ends, so it is never less than twice the radius. Radius 0.5 and
    // height 2 upright at scale (2,3,1) give radius 1 and height 6; at scale (2,0.5,1) the height
    // would be 1 and is raised to 2.
    out.height = std::max(std::abs(height) * scale[out.axis], 2.f * out.radius);
    return true;
  }
  return false;
}

struct DefinitionWalk {
  NavGeometry& out;
  bool found = false;

  // `under`: inside a NavSurface's subtree. Transforms compose as SceneObject composes them.
  void visit(const ObjectDefinition& o, const glm::mat4& parentMatrix, const glm::quat& parentRotation, bool under) {
    if (!o.active) return;
    const glm::mat4 matrix = parentMatrix * glm::translate(glm::mat4(1.f), o.position) *
                             glm::mat4_cast(glm::normalize(o.rotation)) * glm::scale(glm::mat4(1.f), o.scale);
    // Rotation is carried beside the matrix because uneven parent scale can shear the matrix, and
    // a rotation could not then be read back from it cleanly.
    const glm::quat rotation = glm::normalize(parentRotation * glm::normalize(o.rotation));
    // Tested before the surface, so a NavSurface on a moving body or an obstacle gives neither
    // settings nor floor.
    if (findComponent(o, typeOf<NavObstacle>()) || findComponent(o, typeOf<RigidBody>())) return;
    if (const ComponentDefinition* surface = findComponent(o, typeOf<NavSurface>())) {
      // Parents come before children and siblings go in order, so the first surface met sets the
      // settings and later ones leave them alone.
      if (!found) out.settings = settingsOf(*surface);
      found = true;
      // `under` is passed by value: it reaches this object's children but not its siblings.
      under = true;
    }
    if (under) {
      const glm::vec3 position(matrix[3]);
      // World scale is the length of each matrix column, so a parent at 2 and a child at 3 give 6.
      // Lengths carry no sign, so mirroring does not show in the scale.
      const glm::vec3 scale(glm::length(glm::vec3(matrix[0])), glm::length(glm::vec3(matrix[1])),
                            glm::length(glm::vec3(matrix[2])));
      for (const auto& c : o.components) {
        ColliderShape shape;
        if (c.type && c.enabled && c.type->isA(typeOf<Collider>()) && shapeOf(c, scale, shape)) {
          out.addShape(shape, position, rotation);
        }
      }
    }
    for (const auto& child : o.children) visit(child, matrix, rotation, under);
  }
};

}  // namespace

NavGeometry collectNavGeometry(const World& world) {
  NavGeometry out;
  bool first = true;
  std::vector<const SceneObject*> done;
  for (const NavSurface* surface : world.findAll<NavSurface>()) {
    if (!surface->enabled()) continue;
    const SceneObject& root = surface->object();
    // A surface inside another surface's subtree adds nothing new.
    bool inside = std::any_of(done.begin(), done.end(), [&](const SceneObject* d) { return root.isDescendantOf(*d); });
    // Taken before the nesting test, so the first enabled surface decides the settings.
    if (first) out.settings = settingsOf(*surface);
    first = false;
    if (inside) continue;
    // The reverse case: this surface lies above roots already kept. They are dropped, since
    // walking both would add their colliders twice.
    std::erase_if(done, [&](const SceneObject* d) { return d->isDescendantOf(root); });
    done.push_back(&root);
  }
  // Roots in creation order, so the same scene always gives the same triangles.
  std::sort(done.begin(), done.end(), [](const SceneObject* a, const SceneObject* b) { return a->serial() < b->serial(); });
  for (const SceneObject* root : done) collectObject(*root, out);
  return out;
}

NavGeometry collectNavGeometry(const SceneDefinition& scene) {
  NavGeometry out;
  DefinitionWalk walk{out};
  // Roots start outside any surface, so colliders count only at or below one. With no surface the
  // result is empty and keeps the default settings.
  for (const ObjectDefinition& o : scene.objects) walk.visit(o, glm::mat4(1.f), glm::quat(1.f, 0.f, 0.f, 0.f), false);
  return out;
}

}  // namespace wb
