// The lifecycle order of objects and components: creation, activation, spawning, per-frame
// hooks and destruction. Component.h documents the order this file implements.
#include "core/World.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "core/Failure.h"
#include "core/Log.h"

namespace wb {

// The names are stored on the hook lists themselves, so a failure logged from a running list can
// say which hook threw.
World::World(Kind kind) : kind_(kind) {
  hooks_[std::size_t(Hook::PhysicsStep)].name = "physics step";
  hooks_[std::size_t(Hook::Frame)].name = "frame update";
  hooks_[std::size_t(Hook::AfterFrame)].name = "after-frame update";
}

// Every component is marked destroyed before the first object is freed, so the flag is already set
// across the whole world while the objects go one by one.
World::~World() {
  // Tear down without calling hooks: the world itself is going away (end of run or test).
  for (SceneObject* o : objects_) {
    // Destroyed objects leave a null entry behind until compact() runs.
    if (!o) continue;
    for (auto& c : o->components_) c->destroyed_ = true;
  }
  for (SceneObject* o : objects_) delete o;
}

// The timers get the same clock, so timed destroys and timers measure the same time.
void World::useClock(const Clock* clock) {
  clock_ = clock;
  timers_.useClock(clock);
}

void World::holdWakes() { ++wakeHolds_; }

// Holds nest, and only the release that brings the count back to zero wakes anything. The list is
// swapped out first because a wake may spawn: that inner spawn raises the count from 0 to 1 and
// back, and so wakes its own components at once, before the rest of this list.
void World::releaseWakes() {
  assert(wakeHolds_ > 0);
  if (--wakeHolds_ > 0) return;
  std::vector<HandleId> ids;
  ids.swap(heldWakes_);
  // A wake may destroy or deactivate what comes after it, so each is looked up again.
  for (HandleId id : ids) {
    auto* c = static_cast<Component*>(Tracked::resolve(id));
    // A component whose object is inactive is simply dropped here; refreshActivity wakes it when
    // the object is turned on.
    if (c && !c->destroyed_ && c->object().activeInHierarchy()) wake(*c);
  }
}

SceneObject& World::create(std::string name, SceneObject* parent) {
  auto* object = new SceneObject(*this, std::move(name));
  adopt(*object, parent);
  return *object;
}

// Reads the object's tag and its own active flag, so both must be set before the call, as
// cloneTree does. The newest object has the highest serial, so appending keeps each list in
// creation order.
void World::adopt(SceneObject& object, SceneObject* parent) {
  ++lookupVersion_;
  object.serial_ = nextSerial_++;
  object.live_ = live();
  // The position lets destroyTree clear this entry without a search; compact() renumbers it.
  object.listIndex_ = objects_.size();
  objects_.push_back(&object);
  object.parent_ = parent;
  if (parent) parent->children_.push_back(&object);
  else roots_.push_back(&object);
  // In a detached world this is false for every object, which is what keeps prototypes out of the
  // look-ups that want active objects.
  object.activeInHierarchy_ = live() && object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  tagIndex_[object.tag_].push_back(&object);
}

void World::registerComponent(Component& c) {
  ++lookupVersion_;
  c.serial_ = nextSerial_++;
  c.listIndex_ = components_.size();
  components_.push_back(&c);
  const TypeInfo& type = c.type();
  c.type_ = &type;
  // A class without a description of its own reports its base's; it is called virtually.
  c.batchType_ = type.cppType && typeid(c) == *type.cppType ? &type : nullptr;
  auto [list, added] = byType_.try_emplace(&type);
  // A cached answer in derived_ may lack the new class, so all of them are rebuilt on demand.
  if (added) derived_.clear();
  c.typeSlot_ = list->second.size();
  list->second.push_back(&c);
  if (!live()) return;
  // Inactive objects' components are held too, since activity is tested at release and may change
  // before then.
  if (wakeHolds_ > 0) heldWakes_.push_back(c.handle());
  else if (c.object().activeInHierarchy()) wake(c);
}

namespace detail {
// Must be called from inside a catch block, because it logs the exception being handled at that
// moment.
void hookFailed(const HookList& list, HandleId id) {
  auto* still = static_cast<Component*>(Tracked::resolve(id));
  std::string who = still ? still->object().name() + "/" + still->type().name : "a destroyed component";
  logFailure(who + " " + list.name, std::current_exception());
}
}  // namespace detail

// An exception ends here in the log, so one failing hook does not stop the hooks after it. The
// component may have been freed by the time this returns, which is why the handle is taken before
// the call.
void World::runHook(Component& c, void (Component::*hook)(), const char* hookName) {
  const HandleId id = c.handle();
  // Looked up again when naming it: the hook may have destroyed its own object at once.
  try {
    (c.*hook)();
  } catch (...) {
    auto* still = static_cast<Component*>(Tracked::resolve(id));
    std::string who = still ? still->object().name() + "/" + still->type().name : "a destroyed component";
    logFailure(who + " " + hookName, std::current_exception());
  }
}

// Serves both first waking and every later enabling: the first part runs once in a component's
// life, the second once per enabled period. Each flag is set before its hook, so a hook that leads
// back here does not run twice.
void World::wake(Component& c) {
  if (!c.woken_) {
    c.woken_ = true;
    const HandleId id = c.handle();
    runHook(c, &Component::onWake, "wake");
    // A second copy of a singleton may destroy itself at once while waking.
    if (!Tracked::resolve(id)) return;
  }
  // Tested after onWake, which may have disabled the component or turned its object off.
  if (c.enabled_ && !c.notifiedEnabled_ && !c.destroyed_ && c.object().activeInHierarchy()) {
    c.notifiedEnabled_ = true;
    // A component that has already started returns to the per-frame lists directly, while a new
    // one must first go through startPending. This comes before onEnabled so that a disable()
    // during that hook takes the component off the lists again.
    if (c.started_) listHooks(c);
    else queueStart(c);
    runHook(c, &Component::onEnabled, "enable");
  }
}

// Does nothing unless onEnabled was announced, so the two hooks come in pairs. A start still
// queued is left in the queue; startPending tests the component again when its turn comes.
void World::disable(Component& c) {
  if (!c.notifiedEnabled_) return;
  c.notifiedEnabled_ = false;
  unlistHooks(c);
  runHook(c, &Component::onDisabled, "disable");
}

// At most one start is waiting per component, however often it is disabled and enabled before its
// turn.
void World::queueStart(Component& c) {
  if (!live() || c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  // Enabled by an earlier start of this very pass, and older than the pass: it starts later in
  // the pass, where its creation order puts it.
  if (starting_ && c.serial_ < startPassEnd_ && c.serial_ > startPass_[startCursor_ - 1].serial) {
    auto at = std::upper_bound(startPass_.begin() + std::ptrdiff_t(startCursor_), startPass_.end(), c.serial_,
                               [](std::uint64_t s, const PendingStart& p) { return s < p.serial; });
    startPass_.insert(at, {c.serial_, c.handle()});
    return;
  }
  startQueue_.push_back(c.handle());
}

// Safe to call twice, since a hook whose slot is already filled is skipped. Entries are kept in
// order of serial, so a component that comes back regains its old place among the others.
void World::listHooks(Component& c) {
  if (!c.started_ || !c.notifiedEnabled_ || c.destroyed_) return;
  for (std::size_t h = 0; h < hookCount; ++h) {
    if (c.hookSlot_[h] != HookList::idle) continue;
    // Without a batch type nothing is known about which hooks the class overrides, so it is listed
    // under all of them.
    if (c.batchType_ && !c.batchType_->hooks.overrides[h]) continue;
    auto& entries = hooks_[h].entries;
    // Finds the first entry with a higher serial, so a hole left by this component would be
    // directly before it.
    auto at = std::upper_bound(entries.begin(), entries.end(), c.serial_,
                               [](std::uint64_t s, const HookEntry& e) { return s < e.serial; });
    std::size_t pos = std::size_t(at - entries.begin());
    // Back into its own hole (it left and came back since the list was last closed): nothing
    // shifts, and a pass that already ran it does not run it again.
    if (pos > 0 && entries[pos - 1].serial == c.serial_) {
      entries[pos - 1].component = &c;
      c.hookSlot_[h] = pos - 1;
      continue;
    }
    entries.insert(at, HookEntry{&c, c.batchType_, c.handle(), c.serial_});
    // Everything from the insertion point on has moved by one, so each of those components needs
    // its slot renewed, the new one included.
    for (std::size_t i = pos; i < entries.size(); ++i) {
      if (entries[i].component) entries[i].component->hookSlot_[h] = i;
    }
    HookList& list = hooks_[h];
    // An entry inserted at or before the running one pushes it along. With the cursor at 3 and an
    // insertion at 1, the running entry is now at 4; without the step it would run a second time.
    // An entry inserted after the cursor still gets its turn in this pass.
    if (list.cursor != HookList::idle && pos <= list.cursor) ++list.cursor;
  }
}

// Entries are emptied, not erased, because a pass may be walking the list and other components'
// slots must stay valid.
void World::unlistHooks(Component& c) {
  for (std::size_t h = 0; h < hookCount; ++h) {
    std::size_t& slot = c.hookSlot_[h];
    if (slot == HookList::idle) continue;
    hooks_[h].entries[slot].component = nullptr;
    hooks_[h].holes = true;
    slot = HookList::idle;
  }
}

// Moves entries, so it runs only before a pass sets its cursor.
void World::closeHoles(HookList& list, std::size_t hook) {
  std::erase_if(list.entries, [](const HookEntry& e) { return e.component == nullptr; });
  for (std::size_t i = 0; i < list.entries.size(); ++i) list.entries[i].component->hookSlot_[hook] = i;
  list.holes = false;
}

void World::componentEnabledChanged(Component& c) {
  ++lookupVersion_;
  // A component that has not woken needs nothing now: wake() reads its enabled flag when the time
  // comes.
  if (!live() || c.destroyed_ || !c.woken_) return;
  // Enabling under an inactive object matches neither branch; the hooks wait until the object
  // becomes active.
  if (c.enabled_ && c.object().activeInHierarchy()) wake(c);
  else if (!c.enabled_) disable(c);
}

// A detached world only stores the flag, which cloneTree later copies to the spawned object.
void World::setActive(SceneObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  if (live()) refreshActivity(object);
}

void World::refreshActivity(SceneObject& object) {
  std::vector<Component*> changed;
  // First settle every flag of the subtree, then run hooks, so hooks see a consistent hierarchy.
  struct Walk {
    static void run(SceneObject& o, bool parentActive, std::vector<Component*>& changed) {
      bool now = o.activeSelf_ && parentActive;
      // Activity below depends only on this object and the flags beneath it, so the walk can stop.
      // Turning on a child under an inactive parent ends here with no hooks run.
      if (now == o.activeInHierarchy_) return;  // this subtree did not change
      o.activeInHierarchy_ = now;
      for (auto& c : o.components_) changed.push_back(c.get());
      for (SceneObject* child : o.children_) run(*child, now, changed);
    }
  };
  Walk::run(object, !object.parent_ || object.parent_->activeInHierarchy_, changed);
  if (changed.empty()) return;
  ++lookupVersion_;
  // Read before the hooks, since one of them may destroy the object.
  const bool deactivated = !object.activeInHierarchy_;
  std::vector<HandleId> ids;
  for (Component* c : changed) ids.push_back(c->handle());
  for (HandleId id : ids) {
    auto* c = static_cast<Component*>(Tracked::resolve(id));
    if (!c || c->destroyed_) continue;
    // Asks for the activity as it is now, not as the walk left it, because an earlier hook in this
    // loop may have switched it again. Both wake() and disable() do nothing if the component is
    // already in the right state.
    if (c->object().activeInHierarchy()) {
      if (wakeHolds_ > 0) heldWakes_.push_back(c->handle());
      else wake(*c);
    } else {
      disable(*c);
    }
  }
  if (deactivated) timers_.endInactiveOwners();
}

// Expects the object to carry its new tag already. If the new tag's list holds serials 3, 8 and
// 12, an object with serial 5 goes between 3 and 8.
void World::tagChanged(SceneObject& object, const std::string& oldTag) {
  auto& old = tagIndex_[oldTag];
  std::erase(old, &object);
  auto& now = tagIndex_[object.tag_];
  // Keep creation order: insert by serial (usually at the end).
  auto at = std::upper_bound(now.begin(), now.end(), object.serial_,
                             [](std::uint64_t s, const SceneObject* o) { return s < o->serial_; });
  now.insert(at, &object);
}

// The object becomes the last child of its new parent, or the last root when the parent is null.
void World::reparent(SceneObject& object, SceneObject* parent) {
  ++lookupVersion_;
  auto& from = object.parent_ ? object.parent_->children_ : roots_;
  std::erase(from, &object);
  object.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&object);
  object.moved();
  if (parent && object.persistent_) object.persistent_ = false;  // only roots persist
  // Moving under an inactive parent (or out from under one) changes activity as setActive does.
  if (live()) refreshActivity(object);
}

// Builds the objects and components but copies no field values: a field may link to something
// later in the tree, so spawn fills them from the pairs once the map is complete.
SceneObject& World::cloneTree(const SceneObject& original, SceneObject* parent,
                              std::unordered_map<HandleId, HandleId>& map,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto* copy = new SceneObject(*this, original.name_);
  copy->tag_ = original.tag_;
  copy->activeSelf_ = original.activeSelf_;
  original.settle();
  copy->localPosition_ = original.localPosition_;
  copy->localRotation_ = original.localRotation_;
  copy->localScale_ = original.localScale_;
  adopt(*copy, parent);
  map[original.handle()] = copy->handle();
  for (const auto& c : original.components_) {
    if (c->destroyed_) continue;
    Component* made = copy->add(c->type());
    // A component that could not be made gets no map entry, so links to it in the copy still lead
    // to the original's.
    if (!made) continue;
    // Written directly, without the enable hooks; spawn is holding wakes, so wake() finds the
    // copied state.
    made->enabled_ = c->enabled_;
    map[c->handle()] = made->handle();
    pairs.emplace_back(c.get(), made);
  }
  for (const SceneObject* child : original.children_) cloneTree(*child, copy, map, pairs);
  return *copy;
}

namespace {

// A link whose target lies outside the copied tree is not in the map and stays as it is, so
// original and copy share that target.
void remap(Value& v, const std::unordered_map<HandleId, HandleId>& map) {
  if (auto* link = std::get_if<ValueLink>(&v.data)) {
    auto it = map.find(link->id);
    if (it != map.end()) link->id = it->second;
  } else if (auto* list = std::get_if<ValueList>(&v.data)) {
    for (Value& x : *list) remap(x, map);
  } else if (auto* record = std::get_if<ValueRecord>(&v.data)) {
    for (auto& [name, x] : *record) remap(x, map);
  }
}

}  // namespace

// Uses the original's world placement, so the copy appears in the same spot even under a different
// parent.
SceneObject& World::spawn(const SceneObject& original, SceneObject* parent) {
  return spawn(original, original.position(), original.rotation(), parent);
}

SceneObject& World::spawn(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                          SceneObject* parent) {
  // Held until fields and placement are set, so onWake sees a finished copy. If the caller holds
  // wakes as well, the copy wakes at the caller's release and not inside this call.
  holdWakes();
  std::unordered_map<HandleId, HandleId> map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  SceneObject& copy = cloneTree(original, parent, map, pairs);
  for (auto& [from, to] : pairs) {
    for (const FieldInfo* f : from->type().allFields()) {
      Value v = f->get(fieldTarget(*from));
      remap(v, map);
      // A field that refuses its value is logged and keeps what the new component had; the other
      // fields are still copied.
      if (std::string why = f->set(fieldTarget(*to), v); !why.empty()) {
        log::line("copying " + original.name_ + "/" + from->type().name + "." + f->name + ": " + why);
      }
    }
  }
  copy.setPosition(position);
  copy.setRotation(rotation);
  releaseWakes();
  return copy;
}

// The flag keeps an object from being queued twice. The object remains fully usable until
// flushDestroys.
void World::destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.push_back(object.handle());
}

void World::destroyAfter(SceneObject& object, double delay) {
  if (delay <= 0) return destroy(object);
  // At time 10 with a delay of 2.5 the object is due at 12.5. If it dies earlier, its handle no
  // longer resolves and the entry has no effect.
  timedDestroys_.push_back({object.handle(), (clock_ ? clock_->time() : 0.0) + delay});
}

void World::destroyNow(SceneObject& object) { destroyTree(object); }

void World::destroyComponent(Component& component) {
  if (component.destroyQueued_) return;
  component.destroyQueued_ = true;
  componentDestroyQueue_.push_back(component.handle());
}

void World::makePersistent(SceneObject& object) {
  // clearScene looks at the flag on roots only, so a child has to become a root first.
  if (object.parent_) object.setParent(nullptr);
  object.persistent_ = true;
}

void World::clearScene() {
  // Collected first because destroyTree removes each one from roots_.
  std::vector<SceneObject*> doomed;
  for (SceneObject* r : roots_) {
    if (!r->persistent_) doomed.push_back(r);
  }
  for (SceneObject* r : doomed) destroyTree(*r);
}

// Works in stages over the whole tree: all disable hooks, then all destroy hooks, then unlinking,
// then freeing. So no onDestroy runs before every component in the tree has been disabled.
void World::destroyTree(SceneObject& object) {
  std::vector<SceneObject*> tree;
  struct Collect {
    static void run(SceneObject& o, std::vector<SceneObject*>& out) {
      out.push_back(&o);
      for (SceneObject* c : o.children_) run(*c, out);
    }
  };
  Collect::run(object, tree);
  // Makes a destroy() call from a hook on anything in this tree a no-op.
  for (SceneObject* o : tree) o->destroyPending_ = true;
  // Hooks first, while everything in the tree can still be reached.
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      disable(*c);
    }
  }
  for (SceneObject* o : tree) {
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      // A component that never woke gets no destroy hook either.
      if (c->woken_) runHook(*c, &Component::onDestroy, "destroy");
      c->destroyed_ = true;
      ++lookupVersion_;
    }
  }
  // Then unlink: out of the parent, the tag index and the update lists. Each tag's list is
  // swept once for the whole tree, not once per object.
  auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
  std::erase(siblings, &object);
  // These point at the tags inside the objects, so they must be used before the objects are
  // deleted.
  std::vector<const std::string*> tags;
  for (SceneObject* o : tree) {
    o->unlinked_ = true;
    if (std::find_if(tags.begin(), tags.end(), [&](const std::string* t) { return *t == o->tag_; }) == tags.end()) {
      tags.push_back(&o->tag_);
    }
    // Only emptied, so that the list positions stored in other objects stay right until compact().
    objects_[o->listIndex_] = nullptr;
    ++garbage_;
    for (auto& c : o->components_) forget(*c);
  }
  for (const std::string* tag : tags) {
    std::erase_if(tagIndex_[*tag], [](const SceneObject* o) { return o->unlinked_; });
  }
  // Deepest first, so that no object outlives the parent it points at.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) delete *it;
  timers_.endInactiveOwners();
}

// Due timed destroys join the ordinary queue first and are then carried out in the same call.
void World::flushDestroys() {
  if (clock_ && !timedDestroys_.empty()) {
    double now = clock_->time();
    std::vector<HandleId> due;
    std::erase_if(timedDestroys_, [&](const TimedDestroy& d) {
      // The small margin lets a due time that rounding has put just past the current time count as
      // reached.
      if (d.due > now + 1e-6) return false;
      due.push_back(d.object);
      return true;
    });
    for (HandleId id : due) {
      if (auto* o = static_cast<SceneObject*>(Tracked::resolve(id))) destroy(*o);
    }
  }
  // Destroys asked for by hooks of what is being destroyed are handled in the same flush.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Swapped out so that hooks can add to the queue during the loop; the outer loop repeats until
    // a round adds nothing.
    std::vector<HandleId> objects;
    objects.swap(destroyQueue_);
    for (HandleId id : objects) {
      if (auto* o = static_cast<SceneObject*>(Tracked::resolve(id))) destroyTree(*o);
    }
    std::vector<HandleId> parts;
    parts.swap(componentDestroyQueue_);
    for (HandleId id : parts) {
      auto* c = static_cast<Component*>(Tracked::resolve(id));
      // The component may already have gone together with its object in the loop above.
      if (!c || c->destroyed_) continue;
      disable(*c);
      if (c->woken_) runHook(*c, &Component::onDestroy, "destroy");
      c->destroyed_ = true;
      ++lookupVersion_;
      forget(*c);
      auto& list = c->object_->components_;
      // This frees the component, so it comes after forget(), which needs its stored positions.
      std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }
  // The sizes include the emptied entries. With 60 object and 20 component entries, 9 destroyed
  // ones give 72 and wait, while 10 give 80 and trigger the sweep.
  if (garbage_ > 0 && garbage_ * 8 >= objects_.size() + components_.size()) compact();
}

// Erasing keeps the remaining order, so the lists stay in creation order. The class lists are
// changed in place, so the pointers to them in derived_ remain good.
void World::compact() {
  garbage_ = 0;
  std::erase(objects_, nullptr);
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->listIndex_ = i;
  std::erase(components_, nullptr);
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->listIndex_ = i;
  for (auto& [type, list] : byType_) {
    std::erase(list, nullptr);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->typeSlot_ = i;
  }
}

// Relies on the stored list position and class slot being current, which is why compact() renews
// both.
void World::forget(Component& c) {
  unlistHooks(c);
  components_[c.listIndex_] = nullptr;
  ++garbage_;
  byType_[c.type_][c.typeSlot_] = nullptr;
}

// Inactive objects are found too. When several roots share the name, the search goes on to the
// next one if the rest of the path is not below the first.
SceneObject* World::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::size_t slash = path.find('/');
  std::string_view root = path.substr(0, slash);
  for (SceneObject* r : roots_) {
    if (r->name_ != root) continue;
    if (slash == std::string_view::npos) return r;
    if (SceneObject* found = r->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  // Looks up without inserting, so asking for an unknown tag adds no entry to the index.
  auto it = tagIndex_.find(std::string(tag));
  if (it == tagIndex_.end()) return out;
  out.reserve(it->second.size());
  for (SceneObject* o : it->second) {
    if (o->activeInHierarchy_) out.push_back(o);
  }
  return out;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  auto it = tagIndex_.find(std::string(tag));
  if (it == tagIndex_.end()) return nullptr;
  // The list is in creation order, so this returns the oldest active object.
  for (SceneObject* o : it->second) {
    if (o->activeInHierarchy_) return o;
  }
  return nullptr;
}

std::size_t World::countWithTag(std::string_view tag) const {
  auto it = tagIndex_.find(std::string(tag));
  if (it == tagIndex_.end()) return 0;
  return std::size_t(std::count_if(it->second.begin(), it->second.end(),
                                   [](const SceneObject* o) { return o->activeInHierarchy_; }));
}

// The cached pointers stay valid as byType_ grows, because an unordered_map does not move its
// elements when it rehashes. An empty answer is cached as well, until a new class appears.
const std::vector<const std::vector<Component*>*>& World::listsOf(const TypeInfo& type) const {
  auto [it, added] = derived_.try_emplace(&type);
  if (added) {
    for (const auto& [exact, list] : byType_) {
      if (exact->isA(type)) it->second.push_back(&list);
    }
  }
  return it->second;
}

bool World::findable(const Component* c, bool includeInactive) {
  return c && !c->destroyed_ && (includeInactive || c->object().activeInHierarchy());
}

// Adds to what is in out, and the sort for several classes covers all of it, so callers pass an
// empty vector.
void World::collect(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const {
  const auto& lists = listsOf(type);
  for (const auto* list : lists) {
    for (Component* c : *list) {
      if (findable(c, includeInactive)) out.push_back(c);
    }
  }
  // Several classes: back into creation order.
  if (lists.size() > 1) {
    std::sort(out.begin(), out.end(), [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
  }
}

// Here skip is how many matches to pass over: 0 gives the oldest, 2 the third, and null when there
// are not that many.
Component* World::findFirst(const TypeInfo& type, bool includeInactive, int skip) const {
  if (skip > 0) {
    std::vector<Component*> all;
    collect(type, includeInactive, all);
    return std::size_t(skip) < all.size() ? all[std::size_t(skip)] : nullptr;
  }
  Component* first = nullptr;
  for (const auto* list : listsOf(type)) {
    for (Component* c : *list) {
      // Each list ascends by serial, so once past the best one found so far, nothing later in this
      // list can be older. With serial 7 in hand, a list of 9 and 11 ends at 9.
      if (first && c && c->serial_ > first->serial_) break;
      if (!findable(c, includeInactive)) continue;
      first = c;
      break;
    }
  }
  return first;
}

void World::startPending() {
  if (startQueue_.empty()) return;
  for (HandleId id : startQueue_) {
    if (auto* c = static_cast<Component*>(Tracked::resolve(id))) startPass_.push_back({c->serial_, id});
  }
  startQueue_.clear();
  std::sort(startPass_.begin(), startPass_.end(),
            [](const PendingStart& a, const PendingStart& b) { return a.serial < b.serial; });
  starting_ = true;
  // Components created during the pass get this serial or a higher one, so queueStart leaves them
  // for the next call.
  startPassEnd_ = nextSerial_;
  // Handles, not pointers, carry each one across the starts before it (a start may destroy).
  for (startCursor_ = 0; startCursor_ < startPass_.size();) {
    // The handle is copied and the cursor moved before the hook runs, because queueStart may
    // insert into the pass and measures from the cursor.
    const HandleId id = startPass_[startCursor_++].id;
    auto* c = static_cast<Component*>(Tracked::resolve(id));
    if (!c) continue;
    // Cleared even if the component is passed over below, so that enabling it later can queue it
    // again.
    c->startQueued_ = false;
    if (c->destroyed_ || c->started_ || !c->woken_ || !c->isActiveAndEnabled()) continue;
    // Set before the hook, so a component whose onBegin throws still counts as started and is not
    // tried again.
    c->started_ = true;
    runHook(*c, &Component::onBegin, "start");
    // If onBegin disabled the component, listHooks sees that and leaves it off the lists.
    if (auto* still = static_cast<Component*>(Tracked::resolve(id))) listHooks(*still);
  }
  starting_ = false;
  startPass_.clear();
}

void World::runHookPass(Hook hook) {
  const std::size_t h = std::size_t(hook);
  HookList& list = hooks_[h];
  if (list.holes) closeHoles(list, h);
  // Indexed by the Hook value, so the order here must match the enumeration.
  static constexpr void (Component::*virtualHook[hookCount])() = {
      &Component::onPhysicsStep, &Component::onFrame, &Component::onAfterFrame};
  list.cursor = 0;
  while (list.cursor < list.entries.size()) {
    // The hook may list new components and reallocate the entries, so this reference is not used
    // after the call.
    const HookEntry& e = list.entries[list.cursor];
    if (!e.component) {
      ++list.cursor;
    } else if (e.batchType) {
      // The batch runner has to move the cursor on itself, as this loop does not do it here.
      e.batchType->hooks.runBatch[h](list);
    } else {
      runHook(*e.component, virtualHook[h], list.name);
      ++list.cursor;
    }
  }
  // Idle tells listHooks that no pass is running and no cursor needs adjusting.
  list.cursor = HookList::idle;
}

void World::physicsStep() { runHookPass(Hook::PhysicsStep); }
void World::frameUpdate() { runHookPass(Hook::Frame); }
void World::afterFrameUpdate() { runHookPass(Hook::AfterFrame); }

std::size_t World::componentCount() const {
  return std::size_t(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c != nullptr; }));
}

}  // namespace wb
