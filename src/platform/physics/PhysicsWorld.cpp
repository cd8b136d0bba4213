// The Bullet side of physics: one Bullet collision object per body-less collider or trigger,
// one Bullet rigid body (a compound of its object's solid colliders) per RigidBody, the step
// order PhysicsWorld.h gives, trigger pairs read from Bullet's contact manifolds, and rays.
#include "physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <tuple>

#include "core/Failure.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"

namespace wb {
namespace {

btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 toGlm(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat toGlm(const btQuaternion& q) { return {float(q.w()), float(q.x()), float(q.y()), float(q.z())}; }
btTransform pose(glm::vec3 p, glm::quat r) { return btTransform(toBt(r), toBt(p)); }

// Broadphase groups. Body-less colliders are level geometry: they never pair with each other,
// so a trigger on a wall does not report the floor, and walls resting on the floor cost nothing.
constexpr int kGroupBody = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupMoving = btBroadphaseProxy::KinematicFilter;  // triggers that ride on a body
constexpr int kMaskAll = btBroadphaseProxy::AllFilter;
constexpr int kMaskStatic = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

constexpr float kMaxRay = 1e4f;
// How deep a kinematic body that stops at solids may sit in a wall before it is set back; the
// rest keeps it touching, so that it does not jitter against what it leans on.
constexpr float kSkin = 0.005f;

// A jump larger than this in one step is a kinematic body put somewhere by hand (a spawn, a
// checkpoint), not a move: it must not strike what it lands beside at the speed of the jump.
constexpr float kTeleport = 0.5f;

// The heading of a rotation, about the world's up: a body that stops at solids stands upright
// whatever its object's tilt, so that a fighter set upright again after a fall does not sweep
// its capsule through what stands beside it.
glm::quat upright(glm::quat r) {
  const glm::vec3 f = r * glm::vec3(0, 0, 1);
  if (f.x * f.x + f.z * f.z < 1e-8f) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0));
}

bool samePose(glm::vec3 a, glm::quat ra, glm::vec3 b, glm::quat rb) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(1e-6f))) &&
         std::abs(glm::dot(ra, rb)) > 1.f - 1e-7f;
}

// What Bullet is given stays where float arithmetic holds: a pose or a size that is not a
// number, infinite or absurdly far (nested scales multiply) would spread NaNs through the
// broadphase and the solver. Such a collider is left out, and said so once.
constexpr float kMaxPhysicsReach = 1e5f;  // metres from the origin, and across a shape

bool finiteWithin(glm::vec3 v, float limit) {
  return std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit;  // false for NaN
}

bool poseFits(glm::vec3 p, glm::quat r) {
  return finiteWithin(p, kMaxPhysicsReach) && std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) &&
         std::isfinite(r.w) && glm::dot(r, r) > 1e-6f;
}

bool shapeFits(const ColliderShape& s) {
  return finiteWithin(s.halfExtents, kMaxPhysicsReach) && finiteWithin(s.offset, kMaxPhysicsReach) &&
         std::abs(s.radius) <= kMaxPhysicsReach && std::abs(s.height) <= kMaxPhysicsReach;
}

// A scale read from a turning object's world matrix wobbles in its last bits: that is the same
// shape, and rebuilding the body for it would drop its contacts and wake every body each frame.
bool nearlyEqual(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max({1.f, std::abs(a), std::abs(b)}); }

bool nearlyEqual(glm::vec3 a, glm::vec3 b) {
  return nearlyEqual(a.x, b.x) && nearlyEqual(a.y, b.y) && nearlyEqual(a.z, b.z);
}

// A shape that does not fit stays left out until it fits (NaN fields never compare equal).
bool sameShape(const ColliderShape& a, const ColliderShape& b) {
  if (a == b) return true;
  if (!shapeFits(a) || !shapeFits(b)) return !shapeFits(a) && !shapeFits(b);
  return a.kind == b.kind && a.axis == b.axis && nearlyEqual(a.halfExtents, b.halfExtents) &&
         nearlyEqual(a.radius, b.radius) && nearlyEqual(a.height, b.height) && nearlyEqual(a.offset, b.offset);
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      return std::make_unique<btBoxShape>(toBt(glm::max(s.halfExtents, glm::vec3(1e-3f))));
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f));
    case ColliderShape::Kind::Capsule: {
      float r = std::max(s.radius, 1e-3f);
      float straight = std::max(s.height - 2.f * r, 0.f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
      return std::make_unique<btCapsuleShape>(r, straight);
    }
  }
  return nullptr;
}

// Bullet's damping is the fraction of speed lost per second. A RigidBody's `damping` keeps
// 1 / (1 + damping * step) of the speed each step instead: the same at small values, and a
// large value stops the body rather than reversing it.
btScalar bulletDamping(float damping) {
  if (damping <= 0.f) return 0;
  double keep = std::pow(1.0 / (1.0 + damping * Clock::physicsStep), 1.0 / Clock::physicsStep);
  return btScalar(std::clamp(1.0 - keep, 0.0, 1.0));
}

}  // namespace

struct PhysicsWorld::Impl {
  struct ObjectRec;

  // What one Bullet collision object stands for: its object's colliders in compound child order.
  struct Part {
    ObjectRec* owner = nullptr;
    std::vector<HandleId> colliders;
    HandleId colliderAt(int index) const {
      if (colliders.empty()) return {};
      if (index < 0 || std::size_t(index) >= colliders.size()) return colliders.front();
      return colliders[std::size_t(index)];
    }
  };

  // The collision objects made from one scene object's colliders and body.
  struct ObjectRec {
    HandleId object;
    std::uint64_t serial = 0;
    std::vector<HandleId> colliders;  // enabled, in the order they were enabled
    HandleId body;                    // an enabled RigidBody, or null
    bool dirty = true;

    // Built from the above by build().
    struct Built {
      HandleId collider;
      ColliderShape shape;
      bool trigger = false;
      btCollisionObject* piece = nullptr;  // own collision object, or null inside the body
    };
    std::vector<Built> built;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<std::unique_ptr<btCollisionObject>> pieces;
    std::vector<std::unique_ptr<Part>> parts;
    bool kinematic = false;
    bool solid = false;           // the body has colliders that block (not only triggers)
    bool movedThisStep = false;   // its transform was moved since the last step
    bool outOfReach = false;      // its pose did not fit Bullet: nothing of it is built
    bool movedSinceBuilt = false;  // level geometry: moved since its pieces were made

    // The object's pose version when its pose and scale were last read, and that scale: while
    // the version stays, neither needs reading again.
    bool seen = false;
    std::uint64_t seenVersion = 0;
    glm::vec3 seenScale{1.f};

    // What was last pushed into or read out of Bullet, to see changes made by hand.
    glm::vec3 syncedPos{0.f};
    glm::quat syncedRot{1.f, 0.f, 0.f, 0.f};
    glm::vec3 writtenVelocity{0.f};
    glm::vec3 writtenAngular{0.f};
    glm::vec3 carrySpeed{0.f};  // added for this step by RigidBody::carry, taken off after it
    float appliedMass = -1.f;
    float appliedDamping = -1.f;
    float appliedAngularDamping = -1.f;
    int appliedGravity = -1;
    int appliedFreeze = -1;
  };

  // Bullet computes contacts for every overlapping pair that has an awake side, and the level's
  // pieces never sleep. Some pairs need none, which leaves the simulation as it was:
  // - a kinematic body against the level or another kinematic body, which nothing can push: the
  //   solver drops such contacts (see btCollisionDispatcher::needsResponse);
  // - a body asleep, or a trigger it carries, against level geometry that has not moved since it
  //   was made: neither moves, so the contacts already there stand (trigger pairs are read
  //   from them).
  class Dispatcher : public btCollisionDispatcher {
   public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      if (a->hasContactResponse() && b->hasContactResponse() && a->isStaticOrKinematicObject() &&
          b->isStaticOrKinematicObject()) {
        return false;
      }
      if (asleepOnStillLevel(a, b) || asleepOnStillLevel(b, a)) return false;
      return btCollisionDispatcher::needsCollision(a, b);
    }

   private:
    static bool asleepOnStillLevel(const btCollisionObject* carried, const btCollisionObject* level) {
      const ObjectRec* body = ownerOf(carried);
      const ObjectRec* ground = ownerOf(level);
      return body && ground && body->rigid && !body->kinematic &&
             body->rigid->getActivationState() == ISLAND_SLEEPING && !ground->rigid && !ground->movedSinceBuilt;
    }
  };

  btDefaultCollisionConfiguration config{poolSizes()};
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  glm::vec3 gravity{0.f, -9.81f, 0.f};

  // The records by object serial, which is creation order: a sorted list, walked several times
  // a step, where a tree's nodes would be chased one by one.
  class Records {
   public:
    using Entry = std::pair<std::uint64_t, std::unique_ptr<ObjectRec>>;
    using iterator = std::vector<Entry>::iterator;
    iterator begin() { return list_.begin(); }
    iterator end() { return list_.end(); }
    iterator find(std::uint64_t serial) {
      const iterator it = lower(serial);
      return it != list_.end() && it->first == serial ? it : list_.end();
    }
    std::unique_ptr<ObjectRec>& operator[](std::uint64_t serial) {
      iterator it = lower(serial);
      if (it == list_.end() || it->first != serial) it = list_.emplace(it, serial, nullptr);
      return it->second;
    }
    iterator erase(iterator it) { return list_.erase(it); }

   private:
    iterator lower(std::uint64_t serial) {
      return std::lower_bound(list_.begin(), list_.end(), serial,
                              [](const Entry& e, std::uint64_t s) { return e.first < s; });
    }
    std::vector<Entry> list_;
  };
  Records records;
  bool anyDirty = false;
  bool wakeAll = false;
  std::int64_t syncedFrame = -1;
  std::vector<std::pair<HandleId, HandleId>> overlaps;  // sorted; trigger pairs as of the last step

  // Bullet fills its pools of contact manifolds and collision algorithms up front, 4,096 of
  // each by default (4 MiB in every world); a fight has a few hundred touching pairs at most,
  // and past the pool Bullet allocates as it goes.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }

  Impl() {
    world.setGravity(toBt(gravity));
    // Only moved objects get new bounds (see syncPoses); the rest stay where they were built.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (auto& [serial, rec] : records) teardown(*rec);
  }

  ObjectRec& recordFor(SceneObject& object) {
    auto& slot = records[object.serial()];
    if (!slot) {
      slot = std::make_unique<ObjectRec>();
      slot->object = object.handle();
      slot->serial = object.serial();
    }
    return *slot;
  }

  void markDirty(ObjectRec& rec) {
    rec.dirty = true;
    anyDirty = true;
  }

  void teardown(ObjectRec& rec) {
    bool removed = false;
    if (rec.rigid) {
      world.removeRigidBody(rec.rigid.get());
      removed = true;
    }
    for (auto& piece : rec.pieces) {
      world.removeCollisionObject(piece.get());
      removed = true;
    }
    rec.pieces.clear();
    rec.rigid.reset();
    rec.motion.reset();
    rec.compound.reset();
    rec.shapes.clear();
    rec.parts.clear();
    rec.built.clear();
    // Bullet does not wake bodies resting on something that vanishes; a body on a hidden
    // fence must fall.
    if (removed) wakeAll = true;
  }

  void flush() {
    if (!anyDirty) return;
    anyDirty = false;
    for (auto it = records.begin(); it != records.end();) {
      ObjectRec& rec = *it->second;
      if (rec.dirty) {
        rec.dirty = false;
        teardown(rec);
        if (!build(rec)) {
          it = records.erase(it);
          continue;
        }
      }
      ++it;
    }
  }

  Part& newPart(ObjectRec& rec) {
    rec.parts.push_back(std::make_unique<Part>());
    rec.parts.back()->owner = &rec;
    return *rec.parts.back();
  }

  // Makes the Bullet objects of a record; false when nothing is left to make.
  bool build(ObjectRec& rec) {
    auto* object = static_cast<SceneObject*>(Tracked::resolve(rec.object));
    if (!object) return false;
    std::vector<Collider*> colliders;
    for (HandleId id : rec.colliders) {
      if (auto* c = static_cast<Collider*>(Tracked::resolve(id))) colliders.push_back(c);
    }
    auto* body = static_cast<RigidBody*>(Tracked::resolve(rec.body));
    if (colliders.empty() && !body) return false;

    const glm::vec3 p = object->position();
    const glm::quat r = object->rotation();
    rec.syncedPos = p;
    rec.syncedRot = r;
    rec.seen = false;
    rec.movedSinceBuilt = false;
    rec.outOfReach = !poseFits(p, r);
    if (rec.outOfReach) {
      log::once(object->path() + ": its position or rotation is out of physics' reach (" +
                std::to_string(kMaxPhysicsReach) + " m, finite): it takes no part while it is");
      return true;
    }
    auto fits = [&](Collider& c, const ColliderShape& s) {
      if (shapeFits(s)) return true;
      log::once(object->path() + ": a " + c.type().name + " too large for physics (over " +
                std::to_string(kMaxPhysicsReach) + " m, or not finite) is left out");
      return false;
    };

    auto addPiece = [&](Collider& c, const ColliderShape& s, bool onBody) {
      if (!fits(c, s)) {
        rec.built.push_back({c.handle(), s, c.trigger, nullptr});
        return;
      }
      auto shape = makeShape(s);
      auto piece = std::make_unique<btCollisionObject>();
      piece->setCollisionShape(shape.get());
      piece->setWorldTransform(pose(p, r) * btTransform(btQuaternion::getIdentity(), toBt(s.offset)));
      int flags = piece->getCollisionFlags() | (onBody ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                       : btCollisionObject::CF_STATIC_OBJECT);
      if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      piece->setCollisionFlags(flags);
      piece->setActivationState(DISABLE_DEACTIVATION);
      Part& part = newPart(rec);
      part.colliders = {c.handle()};
      piece->setUserPointer(&part);
      world.addCollisionObject(piece.get(), onBody ? kGroupMoving : kGroupStatic,
                               onBody ? kMaskAll : kMaskStatic);
      rec.built.push_back({c.handle(), s, c.trigger, piece.get()});
      rec.shapes.push_back(std::move(shape));
      rec.pieces.push_back(std::move(piece));
    };

    if (!body) {
      for (Collider* c : colliders) addPiece(*c, c->shape(), false);
      return true;
    }

    // The body: a compound of the solid colliders, or, when it has none, a point that touches
    // nothing (it still falls and carries its triggers).
    rec.compound = std::make_unique<btCompoundShape>();
    Part& bodyPart = newPart(rec);
    for (Collider* c : colliders) {
      if (c->trigger) continue;
      ColliderShape s = c->shape();
      if (!fits(*c, s)) {
        rec.built.push_back({c->handle(), s, false, nullptr});
        continue;
      }
      auto shape = makeShape(s);
      rec.compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(s.offset)), shape.get());
      rec.shapes.push_back(std::move(shape));
      bodyPart.colliders.push_back(c->handle());
      rec.built.push_back({c->handle(), s, false, nullptr});
    }
    const bool solid = !bodyPart.colliders.empty();
    rec.solid = solid;
    if (!solid) {
      rec.shapes.push_back(std::make_unique<btSphereShape>(0.05f));
      rec.compound->addChildShape(btTransform::getIdentity(), rec.shapes.back().get());
    }
    rec.kinematic = body->kinematic;
    const btScalar mass = rec.kinematic ? 0 : std::max(body->mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!rec.kinematic) rec.compound->calculateLocalInertia(mass, inertia);
    const btTransform at = rec.kinematic && body->stopAtSolids ? pose(p, upright(r)) : pose(p, r);
    if (rec.kinematic) rec.motion = std::make_unique<btDefaultMotionState>(at);
    btRigidBody::btRigidBodyConstructionInfo info(mass, rec.motion.get(), rec.compound.get(), inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.f;
    rec.rigid = std::make_unique<btRigidBody>(info);
    rec.rigid->setWorldTransform(at);
    rec.rigid->setInterpolationWorldTransform(at);
    rec.rigid->setUserPointer(&bodyPart);
    rec.rigid->setFlags(rec.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (rec.kinematic) {
      rec.rigid->setCollisionFlags(rec.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rec.rigid->setActivationState(DISABLE_DEACTIVATION);
    }
    if (!solid) rec.rigid->setCollisionFlags(rec.rigid->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addRigidBody(rec.rigid.get(), solid ? (rec.kinematic ? kGroupMoving : kGroupBody) : 0,
                       solid ? kMaskAll : 0);
    if (!rec.kinematic && solid) {
      // Fast small bodies (thrown stars) would pass through thin walls between two steps.
      btVector3 centre;
      btScalar radius;
      rec.compound->getBoundingSphere(centre, radius);
      rec.rigid->setCcdMotionThreshold(radius * 0.5f);
      rec.rigid->setCcdSweptSphereRadius(radius * 0.4f);
    }
    rec.appliedMass = rec.appliedDamping = rec.appliedAngularDamping = -1.f;
    rec.appliedGravity = rec.appliedFreeze = -1;
    if (!rec.kinematic) {
      rec.rigid->setLinearVelocity(toBt(body->velocity));
      rec.rigid->setAngularVelocity(toBt(body->lockRotation ? glm::vec3(0.f) : body->angularVelocity));
    }
    rec.writtenVelocity = body->velocity;
    rec.writtenAngular = body->angularVelocity;
    applyBody(rec, *body);

    for (Collider* c : colliders) {
      if (!c->trigger) continue;
      const std::size_t before = rec.pieces.size();
      addPiece(*c, c->shape(), true);
      if (rec.pieces.size() == before) continue;  // left out
      rec.pieces.back()->setIgnoreCollisionCheck(rec.rigid.get(), true);
      rec.rigid->setIgnoreCollisionCheck(rec.pieces.back().get(), true);
    }
    return true;
  }

  // Pushes the body's fields into Bullet where they changed since the last push.
  void applyBody(ObjectRec& rec, RigidBody& body) {
    btRigidBody& rb = *rec.rigid;
    if (rec.kinematic) return;
    bool wake = false;
    if (body.mass != rec.appliedMass) {
      btScalar mass = std::max(body.mass, 1e-4f);
      btVector3 inertia(0, 0, 0);
      rec.compound->calculateLocalInertia(mass, inertia);
      rb.setMassProps(mass, inertia);
      rb.updateInertiaTensor();
      rec.appliedMass = body.mass;
      wake = true;
    }
    if (body.damping != rec.appliedDamping || body.angularDamping != rec.appliedAngularDamping) {
      rb.setDamping(bulletDamping(body.damping), bulletDamping(body.angularDamping));
      rec.appliedDamping = body.damping;
      rec.appliedAngularDamping = body.angularDamping;
    }
    if (int g = body.useGravity ? 1 : 0; g != rec.appliedGravity) {
      rb.setGravity(g ? toBt(gravity) : btVector3(0, 0, 0));
      rec.appliedGravity = g;
      wake = true;
    }
    if (int f = body.lockRotation ? 1 : 0; f != rec.appliedFreeze) {
      rb.setAngularFactor(f ? 0.f : 1.f);
      if (f) body.angularVelocity = glm::vec3(0.f);
      rec.appliedFreeze = f;
    }
    if (body.velocity != rec.writtenVelocity) {
      rb.setLinearVelocity(toBt(body.velocity));
      rec.writtenVelocity = body.velocity;
      wake = wake || body.velocity != glm::vec3(0.f);
    }
    if (body.angularVelocity != rec.writtenAngular) {
      rb.setAngularVelocity(toBt(body.lockRotation ? glm::vec3(0.f) : body.angularVelocity));
      rec.writtenAngular = body.angularVelocity;
      wake = wake || body.angularVelocity != glm::vec3(0.f);
    }
    if (wake) rb.activate(true);
  }

  // Moves Bullet's objects to where their scene objects are, and notices changed shapes.
  void syncPoses() {
    flush();
    for (auto& [serial, recPtr] : records) {
      ObjectRec& rec = *recPtr;
      auto* object = static_cast<SceneObject*>(Tracked::resolve(rec.object));
      if (!object) {
        markDirty(rec);
        continue;
      }
      auto* body = static_cast<RigidBody*>(Tracked::resolve(rec.body));
      const bool still = rec.seen && rec.seenVersion == object->poseVersion();
      if (!still) rec.seenScale = Collider::scaleOf(*object);
      bool reshaped = body && rec.rigid && body->kinematic != rec.kinematic;
      for (const ObjectRec::Built& b : rec.built) {
        auto* c = static_cast<Collider*>(Tracked::resolve(b.collider));
        if (!c || c->trigger != b.trigger || !sameShape(c->shapeAt(rec.seenScale), b.shape)) reshaped = true;
      }
      if (reshaped) {
        markDirty(rec);
        continue;
      }
      if (still) {
        // Where it was at the last look, so also where Bullet has it: only a dynamic body's
        // own fields may have changed.
        rec.movedThisStep = false;
        if (rec.rigid && body && !rec.kinematic) {
          applyBody(rec, *body);
          if (wakeAll) rec.rigid->activate(true);
        }
        continue;
      }
      const glm::vec3 p = object->position();
      const glm::quat r = object->rotation();
      // Into or out of physics' reach: built again, or left out, where it now is.
      if (rec.outOfReach != !poseFits(p, r)) {
        markDirty(rec);
        continue;
      }
      if (rec.outOfReach) continue;
      const bool moved = !samePose(p, r, rec.syncedPos, rec.syncedRot);
      rec.movedThisStep = moved;
      if (rec.rigid && body) {
        if (rec.kinematic) {
          const btTransform at = body->stopAtSolids ? pose(p, upright(r)) : pose(p, r);
          rec.motion->setWorldTransform(at);
          if (moved) {
            if (body->stopAtSolids) {
              // Bullet gives a kinematic body the speed of its last step, and a contact passes
              // it on: a stopper's turn and a jump by hand are given none (a fighter turns on the
              // spot; a put is no blow).
              btTransform last = rec.rigid->getInterpolationWorldTransform();
              if ((last.getOrigin() - at.getOrigin()).length() > kTeleport) last.setOrigin(at.getOrigin());
              last.setBasis(at.getBasis());
              rec.rigid->setInterpolationWorldTransform(last);
            }
            rec.rigid->setWorldTransform(at);
            world.updateSingleAabb(rec.rigid.get());
          }
        } else {
          if (moved) {  // moved by hand: the body is put there, keeping its velocity
            rec.rigid->setWorldTransform(pose(p, r));
            rec.rigid->setInterpolationWorldTransform(pose(p, r));
            rec.rigid->activate(true);
          }
          applyBody(rec, *body);
          if (wakeAll) rec.rigid->activate(true);
        }
      }
      if (moved) {
        placePieces(rec, pose(p, r));
        rec.syncedPos = p;
        rec.syncedRot = r;
      }
      rec.seen = true;
      rec.seenVersion = object->poseVersion();
    }
    wakeAll = false;
    if (anyDirty) {  // shapes changed: rebuilt at their new size and place
      flush();
    }
    if (Engine::exists()) syncedFrame = Engine::current().clock().frameCount();
  }

  // Moves a record's own collision objects (body-less colliders, triggers riding on a body).
  void placePieces(ObjectRec& rec, const btTransform& t) {
    if (!rec.rigid) rec.movedSinceBuilt = true;
    for (const ObjectRec::Built& b : rec.built) {
      if (!b.piece) continue;
      b.piece->setWorldTransform(t * btTransform(btQuaternion::getIdentity(), toBt(b.shape.offset)));
      world.updateSingleAabb(b.piece);
    }
  }

  // Kinematic bodies that stop at solids -------------------------------------------------------

  static ObjectRec* ownerOf(const btCollisionObject* o) {
    auto* part = static_cast<const Part*>(o->getUserPointer());
    return part ? part->owner : nullptr;
  }

  static bool stopsAtSolids(const ObjectRec& rec) {
    auto* body = static_cast<RigidBody*>(Tracked::resolve(rec.body));
    return rec.rigid && rec.kinematic && rec.solid && body && body->stopAtSolids;
  }

  // The way out of what one body overlaps: for each thing it overlaps, the deepest contact,
  // flattened to the ground plane. Floors and ceilings are left to whoever moves the body
  // (a fighter's height is the nav mesh's or the motor's), and a body shares the way out
  // with another such body that moved too.
  struct WayOut : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    // Depth and push per thing overlapped, by its serial: the pushes add up in the same order
    // in every run, wherever the records happen to sit in memory.
    std::map<std::uint64_t, std::pair<float, glm::vec3>> deepest;

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      const bool selfIsA = a->getCollisionObject() == self;
      const btCollisionObject* other = selfIsA ? b->getCollisionObject() : a->getCollisionObject();
      if (other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return 0;
      ObjectRec* owner = ownerOf(other);
      ObjectRec* me = ownerOf(self);
      if (!owner || owner == me) return 0;
      const bool level = !owner->rigid;
      if (!level && !stopsAtSolids(*owner)) return 0;  // dynamic bodies are pushed by Bullet itself
      const float depth = -float(cp.getDistance());
      if (depth <= kSkin) return 0;
      // The normal on B points from B toward A.
      glm::vec3 away = toGlm(cp.m_normalWorldOnB) * (selfIsA ? 1.f : -1.f);
      if (std::abs(away.y) > 0.7f) return 0;
      away.y = 0;
      const float share = !level && owner->movedThisStep ? 0.5f : 1.f;
      auto& slot = deepest[owner->serial];
      if (depth > slot.first) slot = {depth, away * (depth - kSkin) * share};
      return 0;
    }
  };

  // Sets each moved body that stops at solids back out of what it overlaps, a few times over
  // for corners, and moves its object with it.
  void settleMovers() {
    for (auto& [serial, recPtr] : records) {
      ObjectRec& rec = *recPtr;
      if (!rec.movedThisStep || !stopsAtSolids(rec)) continue;
      auto* object = static_cast<SceneObject*>(Tracked::resolve(rec.object));
      if (!object) continue;
      glm::vec3 total(0.f);
      for (int pass = 0; pass < 3; ++pass) {
        WayOut out;
        out.self = rec.rigid.get();
        out.m_collisionFilterGroup = kGroupMoving;
        out.m_collisionFilterMask = kMaskAll;
        world.contactTest(rec.rigid.get(), out);
        glm::vec3 push(0.f);
        for (const auto& [owner, found] : out.deepest) push += found.second;
        if (glm::length(push) < 1e-5f) break;
        total += push;
        btTransform t = rec.rigid->getWorldTransform();
        t.setOrigin(t.getOrigin() + toBt(push));
        rec.rigid->setWorldTransform(t);
        world.updateSingleAabb(rec.rigid.get());
      }
      if (total == glm::vec3(0.f)) continue;
      object->setPosition(object->position() + total);
      const btTransform t = pose(object->position(), upright(object->rotation()));
      rec.motion->setWorldTransform(t);
      rec.rigid->setWorldTransform(t);
      world.updateSingleAabb(rec.rigid.get());
      placePieces(rec, pose(object->position(), object->rotation()));
      rec.syncedPos = object->position();
      rec.syncedRot = object->rotation();
    }
  }

  void applyForces() {
    for (auto& [serial, rec] : records) {
      if (!rec->rigid || rec->kinematic) continue;
      auto* body = static_cast<RigidBody*>(Tracked::resolve(rec->body));
      if (!body) continue;
      glm::vec3 f = body->pendingForce();
      body->clearPendingForce();
      if (const glm::vec3 carried = body->takeCarried(); carried != glm::vec3(0.f)) {
        rec->carrySpeed = carried / float(Clock::physicsStep);
        rec->rigid->setLinearVelocity(rec->rigid->getLinearVelocity() + toBt(rec->carrySpeed));
        rec->rigid->activate(true);
      }
      if (f == glm::vec3(0.f)) continue;
      rec->rigid->applyCentralForce(toBt(f));
      rec->rigid->activate(true);
    }
  }

  void writeBack() {
    for (auto& [serial, recPtr] : records) {
      ObjectRec& rec = *recPtr;
      if (!rec.rigid || rec.kinematic) continue;
      auto* object = static_cast<SceneObject*>(Tracked::resolve(rec.object));
      auto* body = static_cast<RigidBody*>(Tracked::resolve(rec.body));
      if (!object || !body) continue;
      const btTransform& t = rec.rigid->getWorldTransform();
      RigidBody::StepPoses poses;
      poses.fromPosition = object->position();
      poses.fromRotation = object->rotation();
      object->setPosition(toGlm(t.getOrigin()));
      // A frozen body never turns, so whoever turns the object (a motor) keeps the last word.
      if (!body->lockRotation) object->setRotation(toGlm(t.getRotation()));
      rec.syncedPos = object->position();
      rec.syncedRot = object->rotation();
      poses.toPosition = rec.syncedPos;
      poses.toRotation = rec.syncedRot;
      poses.valid = true;
      body->noteStep(poses);
      if (rec.carrySpeed != glm::vec3(0.f)) {
        rec.rigid->setLinearVelocity(rec.rigid->getLinearVelocity() - toBt(rec.carrySpeed));
        rec.carrySpeed = glm::vec3(0.f);
      }
      body->velocity = rec.writtenVelocity = toGlm(rec.rigid->getLinearVelocity());
      body->angularVelocity = rec.writtenAngular = toGlm(rec.rigid->getAngularVelocity());
      placePieces(rec, t);
    }
  }

  // Trigger pairs, from the contact manifolds Bullet's step left behind.
  std::vector<std::pair<HandleId, HandleId>> currentOverlaps() {
    std::vector<std::pair<HandleId, HandleId>> now;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* a = m->getBody0();
      const btCollisionObject* b = m->getBody1();
      auto* pa = static_cast<const Part*>(a->getUserPointer());
      auto* pb = static_cast<const Part*>(b->getUserPointer());
      if (!pa || !pb || pa->owner == pb->owner) continue;
      const bool trigger = ((a->getCollisionFlags() | b->getCollisionFlags()) &
                            btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
      if (!trigger) continue;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() > 0) continue;
        HandleId ca = pa->colliderAt(pt.m_index0);
        HandleId cb = pb->colliderAt(pt.m_index1);
        if (!ca || !cb) continue;
        if (std::tie(cb.index, cb.generation) < std::tie(ca.index, ca.generation)) std::swap(ca, cb);
        now.emplace_back(ca, cb);
      }
    }
    auto less = [](const std::pair<HandleId, HandleId>& x, const std::pair<HandleId, HandleId>& y) {
      return std::tie(x.first.index, x.first.generation, x.second.index, x.second.generation) <
             std::tie(y.first.index, y.first.generation, y.second.index, y.second.generation);
    };
    std::sort(now.begin(), now.end(), less);
    now.erase(std::unique(now.begin(), now.end()), now.end());
    return now;
  }

  // Hands one side of a pair to every component of `self`'s object. Each call may destroy or
  // deactivate anything, so everything is looked up again by handle before each call.
  static void deliver(HandleId self, HandleId other, bool enter) {
    auto* me = static_cast<Collider*>(Tracked::resolve(self));
    if (!me || !Tracked::resolve(other)) return;
    if (!me->object().activeInHierarchy()) return;
    std::vector<HandleId> receivers;
    for (const auto& c : me->object().components()) receivers.push_back(c->handle());
    for (HandleId id : receivers) {
      auto* them = static_cast<Collider*>(Tracked::resolve(other));
      auto* c = static_cast<Component*>(Tracked::resolve(id));
      if (!them) return;
      if (!c || !c->object().activeInHierarchy()) continue;
      // Named before the call: the handler may destroy its own object at once.
      const std::string who = c->object().name() + "/" + c->type().name + (enter ? " trigger entry" : " trigger exit");
      guarded(who, [&] {
        if (enter) c->onTriggerEnter(*them);
        else c->onTriggerExit(*them);
      });
    }
  }

  void triggers() {
    auto now = currentOverlaps();
    auto less = [](const std::pair<HandleId, HandleId>& x, const std::pair<HandleId, HandleId>& y) {
      return std::tie(x.first.index, x.first.generation, x.second.index, x.second.generation) <
             std::tie(y.first.index, y.first.generation, y.second.index, y.second.generation);
    };
    std::vector<std::pair<HandleId, HandleId>> exits, enters;
    std::set_difference(overlaps.begin(), overlaps.end(), now.begin(), now.end(), std::back_inserter(exits), less);
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(), std::back_inserter(enters), less);
    overlaps = std::move(now);
    for (auto& [a, b] : exits) {
      deliver(a, b, false);
      deliver(b, a, false);
    }
    for (auto& [a, b] : enters) {
      deliver(a, b, true);
      deliver(b, a, true);
    }
  }

  // Rays ---------------------------------------------------------------------------------

  struct RayCollector : btCollisionWorld::RayResultCallback {
    bool all = false;
    bool includeTriggers = false;
    // Set for a yes-or-no query: what is on this object or below it is never looked at, and
    // the first other hit ends the ray.
    const SceneObject* own = nullptr;
    bool hitOther = false;
    glm::vec3 origin{0.f};
    glm::vec3 from{0.f}, to{0.f};
    std::vector<RayHit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!RayResultCallback::needsCollision(proxy)) return false;
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (!includeTriggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
      auto* part = static_cast<const Part*>(object->getUserPointer());
      if (!part) return false;
      if (own) {
        // A record's colliders are all on its own object.
        auto* on = static_cast<const SceneObject*>(Tracked::resolve(part->owner->object));
        if (on && on->isDescendantOf(*own)) return false;
      }
      // What addSingleResult would turn down whatever the hit, before Bullet casts against it: a
      // piece of one collider that the ray starts inside (a camera's ray from within the fighter).
      if (part->colliders.size() <= 1) {
        auto* only = part->colliders.empty() ? nullptr : static_cast<Collider*>(Tracked::resolve(part->colliders.front()));
        if (!only || only->containsPoint(origin)) return false;
      }
      return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      auto* part = static_cast<const Part*>(r.m_collisionObject->getUserPointer());
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      auto* collider = part ? static_cast<Collider*>(Tracked::resolve(part->colliderAt(child))) : nullptr;
      // A ray from inside a collider does not hit it (a fighter's own capsule, say).
      if (!collider || collider->containsPoint(origin)) return m_closestHitFraction;
      if (own) {
        if (collider->object().isDescendantOf(*own)) return m_closestHitFraction;
        hitOther = true;
        m_closestHitFraction = 0;  // Bullet looks at nothing more
        return 0;
      }
      btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      RayHit hit;
      hit.point = glm::mix(from, to, float(r.m_hitFraction));
      hit.normal = glm::normalize(toGlm(normal));
      hit.distance = float(r.m_hitFraction) * glm::length(to - from);
      hit.collider = collider;
      if (all) {
        hits.push_back(hit);
        return m_closestHitFraction;
      }
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hits.assign(1, hit);
      return r.m_hitFraction;
    }
  };

  // The ray's set-up; false when it is too short or has no direction to hit anything.
  bool aim(RayCollector& ray, glm::vec3 origin, glm::vec3 direction, float maxDistance, TriggerHits triggers) {
    if (!Engine::exists() || Engine::current().clock().frameCount() != syncedFrame || anyDirty) syncPoses();
    float length = glm::length(direction);
    if (!(length > 1e-9f) || !(maxDistance > 0.f)) return false;
    glm::vec3 dir = direction / length;
    float reach = std::min(maxDistance, kMaxRay);
    ray.includeTriggers = triggers == TriggerHits::Include;
    ray.origin = ray.from = origin;
    ray.to = origin + dir * reach;
    ray.m_collisionFilterGroup = kMaskAll;
    ray.m_collisionFilterMask = kMaskAll;
    return true;
  }

  bool hitsOther(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SceneObject& own, TriggerHits triggers) {
    RayCollector ray;
    ray.own = &own;
    if (!aim(ray, origin, direction, maxDistance, triggers)) return false;
    world.rayTest(toBt(ray.from), toBt(ray.to), ray);
    return ray.hitOther;
  }

  std::vector<RayHit> cast(glm::vec3 origin, glm::vec3 direction, float maxDistance, TriggerHits triggers, bool all) {
    RayCollector ray;
    ray.all = all;
    if (!aim(ray, origin, direction, maxDistance, triggers)) return {};
    world.rayTest(toBt(ray.from), toBt(ray.to), ray);
    std::stable_sort(ray.hits.begin(), ray.hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return std::move(ray.hits);
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::current() {
  return Engine::exists() ? Engine::current().find<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::physicsStep() {
  impl_->syncPoses();
  impl_->settleMovers();
  impl_->applyForces();
  impl_->world.stepSimulation(btScalar(Clock::physicsStep), 0);
  impl_->writeBack();
  impl_->triggers();
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(glm::vec3 g) {
  impl_->gravity = g;
  impl_->world.setGravity(toBt(g));
  for (auto& [serial, rec] : impl_->records) rec->appliedGravity = -1;
  impl_->wakeAll = true;
}

bool PhysicsWorld::castRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit* hit,
                           TriggerHits triggers) {
  auto hits = impl_->cast(origin, direction, maxDistance, triggers, false);
  if (hits.empty()) return false;
  if (hit) *hit = hits.front();
  return true;
}

std::vector<RayHit> PhysicsWorld::castRayAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             TriggerHits triggers) {
  return impl_->cast(origin, direction, maxDistance, triggers, true);
}

bool PhysicsWorld::castRayHitsOther(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SceneObject& own,
                                    TriggerHits triggers) {
  return impl_->hitsOther(origin, direction, maxDistance, own, triggers);
}

void PhysicsWorld::syncTransforms() { impl_->syncPoses(); }

RigidBody* PhysicsWorld::drivingBody(const SceneObject& object) const {
  auto it = impl_->records.find(object.serial());
  auto* body = it == impl_->records.end() ? nullptr : static_cast<RigidBody*>(Tracked::resolve(it->second->body));
  return body && body->isActiveAndEnabled() && !body->kinematic ? body : nullptr;
}

void PhysicsWorld::colliderChanged(Collider& collider, bool enabled) {
  Impl::ObjectRec& rec = impl_->recordFor(collider.object());
  std::erase(rec.colliders, collider.handle());
  if (enabled) rec.colliders.push_back(collider.handle());
  impl_->markDirty(rec);
}

void PhysicsWorld::bodyChanged(RigidBody& body, bool enabled) {
  Impl::ObjectRec& rec = impl_->recordFor(body.object());
  if (enabled) {
    rec.body = body.handle();
  } else if (rec.body == body.handle()) {
    // The body enabled before it takes over again (a fighter's own, after a shove's).
    rec.body = {};
    for (const auto& c : body.object().components()) {
      auto* other = dynamic_cast<RigidBody*>(c.get());
      if (other && other != &body && other->isActiveAndEnabled()) rec.body = other->handle();
    }
  }
  impl_->markDirty(rec);
}

bool PhysicsWorld::bodySleeping(const RigidBody& body) const {
  auto it = impl_->records.find(body.object().serial());
  if (it == impl_->records.end() || !it->second->rigid || it->second->body != body.handle()) return false;
  return !it->second->rigid->isActive();
}

void PhysicsWorld::wakeBody(const RigidBody& body) {
  auto it = impl_->records.find(body.object().serial());
  if (it != impl_->records.end() && it->second->rigid) it->second->rigid->activate(true);
}

bool castRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit* hit, TriggerHits triggers) {
  auto* physics = PhysicsWorld::current();
  return physics && physics->castRay(origin, direction, maxDistance, hit, triggers);
}

std::vector<RayHit> castRayAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, TriggerHits triggers) {
  auto* physics = PhysicsWorld::current();
  return physics ? physics->castRayAll(origin, direction, maxDistance, triggers) : std::vector<RayHit>{};
}

bool castRayHitsOther(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SceneObject& own,
                      TriggerHits triggers) {
  auto* physics = PhysicsWorld::current();
  return physics && physics->castRayHitsOther(origin, direction, maxDistance, own, triggers);
}

SceneObject* RayHit::object() const {
  Collider* c = collider.get();
  return c ? &c->object() : nullptr;
}

const EnumTable& enumTable(TriggerHits) {
  static const EnumTable table("TriggerHits", {{"Ignore", 0}, {"Include", 1}});
  return table;
}

}  // namespace wb
