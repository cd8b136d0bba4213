// A scene object: name, tag, active flag, place in the transform hierarchy and its components.
// Objects are created, spawned and destroyed through the World, which owns them.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"

namespace wb {

class World;

class SceneObject : public Tracked {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);  // keeps the world's tag index right
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  // Active flag of its own, and whether it and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool persistent() const { return persistent_; }
  // Destroyed this frame: it still works until the end of the frame, then it is gone.
  bool destroyed() const { return destroyPending_; }
  std::uint64_t serial() const { return serial_; }

  // Transform. Local values are relative to the parent; world values are composed when first
  // read after a change of this object or a parent, and kept until the next change.
  glm::vec3 localPosition() const {
    settle();
    return localPosition_;
  }
  glm::quat localRotation() const {
    settle();
    return localRotation_;
  }
  glm::vec3 localScale() const { return localScale_; }
  void setLocalPosition(glm::vec3 p) {
    settle();
    localPosition_ = p;
    moved();
  }
  void setLocalRotation(glm::quat r) {
    settle();
    localRotation_ = glm::normalize(r);
    moved();
  }
  void setLocalScale(glm::vec3 s) {
    settle();
    localScale_ = s;
    moved();
  }

  // A component that places this object (a model's bone anchors) may owe the placement instead,
  // and make it only when the object's transform is first read or written: no one can tell it
  // came late, and a placement no one looks at is never made. Owing counts as a move at once.
  class Placer {
   public:
    virtual void place() = 0;

   protected:
    ~Placer() = default;
  };
  void owePlacement(Component& by, Placer& placer);
  // The owed placement is made (by its placer, which calls this first) or no longer owed.
  void placementMade() { placedBy_ = {}; }
  glm::vec3 position() const;
  glm::quat rotation() const;
  // Changes whenever the world position, rotation or scale may have changed since rotation()
  // was last read: one who reads rotation() each time it finds a new number here misses no
  // change, and one who finds the same number may keep what it read last time.
  std::uint64_t poseVersion() const { return poseVersion_; }
  void setPosition(glm::vec3 world);
  void setRotation(glm::quat world);
  glm::mat4 worldMatrix() const;
  glm::vec3 forward() const;  // +Z
  glm::vec3 right() const;    // +X
  glm::vec3 up() const;       // +Y
  // Degrees, applied Y then X then Z (yaw, pitch, roll) as a person turning would read them.
  glm::vec3 eulerAngles() const;
  void setEulerAngles(glm::vec3 degrees);

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  // Keeps the world position and rotation unless `keepWorld` is false.
  void setParent(SceneObject* parent, bool keepWorld = true);
  std::size_t childCount() const { return children_.size(); }
  SceneObject* child(std::size_t index) const;
  // A direct child by name, or a descendant by a path "a/b"; nullptr when absent.
  SceneObject* find(std::string_view path) const;
  const std::vector<SceneObject*>& children() const { return children_; }
  bool isDescendantOf(const SceneObject& ancestor) const;
  // "Root/child/grandchild" from the scene root.
  std::string path() const;

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* get(const TypeInfo& type) const;
  template <class T>
  T* get() const;
  // On this object or below it, depth first; inactive objects are skipped unless asked for.
  template <class T>
  T* getInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) const;
  template <class T>
  T* getInParent() const;
  // Adds a component; it wakes inside the call when the object is active. Returns nullptr if it
  // could not be made or was destroyed while waking.
  template <class T>
  T* add();
  Component* add(const TypeInfo& type);
  // Removes at the end of the frame, as destroying an object does.
  void remove(Component& component);

  // Calls the operation on every component of this object that has it.
  void broadcast(std::string_view operation, const Value& arg = {});

 private:
  friend class World;

  void visitDepthFirst(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const;
  // Marks the kept world values of this object and everything below it as stale. A stale
  // object's subtree is all stale already, so the walk stops there.
  void moved();
  // Makes the placement owed to this object, if any (its placer gone, none is owed).
  void settle() const {
    if (placedBy_ && Tracked::resolve(placedBy_)) placer_->place();
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t serial_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when it joins the live world
  bool persistent_ = false;
  bool destroyPending_ = false;
  bool unlinked_ = false;  // leaving the world's lists (while its tree is destroyed)
  bool live_ = false;  // part of the running world, not a detached prototype
  std::size_t listIndex_ = 0;  // position in the world's creation-order list

  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  // The component as a T, or nullptr.
  template <class T>
  static T* as(Component* c);

  mutable glm::mat4 worldMatrix_{1.f};
  mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable bool matrixStale_ = true;
  mutable bool rotationStale_ = true;
  std::uint64_t poseVersion_ = 0;
  HandleId placedBy_;  // the component owing this object its placement, while it does
  Placer* placer_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {
// A class with a description of its own is found by its type information (the world's lists,
// a component's recorded class); any other (an interface several components implement) is found
// by asking each component.
template <class T>
concept OwnDescription = std::derived_from<T, Component> && requires { typename T::Self; } &&
                         std::is_same_v<typename T::Self, T>;
}  // namespace detail

template <class T>
T* SceneObject::as(Component* c) {
  if constexpr (detail::OwnDescription<T>) {
    if (c->type_) return c->type_->isA(typeOf<T>()) ? static_cast<T*>(c) : nullptr;
  }
  return dynamic_cast<T*>(c);
}

template <class T>
T* SceneObject::get() const {
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto t = as<T>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
  T* found = nullptr;
  visitDepthFirst(includeInactive, [&](const SceneObject& o) {
    found = o.get<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::getAllInChildren(bool includeInactive) const {
  std::vector<T*> out;
  visitDepthFirst(includeInactive, [&](const SceneObject& o) {
    for (const auto& c : o.components_) {
      if (c->destroyed_) continue;
      if (auto t = as<T>(c.get())) out.push_back(t);
    }
    return true;
  });
  return out;
}

template <class T>
T* SceneObject::getInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (auto t = o->get<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* SceneObject::add() {
  return static_cast<T*>(add(typeOf<T>()));
}

}  // namespace wb

#include "core/Describe.h"
