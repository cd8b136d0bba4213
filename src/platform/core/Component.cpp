// Component bookkeeping and the calls a component makes on its world's timers.
#include "core/Component.h"

#include "core/Describe.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/World.h"

namespace wb {

const TypeInfo& Component::type() const { return typeOf<Component>(); }

void Component::describe(Describe<Component>&) {}

World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool enabled) {
  // Only real changes reach the world. The flag is set before the world is told, so
  // isActiveAndEnabled already gives the new answer there.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

void Component::invoke(std::string_view operation, const Value& arg) {
  const OperationInfo* op = type().operation(operation);
  if (!op) {
    log::once(type().name + " has no operation " + std::string(operation));
    return;
  }
  // Named before the call: it may destroy this component at once.
  const std::string who = object().name() + "/" + type().name + ".";
  std::string why;
  // Timed calls arrive here from Timers::runDue by name, so a failing repeat is logged once rather
  // than at every period.
  if (!invokeOperation(*this, *op, arg, nullptr, &why)) log::once(who + why);
}

void Component::callLater(std::string_view operation, double delay) {
  // Leaving out the period gives -1, which Timers reads as "run once".
  world().timers().callLater(*this, operation, delay);
}

void Component::callRepeating(std::string_view operation, double delay, double period) {
  // A period of 0 runs once a frame; a negative one makes this a single call.
  world().timers().callLater(*this, operation, delay, period);
}

void Component::cancelCall(std::string_view operation) { world().timers().cancel(*this, operation); }
void Component::cancelCalls() { world().timers().cancelAll(*this); }
bool Component::isCallPending(std::string_view operation) const {
  return object_->world().timers().pending(*this, operation);
}
bool Component::isAnyCallPending() const { return object_->world().timers().anyPending(*this); }

std::uint64_t Component::startRoutine(Routine routine) {
  // The first step runs inside this call. The id is 0 when the routine is empty or the object is
  // inactive, and then nothing runs.
  return world().timers().start(*this, std::move(routine), nullptr);
}

std::uint64_t Component::startRoutineFor(Routine routine, SceneObject& target) {
  return world().timers().start(*this, std::move(routine), &target);
}

// A routine may stop itself: it is only marked here and destroyed once its current step suspends.
void Component::stopRoutine(std::uint64_t id) { world().timers().stop(id); }
void Component::stopRoutines() { world().timers().stopAll(*this); }

}  // namespace wb
