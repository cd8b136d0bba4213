// The scene walk: objects in creation order, each by its look. Bursts take their scatter from a
// hash of the object's handle rather than the engine's random source, so drawing never changes
// what a seeded game does next.
#include "render/SceneDraw.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/SkinnedModel.h"
#include "core/World.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "render/SceneLooks.h"

namespace wb {

// The first call for an object fixes its start time and lifetime. Later calls find the entry
// through try_emplace and ignore both arguments, so a burst keeps its clock. Every call stamps the
// current frame, which keeps the entry from being forgotten.
SceneMemory::Seen& SceneMemory::of(HandleId object, double now, float lifetime) {
  auto [it, added] = seen_.try_emplace(object);
  if (added) {
    it->second.firstSeen = now;
    // A lifetime of zero or less becomes 1, because addBurst divides by it.
    it->second.lifetime = lifetime > 0.f ? lifetime : 1.f;
  }
  it->second.lastFrame = frame;
  return it->second;
}

// Walks up the parents, so naming one object in leftOut also drops everything below it.
bool SceneMemory::leavesOut(const SceneObject& o) const {
  if (leftOut.empty()) return false;
  for (const SceneObject* at = &o; at; at = at->parent()) {
    if (std::find(leftOut.begin(), leftOut.end(), at->handle()) != leftOut.end()) return true;
  }
  return false;
}

// The comparison is strict. gatherScene passes frame - 2, so an entry last used in frame 10
// survives frame 12 and goes at the end of frame 13. An object that returns after that starts its
// burst afresh.
void SceneMemory::forgetBefore(std::int64_t oldest) {
  std::erase_if(seen_, [&](const auto& entry) { return entry.second.lastFrame < oldest; });
}

namespace {

constexpr float pi = 3.14159265f;

// Position and rotation only. The object's scale is left out, unlike in addPrimitive, which starts
// from worldMatrix().
glm::mat4 placement(const SceneObject& o) {
  return glm::translate(glm::mat4(1.f), o.position()) * glm::mat4_cast(o.rotation());
}

float largest(glm::vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// The lengths of the matrix's first three columns are the scales along each axis. Lengths have no
// sign, so a mirrored object gives positive values.
glm::vec3 worldScale(const SceneObject& o) {
  const glm::mat4 m = o.worldMatrix();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// A capsule of diameter `d` and end-to-end height `h` along the frame's y.
void addCapsule(DrawList& out, const glm::mat4& m, float d, float h, glm::vec4 colour, bool lit) {
  // The length between the two cap centres. With d = 1 and h = 2 the body is 1, the caps sit at
  // -0.5 and 0.5, and the ends reach -1 and 1. When h is below d the body is 0 and both caps meet
  // in a single ball.
  const float body = std::max(0.f, h - d);
  out.add({MeshKind::Cylinder, glm::scale(m, glm::vec3(d, body, d)), colour, lit});
  for (float end : {-0.5f, 0.5f}) {
    out.add({MeshKind::Sphere, glm::scale(glm::translate(m, {0, end * body, 0}), glm::vec3(d)), colour, lit});
  }
}

void addColliders(const SceneObject& o, const Look& look, DrawList& out) {
  const glm::vec4 colour(look.colour, look.alpha);
  const glm::mat4 at = placement(o);
  for (const auto& c : o.components()) {
    const auto* col = dynamic_cast<const Collider*>(c.get());
    if (!col || !col->enabled()) continue;
    if (col->trigger && !look.showTriggers) continue;
    const ColliderShape s = col->shape();
    // The offset is applied after the rotation, so it turns with the object.
    const glm::mat4 m = glm::translate(at, s.offset);
    switch (s.kind) {
      case ColliderShape::Kind::Box:
        out.add({MeshKind::Box, glm::scale(m, s.halfExtents * 2.f), colour, look.lit});
        break;
      case ColliderShape::Kind::Sphere:
        out.add({MeshKind::Sphere, glm::scale(m, glm::vec3(s.radius * 2.f)), colour, look.lit});
        break;
      case ColliderShape::Kind::Capsule: {
        glm::mat4 along = m;
        // addCapsule builds along y, so the frame is turned first: -90 degrees about z carries y
        // onto x, and 90 degrees about x carries y onto z. Any other axis value keeps y.
        if (s.axis == 0) along = glm::rotate(m, -pi / 2, glm::vec3(0, 0, 1));
        if (s.axis == 2) along = glm::rotate(m, pi / 2, glm::vec3(1, 0, 0));
        addCapsule(out, along, s.radius * 2.f, s.height, colour, look.lit);
        break;
      }
    }
  }
}

void addPrimitive(const SceneObject& o, const Look& look, DrawList& out) {
  const glm::vec4 colour(look.colour, look.alpha);
  // The look's offset is scaled and rotated along with the object, as it is applied inside the
  // world matrix.
  const glm::mat4 m = glm::translate(o.worldMatrix(), look.offset);
  switch (look.primitive) {
    case Primitive::Box: out.add({MeshKind::Box, glm::scale(m, look.size), colour, look.lit}); break;
    // Round shapes take their diameter from size.x alone; cylinders and capsules take their height
    // from size.y.
    case Primitive::Sphere: out.add({MeshKind::Sphere, glm::scale(m, glm::vec3(look.size.x)), colour, look.lit}); break;
    case Primitive::Cylinder:
      out.add({MeshKind::Cylinder, glm::scale(m, {look.size.x, look.size.y, look.size.x}), colour, look.lit});
      break;
    case Primitive::Plane:
      out.add({MeshKind::Plane, glm::scale(m, {look.size.x, 1.f, look.size.z}), colour, look.lit});
      break;
    case Primitive::Capsule: addCapsule(out, m, look.size.x, look.size.y, colour, look.lit); break;
    default: break;
  }
  if (look.shadow) {
    const glm::vec3 p = o.position();
    // The disc lies level at the object's own height, whatever its rotation, and is sized from the
    // look, not the world scale. The 0.01 lift keeps it from flickering against a floor at that
    // same height.
    out.add({MeshKind::Disc, glm::scale(glm::translate(glm::mat4(1.f), {p.x, p.y + 0.01f, p.z}), glm::vec3(largest(look.size) * 1.2f)),
             {0.f, 0.f, 0.f, 0.35f}, false});
  }
}

// The first "lifetime" number among the object's components (an effect's timed removal).
float lifetimeOf(const SceneObject& o) {
  for (const auto& c : o.components()) {
    const FieldInfo* f = c->type().field("lifetime");
    if (!f || f->type.kind != FieldKind::Float) continue;
    const Value value = f->get(fieldTarget(*c));
    // A value of zero or less doesn't end the search; a later component may still supply one.
    if (auto v = value.as<double>(); v && *v > 0) return float(*v);
  }
  return 1.f;
}

struct Scatter {
  std::uint32_t state;
  float next() {
    // Unsigned arithmetic wraps at 32 bits, so the same seed gives the same sequence on every
    // platform.
    state = state * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones in this kind of generator. The 24 left fit a
    // float exactly, so the result is at least 0 and below 1.
    return float(state >> 8) / float(1u << 24);
  }
  glm::vec3 direction(float upwards) {
    const float a = next() * 2 * pi;
    // With upwards = 0 an even spread of y gives an even spread over the sphere. With 0.3 the
    // range is -0.7 to 1.3, and what exceeds 1 is clamped to straight up.
    const float y = std::clamp(next() * 2.f - 1.f + upwards, -1.f, 1.f);
    const float r = std::sqrt(std::max(0.f, 1.f - y * y));
    return {r * std::cos(a), y, r * std::sin(a)};
  }
};

// Keeps no particles between frames: each frame reseeds the same scatter and works out every
// position from the age u. The number and order of rnd calls must therefore not depend on u, or
// particles would jump from frame to frame.
void addBurst(const SceneObject& o, const Look& look, double time, SceneMemory& memory, DrawList& out) {
  const float life = look.lifetime > 0.f ? look.lifetime : lifetimeOf(o);
  const SceneMemory::Seen& seen = memory.of(o.handle(), time, life);
  // Age as a fraction of the lifetime: first seen at 10 with lifetime 2, time 10.5 gives 0.25. A
  // finished burst draws nothing, but the call above has still refreshed its entry, so it doesn't
  // start again while the object remains.
  const float u = float((time - seen.firstSeen) / seen.lifetime);
  if (u < 0.f || u >= 1.f) return;
  const glm::vec3 centre = o.position();
  const float size = std::max(0.15f, largest(worldScale(o)));
  Scatter rnd{o.handle().index * 2654435761u + 12345u};
  auto ball = [&](glm::vec3 at, float radius, glm::vec4 colour, bool lit) {
    out.add({MeshKind::Sphere, glm::scale(glm::translate(glm::mat4(1.f), at), glm::vec3(radius * 2.f)), colour, lit});
  };
  const glm::vec3 c = look.colour;
  switch (look.burst) {
    case BurstStyle::Sparks: {
      // Fast at first, then slowing: at u = 0.5 the sparks have covered 0.75 of their way.
      const float out1 = 1.f - (1.f - u) * (1.f - u);
      for (int i = 0; i < 12; ++i) {
        const glm::vec3 d = rnd.direction(0.3f);
        const float speed = 0.6f + rnd.next() * 0.8f;
        ball(centre + d * size * speed * out1, size * 0.07f * (1.f - u) + 0.008f,
             glm::vec4(glm::mix(glm::vec3(1.f, 1.f, 0.85f), c, u), 1.f - u), false);
      }
      if (u < 0.35f) ball(centre, size * 0.35f * (1.f - u / 0.35f), glm::vec4(1.f, 0.95f, 0.7f, 0.7f * (1.f - u / 0.35f)), false);
      break;
    }
    case BurstStyle::Blood:
      for (int i = 0; i < 14; ++i) {
        const glm::vec3 d = rnd.direction(0.5f);
        const float speed = 0.5f + rnd.next();
        glm::vec3 at = centre + d * size * speed * u * 1.5f;
        // The fall grows with the square of the age, which bends the straight flight into an arc.
        at.y -= 2.5f * size * u * u;
        // Opaque until u = 0.7, then fading: 0.5 at u = 0.85.
        ball(at, size * 0.06f * (0.6f + rnd.next()), glm::vec4(c, u > 0.7f ? (1.f - u) / 0.3f : 1.f), look.lit);
      }
      break;
    case BurstStyle::Dust:
      for (int i = 0; i < 9; ++i) {
        glm::vec3 d = rnd.direction(0.f);
        // Folds downward directions up and flattens them, so the puffs spread mostly sideways.
        d.y = std::abs(d.y) * 0.3f;
        ball(centre + d * size * 0.9f * u + glm::vec3(0, 0.35f * size * u, 0), size * (0.18f + 0.3f * u),
             glm::vec4(c, 0.45f * (1.f - u)), false);
      }
      break;
    case BurstStyle::Flash:
      ball(centre, size * (0.25f + 0.6f * u), glm::vec4(c, 0.65f * (1.f - u) * (1.f - u)), false);
      ball(centre, size * 0.15f * (1.f - u), glm::vec4(1.f, 1.f, 1.f, 0.9f * (1.f - u)), false);
      break;
  }
}

void addStar(const SceneObject& o, const Look& look, double time, DrawList& out) {
  const float s = look.size.x;
  // The angle is reduced to one turn in double before the cast; a float would lose precision as
  // the game time grows and the spin would stutter.
  const glm::mat4 spin = glm::rotate(placement(o), float(std::fmod(time * 14.0, 2.0 * pi)), glm::vec3(0, 1, 0));
  const glm::vec4 colour(look.colour, look.alpha);
  // Two crosses 45 degrees apart make eight points.
  for (float turn : {0.f, pi / 4}) {
    const glm::mat4 m = glm::rotate(spin, turn, glm::vec3(0, 1, 0));
    out.add({MeshKind::Box, glm::scale(m, {s, 0.015f, s * 0.2f}), colour, look.lit});
    out.add({MeshKind::Box, glm::scale(m, {s * 0.2f, 0.015f, s}), colour, look.lit});
  }
  out.add({MeshKind::Cylinder, glm::scale(spin, {s * 0.25f, 0.03f, s * 0.25f}), {0.2f, 0.2f, 0.22f, 1.f}, look.lit});
}

// A model as its SkinnedModel last posed it (the rest pose before the first), each mesh with its
// palette, and a shadow under its root bone when the look asks for one.
void addModel(const SceneObject& o, const SkinnedModel& m, const Look& look, DrawList& out) {
  const std::shared_ptr<const Model> model = m.model;
  // Scratch space reused between calls on a thread. Its contents are overwritten by the next model
  // that needs it, so palettes must be filled before this function returns.
  static thread_local std::vector<glm::mat4> rest;
  const std::vector<glm::mat4>* bones = &m.boneMatrices();
  // A bone count that differs from the skeleton's means the pose can't be used with this model.
  if (bones->size() != model->skeleton.bones.size()) {
    modelMatrices(model->skeleton, restPose(model->skeleton), rest);
    bones = &rest;
  }
  const glm::mat4 world = m.modelToWorld();
  for (std::size_t i = 0; i < model->meshes.size(); ++i) {
    const ModelMesh& mesh = model->meshes[i];
    SkinnedDraw d;
    d.model = model;
    d.mesh = i;
    d.world = world;
    if (mesh.skinned()) {
      skinMatrices(mesh, *bones, d.palette);
    } else {
      // An unskinned mesh follows one bone through a palette of one matrix, or the identity when
      // its bone index is out of range.
      d.palette.assign(1, mesh.bone >= 0 && std::size_t(mesh.bone) < bones->size() ? (*bones)[std::size_t(mesh.bone)] : glm::mat4(1.f));
    }
    out.skinned.push_back(std::move(d));
  }
  if (look.shadow && !bones->empty()) {
    // x and z come from the root bone, so the shadow follows an animation that carries the body
    // away from its object; the height comes from the object, so a jump doesn't lift it.
    const glm::vec3 root(world * (*bones)[0] * glm::vec4(0.f, 0.f, 0.f, 1.f));
    const float size = 0.5f * 1.8f * m.scale;
    const glm::vec3 p = o.position();
    out.add({MeshKind::Disc, glm::scale(glm::translate(glm::mat4(1.f), {root.x, p.y + 0.015f, root.z}), {size * 1.1f, 1.f, size * 1.1f}),
             {0.f, 0.f, 0.f, 0.38f}, false});
  }
}

void gatherObject(const SceneObject& o, double time, SceneMemory& memory, DrawList& out) {
  const Look look = lookOf(o);
  // An enabled model takes precedence over the look's primitive, even Hidden.
  if (const SkinnedModel* m = o.get<SkinnedModel>(); m && m->enabled() && m->model) {
    addModel(o, *m, look, out);
    return;
  }
  switch (look.primitive) {
    case Primitive::Hidden: break;
    case Primitive::Auto: addColliders(o, look, out); break;
    case Primitive::Burst: addBurst(o, look, time, memory, out); break;
    case Primitive::Star: addStar(o, look, time, out); break;
    default: addPrimitive(o, look, out); break;
  }
}

// What carries the drawing of `o` from where it is to where it is drawn: identity unless it or
// an object above it is a simulated body part way between steps.
glm::mat4 betweenStepsCorrection(const SceneObject& o, float t) {
  if (t >= 1.f) return glm::mat4(1.f);
  // The nearest simulated body at or above the object decides; disabled and kinematic bodies are
  // passed over.
  for (const SceneObject* at = &o; at; at = at->parent()) {
    const RigidBody* body = at->get<RigidBody>();
    if (!body || !body->enabled() || body->kinematic) continue;
    const RigidBody::StepPoses& s = body->stepPoses();
    if (!s.valid) return glm::mat4(1.f);
    const glm::vec3 p = at->position();
    const glm::quat r = at->rotation();
    // Each part the step left alone is drawn as the step left it; a part moved by hand since
    // (teleported, turned by a motor) is drawn where it is now.
    const bool stepPlaced = glm::length(p - s.toPosition) < 1e-5f;
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    const bool stepTurned = std::abs(glm::dot(r, s.toRotation)) > 1.f - 1e-6f;
    const glm::vec3 drawnAt = stepPlaced ? glm::mix(s.fromPosition, s.toPosition, t) : p;
    const glm::quat drawnTurn = stepTurned ? glm::slerp(s.fromRotation, s.toRotation, t) : r;
    const glm::mat4 now = glm::translate(glm::mat4(1.f), p) * glm::mat4_cast(r);
    const glm::mat4 drawn = glm::translate(glm::mat4(1.f), drawnAt) * glm::mat4_cast(drawnTurn);
    // Undoes the body's present pose, then applies the drawn one, so children move rigidly with
    // it. A step from x = 0 to 2 at t = 0.25 draws the body at 0.5, a shift of -1.5.
    return drawn * glm::inverse(now);
  }
  return glm::mat4(1.f);
}

}  // namespace

void gatherScene(const World& world, double time, SceneMemory& memory, DrawList& out, float betweenSteps) {
  // Must come before the walk, since SceneMemory::of stamps entries with this number.
  ++memory.frame;
  for (const SceneObject* o : world.objects()) {
    if (!o || o->destroyed() || !o->activeInHierarchy() || memory.leavesOut(*o)) continue;
    // The list may already hold other items, so these sizes mark where this object's own begin and
    // only those are corrected.
    const std::size_t solid = out.solid.size(), blended = out.blended.size(), skinned = out.skinned.size();
    gatherObject(*o, time, memory, out);
    const glm::mat4 fix = betweenStepsCorrection(*o, betweenSteps);
    if (fix == glm::mat4(1.f)) continue;
    for (std::size_t i = solid; i < out.solid.size(); ++i) out.solid[i].model = fix * out.solid[i].model;
    for (std::size_t i = blended; i < out.blended.size(); ++i) out.blended[i].model = fix * out.blended[i].model;
    for (std::size_t i = skinned; i < out.skinned.size(); ++i) out.skinned[i].world = fix * out.skinned[i].world;
  }
  memory.forgetBefore(memory.frame - 2);
}

}  // namespace wb
