// The base of every behaviour attached to a scene object, and the one place where the
// lifecycle is written down. It holds no behaviour of its own beyond bookkeeping.
#pragma once

#include <string>
#include <string_view>

#include "core/Handle.h"
#include "core/Hooks.h"
#include "core/TypeInfo.h"

namespace wb {

class Collider;
class SceneObject;
class World;
class Routine;
template <class T>
class Describe;

// Lifecycle of a component, relative to the frame (see Engine.h for the frame itself):
//
//   onWake        once, when its object is first active in the hierarchy: at scene activation,
//                 inside the spawn call, inside the setActive(true) that activates its subtree,
//                 or inside add() on an active object. Runs even if the component is disabled.
//   onEnabled     right after wake if enabled, then on every change that makes it both enabled
//                 and active in the hierarchy.
//   onBegin       once, before its first onFrame, in the "start" step of the first frame in which
//                 it is enabled and active. Never inside the call that created it.
//   onPhysicsStep each fixed physics step (0.02 s of game time), before the physics world steps.
//   onFrame       once a frame, after the physics steps.
//   onAfterFrame  once a frame, after delayed calls, routines, animators and agents.
//   onDisabled    on every change that makes it stop being enabled and active, and before onDestroy.
//   onDestroy     once, when its object or the component itself is destroyed, if it was woken.
//   onTriggerEnter / onTriggerExit  from the physics step, when a trigger and another collider
//                 start or stop overlapping (on the components of both objects).
//   onLayoutChanged  when the screen's size or orientation changes.
//
// The per-frame hooks run only while the component is enabled and its object active, in the
// order the components were created. Nothing a hook throws leaves the frame: it is logged.
//
// What this costs: a component is queued to start when it is first enabled and active, and
// joins a per-frame hook's list only if its class overrides that hook, only while it is
// started, enabled and active (Hooks.h). A disabled or inactive component, or one whose class
// leaves a hook alone, costs that hook nothing. An override never calls Component's own empty
// hook; it has nothing to do.
class Component : public Reflected, public Tracked {
 public:
  using Base = void;
  static constexpr const char* typeName = "Component";
  const TypeInfo& type() const override;
  static void describe(Describe<Component>& d);

  SceneObject& object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  // The class that batches this component's hooks (see Hooks.h): its exact described class, or
  // null when its class has no description of its own.
  const TypeInfo* batchType() const { return batchType_; }

  // Calls one of this component's operations by name. Unknown names are logged once and ignored.
  void invoke(std::string_view operation, const Value& arg = {});

  // Calls by name in game time: once after `delay`, or first after `delay` and then every `period`.
  // They keep running while the component is disabled or its object inactive, and end with it.
  void callLater(std::string_view operation, double delay);
  void callRepeating(std::string_view operation, double delay, double period);
  void cancelCall(std::string_view operation);
  void cancelCalls();
  bool isCallPending(std::string_view operation) const;
  bool isAnyCallPending() const;

  // Timed routines owned by this component (see Routine.h). Returns the routine's id.
  std::uint64_t startRoutine(Routine routine);
  // As above; the routine also ends when `target` (an object it acts on) is destroyed.
  std::uint64_t startRoutineFor(Routine routine, SceneObject& target);
  void stopRoutine(std::uint64_t id);
  void stopRoutines();

 protected:
  virtual void onWake() {}
  virtual void onEnabled() {}
  virtual void onBegin() {}
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onAfterFrame() {}
  virtual void onDisabled() {}
  virtual void onDestroy() {}

 public:
  // Delivered by physics and the screen; public so that those pieces can reach them.
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onLayoutChanged() {}

 private:
  friend class World;
  friend class SceneObject;

  SceneObject* object_ = nullptr;  // the owner outlives its components
  std::uint64_t serial_ = 0;       // creation order, for update order
  bool enabled_ = true;
  bool woken_ = false;
  bool started_ = false;
  bool notifiedEnabled_ = false;   // onEnabled was called without a matching onDisabled
  bool destroyed_ = false;         // being torn down: skipped by every look-up
  bool destroyQueued_ = false;
  bool startQueued_ = false;       // waiting in the world's start queue
  std::size_t listIndex_ = 0;      // position in the world's creation-order list
  std::size_t typeSlot_ = 0;       // position in the world's list of its class
  const TypeInfo* type_ = nullptr; // type(), kept at registration: look-ups read it often
  const TypeInfo* batchType_ = nullptr;
  std::size_t hookSlot_[hookCount] = {HookList::idle, HookList::idle, HookList::idle};
};

}  // namespace wb
