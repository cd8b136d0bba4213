// Timers of the world: calls by name after a delay or at a period, and timed routines.
// Both are collected when due and then run, so that what a call starts waits for a later frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Handle.h"
#include "core/Routine.h"

namespace wb {

class Clock;
class Component;
class TypeInfo;
class SceneObject;

class Timers {
 public:
  Timers() = default;
  ~Timers();
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  // The clock that schedules read; the engine sets it. Without one, time stands at 0.
  void useClock(const Clock* clock) { clock_ = clock; }

  void callLater(Component& target, std::string_view operation, double delay, double period = -1);
  void cancel(const Component& target, std::string_view operation);
  void cancelAll(const Component& target);
  bool pending(const Component& target, std::string_view operation) const;
  bool anyPending(const Component& target) const;

  std::uint64_t start(Component& owner, Routine routine, SceneObject* target);
  void stop(std::uint64_t id);
  void stopAll(const Component& owner);
  // Ends the routines whose owner's object is no longer active (it, or a parent, was deactivated).
  void endInactiveOwners();
  std::size_t routineCount() const { return routines_.size(); }

  // The frame's timer step: due calls first, then routines whose wait is over.
  void runDue();

 private:
  struct Call {
    HandleId target;
    std::string operation;
    double due;
    double period;  // < 0: once
    std::int64_t scheduledFrame;
    std::uint64_t id;
  };
  struct Running {
    std::uint64_t id;
    Routine::Handle handle;
    HandleId owner;
    const TypeInfo* ownerType = nullptr;  // for the log: the owner may be gone when it fails
    HandleId ownerObject;
    HandleId target;  // null unless started for an object
    double due = 0;   // Seconds waits: when the wait ends
    std::int64_t suspendedFrame = 0;
    bool alive() const;
  };

  double now() const;
  std::int64_t frame() const;
  // Runs a routine's next step; returns false once it has finished.
  bool step(Running& r, double logicalNow);
  template <class Pred>
  void finishIf(Pred&& pred);

  const Clock* clock_ = nullptr;
  std::vector<Call> calls_;
  std::vector<Running> routines_;
  std::uint64_t nextId_ = 1;
  bool runningCalls_ = false;         // inside the calls part of runDue
  const Running* current_ = nullptr;  // the routine whose step is running now
  bool stopCurrent_ = false;          // it was stopped (or its owner went away) meanwhile
};

}  // namespace wb
