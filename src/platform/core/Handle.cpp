// The handle table: a slot per live Tracked, with a generation that retires old handles.
// Slots are recycled through a free list, so the table grows only with the live count.
#include "core/Handle.h"

#include <cassert>
#include <vector>

namespace wb {
namespace {

struct Table {
  std::vector<detail::HandleSlot> slots = std::vector<detail::HandleSlot>(1);  // slot 0 stays empty: it is the null handle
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
    slots_ = t.slots.data();
    slotCount_ = t.slots.size();
  }
  t.slots[index].target = this;
  handle_ = {index, t.slots[index].generation};
}

Tracked::~Tracked() {
  Table& t = table();
  detail::HandleSlot& slot = t.slots[handle_.index];
  assert(slot.target == this);
  slot.target = nullptr;
  ++slot.generation;  // every handle to this target now reads as null
  t.free.push_back(handle_.index);
}

}  // namespace wb
