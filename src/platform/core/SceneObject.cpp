// Scene objects: transform math, hierarchy look-ups and component access.
// Activation, spawning and destroying live in World.cpp, which owns the lifecycle order.
#include "core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "core/Log.h"
#include "core/World.h"

namespace wb {

// Local position, rotation and scale are what is stored; world values are worked out from them
// through the parent chain when asked for. Transform reads and writes settle first, so an owed
// placement lands before its values are used or overwritten, and a write then calls moved to mark
// the kept world values stale from here down. Changes to tag, activity, parent and components are
// passed on to World. Component code may destroy objects while it runs, so add and broadcast hold
// handles across such calls and resolve them afterwards.
SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // The object already carries the new tag when the world is told, so the old one has to be handed
  // over.
  std::string old = std::exchange(tag_, std::move(tag));
  world_->tagChanged(*this, old);
}

void SceneObject::setActive(bool active) { world_->setActive(*this, active); }

// settle follows the raw placer pointer only while the handle of `by` resolves, so a destroyed
// component leaves nothing to call. A later debt replaces an earlier one.
void SceneObject::owePlacement(Component& by, Placer& placer) {
  placedBy_ = by.handle();
  placer_ = &placer;
  moved();
}

glm::vec3 SceneObject::position() const {
  settle();
  if (!parent_) return localPosition_;
  return glm::vec3(parent_->worldMatrix() * glm::vec4(localPosition_, 1.f));
}

glm::quat SceneObject::rotation() const {
  settle();
  if (rotationStale_) {
    // Composed from rotations alone, so a parent's scale cannot distort it; normalizing at each
    // level keeps rounding from growing down a deep chain.
    worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    rotationStale_ = false;
  }
  return worldRotation_;
}

void SceneObject::setPosition(glm::vec3 world) {
  settle();
  // Undoes the parent's placement: under an unrotated, unscaled parent at (10, 0, 0), world (12,
  // 0, 0) is stored as local (2, 0, 0).
  localPosition_ = parent_ ? glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(world, 1.f)) : world;
  moved();
}

void SceneObject::setRotation(glm::quat world) {
  settle();
  world = glm::normalize(world);
  // Solves world = parent * local for local: with the parent turned 90 degrees about Y, a world
  // turn of 120 is stored as 30.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
  moved();
}

glm::mat4 SceneObject::worldMatrix() const {
  settle();
  if (matrixStale_) {
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.f), localScale_);
    worldMatrix_ = parent_ ? parent_->worldMatrix() * local : local;
    matrixStale_ = false;
  }
  return worldMatrix_;
}

void SceneObject::moved() {
  // Composing a world value also freshens that value in the ancestors, so below an object with
  // both flags set nothing is fresh. If only one flag is set, the walk must still go on.
  if (matrixStale_ && rotationStale_) return;
  matrixStale_ = rotationStale_ = true;
  // Reading rotation() clears its flag here and above, so after a read every later change
  // comes this far and counts.
  ++poseVersion_;
  for (SceneObject* c : children_) c->moved();
}

glm::vec3 SceneObject::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 SceneObject::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 SceneObject::eulerAngles() const {
  float yaw, pitch, roll;
  glm::extractEulerAngleYXZ(glm::mat4_cast(rotation()), yaw, pitch, roll);
  glm::vec3 d = glm::degrees(glm::vec3(pitch, yaw, roll));
  // Angles read in 0..360 as an inspector shows them; -0 reads as 0.
  for (int i = 0; i < 3; ++i) {
    // A yaw of -90 reads as 270. Tiny negatives such as -0.00005 are left for the next line, which
    // turns them, and values just short of 360, into 0.
    if (d[i] < -1e-4f) d[i] += 360.f;
    if (std::abs(d[i]) < 1e-4f || std::abs(d[i] - 360.f) < 1e-4f) d[i] = 0.f;
  }
  return d;
}

void SceneObject::setEulerAngles(glm::vec3 degrees) {
  glm::vec3 r = glm::radians(degrees);
  setRotation(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  settle();
  // Walking up from the new parent and meeting this object means the move would close a loop, and
  // the walks up and down the hierarchy would then never end.
  for (SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      log::line("cannot put " + name_ + " under its own child " + parent->name_);
      return;
    }
  }
  // Taken while the old parent still applies; after the move the same local values would give
  // another place. World scale is not kept.
  glm::vec3 pos = position();
  glm::quat rot = rotation();
  world_->reparent(*this, parent);
  if (keepWorld) {
    setPosition(pos);
    setRotation(rot);
  }
}

SceneObject* SceneObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

// An empty path gives this object itself, and empty or "." parts are skipped, so "a//b" equals
// "a/b". The first child with a matching name is taken without going back: if two children are
// called "a" and only the second has a "b", "a/b" is not found.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const SceneObject* next = nullptr;
    for (SceneObject* c : at->children_) {
      if (c->name_ == part) {
        next = c;
        break;
      }
    }
    at = next;
  }
  return const_cast<SceneObject*>(at);
}

// An object counts as its own descendant.
bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* p = this; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component* SceneObject::get(const TypeInfo& type) const {
  for (const auto& c : components_) {
    if (!c->destroyed_ && c->type().isA(type)) return c.get();
  }
  return nullptr;
}

Component* SceneObject::add(const TypeInfo& type) {
  if (!type.create) {
    log::line("cannot add " + type.name + " to " + name_ + ": it cannot be made on its own");
    return nullptr;
  }
  std::unique_ptr<Reflected> made = type.create();
  // Until the release below, `made` owns the new object, so returning early here deletes it.
  auto* component = dynamic_cast<Component*>(made.get());
  if (!component) {
    log::line("cannot add " + type.name + " to " + name_ + ": it is not a component");
    return nullptr;
  }
  made.release();
  // Owner and list entry are set before the component is registered, so one that wakes inside that
  // call can already reach its object and be found on it.
  component->object_ = this;
  components_.emplace_back(component);
  const HandleId id = component->handle();
  world_->registerComponent(*component);
  // Its wake may have destroyed it, or this object, at once (a second copy of a singleton).
  return static_cast<Component*>(Tracked::resolve(id));
}

void SceneObject::remove(Component& component) { world_->destroyComponent(component); }

void SceneObject::broadcast(std::string_view operation, const Value& arg) {
  // Receivers are collected as handles first: an operation may add components, or destroy
  // this very object at once.
  std::vector<std::pair<HandleId, const OperationInfo*>> receivers;
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (const OperationInfo* op = c->type().operation(operation)) receivers.emplace_back(c->handle(), op);
  }
  if (receivers.empty()) {
    log::once("no component of " + name_ + " has an operation " + std::string(operation));
    return;
  }
  const std::string name = name_;  // the call may destroy this object at once
  for (const auto& [id, op] : receivers) {
    auto* c = static_cast<Component*>(Tracked::resolve(id));
    // An earlier receiver may have destroyed this one: it no longer resolves if gone at once, and
    // is flagged if it only goes later.
    if (!c || c->destroyed_) continue;
    const std::string& typeName = c->type().name;
    std::string why;
    // The reason starts with the operation's name, so a line reads like "Door/Lock.open takes a
    // number".
    if (!invokeOperation(*c, *op, arg, nullptr, &why)) log::once(name + "/" + typeName + "." + why);
  }
}

void SceneObject::visitDepthFirst(bool includeInactive,
                                  const std::function<bool(const SceneObject&)>& visit) const {
  // A detached prototype is not active in any hierarchy, so only live objects are turned away
  // here; otherwise prototypes could not be searched.
  if (!includeInactive && live_ && !activeInHierarchy_) return;
  if (!visit(*this)) return;
  // A stop below ends the whole walk, so the children are walked by a local recursion.
  struct Walker {
    bool includeInactive;
    const std::function<bool(const SceneObject&)>& visit;
    bool walk(const SceneObject& o) const {
      for (SceneObject* c : o.children_) {
        // The own flag is enough, as inactive parents were passed over on the way down; skipping a
        // child skips its whole subtree.
        if (!includeInactive && !c->activeSelf_) continue;
        if (!visit(*c)) return false;
        if (!walk(*c)) return false;
      }
      return true;
    }
  };
  Walker{includeInactive, visit}.walk(*this);
}

}  // namespace wb
