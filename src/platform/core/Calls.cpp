// Scheduling and running calls by name and routines in game time.
// Due times are kept exact (a repeat is due one period after the previous due time, a wait
// after the previous wait's end) so that long chains of waits never drift from the clock.
#include "core/Calls.h"

#include <algorithm>

#include "core/Clock.h"
#include "core/Component.h"
#include "core/Failure.h"
#include "core/Log.h"
#include "core/TypeInfo.h"
#include "core/SceneObject.h"

namespace wb {
namespace {

// Times are sums of frame times; this tolerance is far below a frame and far above rounding.
constexpr double kTolerance = 1e-6;

template <class T>
T* resolveAs(HandleId id) {
  return static_cast<T*>(Tracked::resolve(id));
}

}  // namespace

Timers::~Timers() {
  for (Running& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
}

double Timers::now() const { return clock_ ? clock_->time() : 0.0; }
std::int64_t Timers::frame() const { return clock_ ? clock_->frameCount() : 0; }

void Timers::callLater(Component& target, std::string_view operation, double delay, double period) {
  // A call asked for before this frame's timer step may be due in it ("at once"); one asked for
  // from inside the step waits for the next frame, so a call cannot re-run itself in a loop.
  const std::int64_t from = runningCalls_ ? frame() : frame() - 1;
  calls_.push_back({target.handle(), std::string(operation), now() + std::max(0.0, delay), period, from, nextId_++});
}

void Timers::cancel(const Component& target, std::string_view operation) {
  std::erase_if(calls_, [&](const Call& c) { return c.target == target.handle() && c.operation == operation; });
}

void Timers::cancelAll(const Component& target) {
  std::erase_if(calls_, [&](const Call& c) { return c.target == target.handle(); });
}

bool Timers::pending(const Component& target, std::string_view operation) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return c.target == target.handle() && c.operation == operation;
  });
}

bool Timers::anyPending(const Component& target) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.target == target.handle(); });
}

bool Timers::Running::alive() const {
  auto* object = resolveAs<SceneObject>(ownerObject);
  if (!Tracked::resolve(owner) || !object || object->destroyed()) return false;
  if (!object->activeInHierarchy()) return false;
  if (target) {
    auto* t = resolveAs<SceneObject>(target);
    if (!t || t->destroyed()) return false;
  }
  return true;
}

std::uint64_t Timers::start(Component& owner, Routine routine, SceneObject* target) {
  Routine::Handle h = routine.release();
  if (!h) return 0;
  Running r;
  r.id = nextId_++;
  r.handle = h;
  r.owner = owner.handle();
  r.ownerType = &owner.type();
  r.ownerObject = owner.object().handle();
  r.target = target ? target->handle() : HandleId{};
  // A routine started on an inactive object never runs, as its owner could not run it.
  if (!r.alive()) {
    h.destroy();
    return 0;
  }
  std::uint64_t id = r.id;
  if (step(r, now())) routines_.push_back(r);
  return id;
}

bool Timers::step(Running& r, double logicalNow) {
  r.handle.promise().wait = Routine::Wait::None;
  const Running* outer = std::exchange(current_, &r);
  bool outerStop = std::exchange(stopCurrent_, false);
  r.handle.resume();
  bool stopped = std::exchange(stopCurrent_, outerStop);
  current_ = outer;
  auto& p = r.handle.promise();
  if (p.failed) logFailure("a routine of " + r.ownerType->name + " (ended)", p.failure);
  if (r.handle.done() || p.failed || stopped) {
    r.handle.destroy();
    r.handle = {};
    return false;
  }
  r.suspendedFrame = frame();
  // A wait starts from when the previous one ended, not from the frame that noticed it.
  r.due = p.wait == Routine::Wait::Seconds ? logicalNow + p.seconds : 0;
  return true;
}

template <class Pred>
void Timers::finishIf(Pred&& pred) {
  // The routine whose step is running is still on the stack: it ends once it suspends.
  if (current_ && pred(*current_)) stopCurrent_ = true;
  for (Running& r : routines_) {
    if (r.handle && &r != current_ && pred(r)) {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

void Timers::stop(std::uint64_t id) {
  finishIf([&](const Running& r) { return r.id == id; });
}

void Timers::stopAll(const Component& owner) {
  finishIf([&](const Running& r) { return r.owner == owner.handle(); });
}

void Timers::endInactiveOwners() {
  finishIf([&](const Running& r) { return !r.alive(); });
}

void Timers::runDue() {
  const double t = now();
  const std::int64_t f = frame();

  // Calls: collect what is due, then run it; a call may schedule or cancel others.
  std::vector<std::uint64_t> dueIds;
  for (const Call& c : calls_) {
    if (c.scheduledFrame < f && c.due <= t + kTolerance) dueIds.push_back(c.id);
  }
  runningCalls_ = true;
  for (std::uint64_t id : dueIds) {
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.id == id; });
    if (it == calls_.end()) continue;  // cancelled by an earlier call this frame
    Component* target = resolveAs<Component>(it->target);
    std::string operation = it->operation;
    if (!target) {
      calls_.erase(it);
      continue;
    }
    if (it->period < 0) {
      calls_.erase(it);
    } else {
      // Repeats keep their phase; one shorter than a frame runs once a frame, never in bursts.
      it->due += std::max(it->period, 0.0);
      it->scheduledFrame = f;
    }
    target->invoke(operation);
  }
  runningCalls_ = false;

  // Routines started during this step join the list but wait for a later frame.
  std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Running& r = routines_[i];
    if (!r.handle) continue;
    if (!r.alive()) {
      r.handle.destroy();
      r.handle = {};
      continue;
    }
    if (r.suspendedFrame >= f) continue;
    const auto wait = r.handle.promise().wait;
    double logical = t;
    if (wait == Routine::Wait::Seconds) {
      if (r.due > t + kTolerance) continue;
      logical = r.due;
    }
    // `step` may start routines and so reallocate the list: step a copy, write it back by index.
    Running copy = r;
    r.handle = {};
    step(copy, logical);
    routines_[i] = copy;
  }
  std::erase_if(routines_, [](const Running& r) { return !r.handle; });
}

}  // namespace wb
