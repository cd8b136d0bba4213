// Generation-checked handles: the one way an object or component is remembered across frames.
// A zero handle is null; a handle to something destroyed resolves to null, never to freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace wb {

struct HandleId {
  std::uint32_t index = 0;       // slot in the handle table; 0 is never used, so {0,0} is null
  std::uint32_t generation = 0;  // bumped each time the slot is freed

  explicit operator bool() const { return index != 0; }
  friend bool operator==(const HandleId&, const HandleId&) = default;
};

class Tracked;

namespace detail {
struct HandleSlot {
  Tracked* target = nullptr;
  std::uint32_t generation = 1;
};
}  // namespace detail

// Base of everything a handle can point at (scene objects and components).
class Tracked {
 public:
  Tracked();
  virtual ~Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

  HandleId handle() const { return handle_; }

  // The live target of a handle, or nullptr when it was destroyed or never existed. Inline,
  // as resolving is what a frame does most often.
  static Tracked* resolve(HandleId id) {
    if (!id || id.index >= slotCount_) return nullptr;  // null, or a handle from nowhere
    const detail::HandleSlot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.target : nullptr;  // else the target was destroyed
  }

 private:
  HandleId handle_;
  // The handle table's slots where they are since it last grew (Handle.cpp keeps the table).
  static inline const detail::HandleSlot* slots_ = nullptr;
  static inline std::size_t slotCount_ = 0;
};

// A weak reference to a Tracked of type T. Reads as null once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Tracked*>(target)->handle() : HandleId{}) {}
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires std::derived_from<U, T>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // Resolving checks the slot's generation, so a reused slot is never mistaken for ours.
  T* get() const { return static_cast<T*>(Tracked::resolve(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  HandleId id() const { return id_; }
  void reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  HandleId id_;
};

}  // namespace wb

template <>
struct std::hash<wb::HandleId> {
  std::size_t operator()(const wb::HandleId& h) const noexcept {
    // Widened first: shifting a 32-bit size_t by 32 is undefined (the browser's size_t is
    // 32-bit), and folding keeps the generation there. 64-bit keeps its old values.
    const std::uint64_t both = (std::uint64_t(h.generation) << 32) ^ h.index;
    if constexpr (sizeof(std::size_t) >= sizeof(std::uint64_t)) return std::size_t(both);
    return std::size_t(both ^ (both >> 32));
  }
};
