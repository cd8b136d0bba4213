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

// One hook's members. A component that leaves during a pass leaves a hole (nullptr), so the
// pass never shifts under its own feet; holes are closed before the next pass. Its serial stays
// beside the hole, so the list can still be searched by creation order.
struct HookList {
  static constexpr std::size_t idle = std::numeric_limits<std::size_t>::max();
  std::vector<Component*> items;
  std::vector<std::uint64_t> serials;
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
