// The live world: every scene object and component, their creation order, the tag index,
// the queue of destroys and the timers (calls by name and routines) that act on them.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Calls.h"
#include "core/Clock.h"
#include "core/SceneObject.h"

namespace wb {

class World {
 public:
  // A detached world holds prototypes (template contents): its objects never wake or update.
  enum class Kind { Live, Detached };
  explicit World(Kind kind = Kind::Live);
  // The clock that timers and timed destroys read; the engine sets it.
  void useClock(const Clock* clock);

  // While wakes are held, new objects and components join the world without waking; releasing
  // wakes them in creation order (each object's components in order: wake, then enable).
  // Content uses this to build a whole scene or tree before anything in it runs.
  void holdWakes();
  void releaseWakes();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  bool live() const { return kind_ == Kind::Live; }

  // Creates an empty active object (under `parent` if given). In a live world it wakes at once.
  SceneObject& create(std::string name, SceneObject* parent = nullptr);

  // Copies `original` (a live object or a prototype) with all its components, field values and
  // children. References that point inside the copied tree are remapped to the copy. The copy is
  // placed at a world position and rotation, under `parent` if given, and wakes inside this call.
  SceneObject& spawn(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject& spawn(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                     SceneObject* parent = nullptr);

  // Destroying: at the end of this frame, after a delay in game time, or at once.
  void destroy(SceneObject& object);
  void destroyAfter(SceneObject& object, double delay);
  void destroyNow(SceneObject& object);
  void destroyComponent(Component& component);

  // Keeps a root object (and its subtree) through scene changes.
  void makePersistent(SceneObject& object);
  // Destroys every object that is not persistent, at once (the old scene going away).
  void clearScene();

  const std::vector<SceneObject*>& roots() const { return roots_; }
  // A root by name, then a path below it: "UI/GamePlayPanel".
  SceneObject* find(std::string_view path) const;
  // Every active object with the tag, in creation order.
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::size_t countWithTag(std::string_view tag) const;

  // Components of a type anywhere in the world, in creation order.
  template <class T>
  T* findFirst(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const;
  Component* findFirst(const TypeInfo& type, bool includeInactive, int skip = 0) const;

  // Objects in creation order (nullptr entries are destroyed ones awaiting compaction).
  const std::vector<SceneObject*>& objects() const { return objects_; }

  // The frame's steps that belong to the world (the Engine calls them in its order).
  void startPending();
  void physicsStep();
  void frameUpdate();
  void afterFrameUpdate();
  void flushDestroys();  // end of frame
  Timers& timers() { return timers_; }

  std::size_t componentCount() const;

 private:
  friend class SceneObject;
  friend class Component;

  void adopt(SceneObject& object, SceneObject* parent);  // new object joins the hierarchy and lists
  void registerComponent(Component& component);
  void setActive(SceneObject& object, bool active);
  void refreshActivity(SceneObject& object);
  void componentEnabledChanged(Component& c);
  void tagChanged(SceneObject& object, const std::string& oldTag);
  void reparent(SceneObject& object, SceneObject* parent);
  void destroyTree(SceneObject& object);
  void runHook(Component& c, void (Component::*hook)(), const char* hookName);
  void forEachUpdating(void (Component::*hook)(), const char* hookName);
  void wake(Component& c);
  void disable(Component& c);
  void compact();
  SceneObject& cloneTree(const SceneObject& original, SceneObject* parent,
                         std::unordered_map<HandleId, HandleId>& map,
                         std::vector<std::pair<const Component*, Component*>>& pairs);

  struct TimedDestroy {
    HandleId object;
    double due;
  };

  Kind kind_;
  const Clock* clock_ = nullptr;
  std::uint64_t nextSerial_ = 1;
  int wakeHolds_ = 0;
  std::vector<HandleId> heldWakes_;
  std::vector<SceneObject*> objects_;                // creation order; the world owns them
  std::vector<SceneObject*> roots_;
  std::vector<Component*> components_;               // creation order
  std::vector<HandleId> unstarted_;
  std::unordered_map<std::string, std::vector<SceneObject*>> tagIndex_;  // creation order per tag
  std::vector<HandleId> destroyQueue_;           // queues hold handles: entries may die first
  std::vector<HandleId> componentDestroyQueue_;
  std::vector<TimedDestroy> timedDestroys_;
  bool compactPending_ = false;
  Timers timers_;
};

template <class T>
T* World::findFirst(bool includeInactive) const {
  for (Component* c : components_) {
    if (!c || c->destroyed_) continue;
    if (!includeInactive && !c->object().activeInHierarchy()) continue;
    if (auto t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::findAll(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_) {
    if (!c || c->destroyed_) continue;
    if (!includeInactive && !c->object().activeInHierarchy()) continue;
    if (auto t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

}  // namespace wb
