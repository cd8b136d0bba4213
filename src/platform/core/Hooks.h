// The per-frame hooks (physics step, frame, after frame) as dense lists: each list holds only the
// started, enabled, active components whose class overrides that hook, in creation order.
// Runs of one class are called without a virtual call per object (runBatch in Describe.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/Handle.h"

namespace wb {

class Component;
class TypeInfo;

enum class Hook : std::uint8_t { PhysicsStep, Frame, AfterFrame };
inline constexpr std::size_t hookCount = 3;

// One member of a hook's list, with what running it needs, so that a pass reads the list and
// not the components (a class's run is called without touching them first).
struct HookEntry {
  Component* component;         // nullptr: it left during a pass (a hole)
  const TypeInfo* batchType;    // see Component::batchType
  HandleId id;
  std::uint64_t serial;         // kept in a hole, so the list stays searchable by creation order
};

// One hook's members, in creation order. A component that leaves leaves a hole, so a pass never
// shifts under its own feet; holes are closed before the next pass.
struct HookList {
  static constexpr std::size_t idle = std::numeric_limits<std::size_t>::max();
  std::vector<HookEntry> entries;
  std::size_t cursor = idle;  // the member being run during a pass
  bool holes = false;
  const char* name = "";      // for the failure line of a hook that throws
};

// What a class's description knows about its hooks: whether it overrides each, and how to run
// a run of its own members starting at the list's cursor.
struct HookTable {
  bool overrides[hookCount] = {};
  void (*runBatch[hookCount])(HookList&) = {};
};

namespace detail {
// Called inside the catch of a hook that threw: logged, never rethrown, since nothing a hook
// throws leaves the frame. `id` is the component's handle, taken before the call: the hook may
// have destroyed it at once.
void hookFailed(const HookList& list, HandleId id);
}  // namespace detail

}  // namespace wb
