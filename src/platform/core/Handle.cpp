// The handle table: a slot per live Tracked, with a generation that retires old handles.
// Slots are recycled through a free list, so the table grows only with the live count.
#include "core/Handle.h"

#include <cassert>
#include <vector>

namespace wb {
namespace {

struct Slot {
  Tracked* target = nullptr;
  std::uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty: it is the null handle
  std::vector<std::uint32_t> free;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Tracked::Tracked() {
  Table& t = table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  t.slots[index].target = this;
  handle_ = {index, t.slots[index].generation};
}

Tracked::~Tracked() {
  Table& t = table();
  Slot& slot = t.slots[handle_.index];
  assert(slot.target == this);
  slot.target = nullptr;
  ++slot.generation;  // every handle to this target now reads as null
  t.free.push_back(handle_.index);
}

Tracked* Tracked::resolve(HandleId id) {
  if (!id) return nullptr;
  const Table& t = table();
  if (id.index >= t.slots.size()) return nullptr;  // a handle from nowhere
  const Slot& slot = t.slots[id.index];
  if (slot.generation != id.generation) return nullptr;  // the target was destroyed
  return slot.target;
}

}  // namespace wb
