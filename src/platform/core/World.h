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

  // Components of a type anywhere in the world, in creation order. Found through the world's
  // lists per class, so a look-up costs what it finds, not what the world holds.
  template <class T>
  T* findFirst(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const;
  Component* findFirst(const TypeInfo& type, bool includeInactive, int skip = 0) const;
  // Every live component of `type` or a class derived from it, in creation order.
  void collect(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const;

  // Objects in creation order (nullptr entries are destroyed ones awaiting compaction).
  const std::vector<SceneObject*>& objects() const { return objects_; }
  // Changes whenever a look-up by class may answer differently: a component added, destroyed,
  // removed, enabled or disabled, or an object made, turned on or off or moved to another parent.
  // While it stays, what one found (findAll, collect) is still the answer.
  std::uint64_t lookupVersion() const { return lookupVersion_; }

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
  void runHookPass(Hook hook);
  void listHooks(Component& c);
  void unlistHooks(Component& c);
  void closeHoles(HookList& list, std::size_t hook);
  void queueStart(Component& c);
  void forget(Component& c);  // out of every list, as it is destroyed
  static bool findable(const Component* c, bool includeInactive);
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
  // Waiting to start: woken, enabled and active since they were queued (checked again at start).
  std::vector<HandleId> startQueue_;
  // During a start pass: the rest of the pass, and the serials it covers, so that a component
  // enabled by an earlier start is started later in the same pass, as creation order says.
  struct PendingStart {
    std::uint64_t serial;
    HandleId id;
  };
  std::vector<PendingStart> startPass_;
  std::size_t startCursor_ = 0;
  std::uint64_t startPassEnd_ = 0;
  bool starting_ = false;
  HookList hooks_[hookCount];
  // Components by exact class, in creation order (nullptr where one was destroyed, until compact).
  std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;
  // For a queried class: the lists of the classes derived from it. Cleared when a class first
  // appears in this world.
  mutable std::unordered_map<const TypeInfo*, std::vector<const std::vector<Component*>*>> derived_;
  const std::vector<const std::vector<Component*>*>& listsOf(const TypeInfo& type) const;
  std::unordered_map<std::string, std::vector<SceneObject*>> tagIndex_;  // creation order per tag
  std::vector<HandleId> destroyQueue_;           // queues hold handles: entries may die first
  std::vector<HandleId> componentDestroyQueue_;
  std::vector<TimedDestroy> timedDestroys_;
  // Destroyed entries still in the lists: swept out once they are an eighth of them, not after
  // every destroy (a frame's spent effect would otherwise cost a pass over every list).
  std::size_t garbage_ = 0;
  std::uint64_t lookupVersion_ = 0;
  Timers timers_;
};

template <class T>
T* World::findFirst(bool includeInactive) const {
  if constexpr (detail::OwnDescription<T>) {
    return static_cast<T*>(findFirst(typeOf<T>(), includeInactive));
  } else {
    for (Component* c : components_) {
      if (!c || c->destroyed_) continue;
      if (!includeInactive && !c->object().activeInHierarchy()) continue;
      if (auto t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
}

template <class T>
std::vector<T*> World::findAll(bool includeInactive) const {
  std::vector<T*> out;
  if constexpr (detail::OwnDescription<T>) {
    // Gathered into memory kept from the last look (several a frame): only the answer is new.
    thread_local std::vector<Component*> found;
    found.clear();
    collect(typeOf<T>(), includeInactive, found);
    out.reserve(found.size());
    for (Component* c : found) out.push_back(static_cast<T*>(c));
  } else {
    for (Component* c : components_) {
      if (!c || c->destroyed_) continue;
      if (!includeInactive && !c->object().activeInHierarchy()) continue;
      if (auto t = dynamic_cast<T*>(c)) out.push_back(t);
    }
  }
  return out;
}

}  // namespace wb
