// The default binding table and its builders.
// Gamepad control names are listed in Bindings.h; SdlInput.cpp produces them.
#include "input/Bindings.h"

#include <algorithm>
#include <atomic>

namespace wb {

void BindingTable::changed() {
  // One count for all tables: two tables share a revision only when one is a copy of the other.
  static std::atomic<std::uint64_t> last{0};
  revision_ = ++last;
}

BindingTable& BindingTable::add(std::string name, std::vector<InputSource> sources) {
  changed();
  auto it = std::find_if(rules_.begin(), rules_.end(), [&](const InputRule& r) { return r.name == name; });
  if (it == rules_.end()) {
    rules_.push_back({std::move(name), std::move(sources)});
  } else {
    it->sources.insert(it->sources.end(), sources.begin(), sources.end());
  }
  return *this;
}

BindingTable& BindingTable::button(std::string name, std::vector<std::string> keys, std::vector<std::string> pad) {
  std::vector<InputSource> s;
  for (auto& k : keys) s.push_back({InputSource::Kind::Key, std::move(k), 1.f});
  for (auto& p : pad) s.push_back({InputSource::Kind::Gamepad, std::move(p), 1.f});
  return add(std::move(name), std::move(s));
}

BindingTable& BindingTable::keyAxis(std::string name, std::string negative, std::string positive) {
  return add(std::move(name), {{InputSource::Kind::Key, std::move(negative), -1.f},
                               {InputSource::Kind::Key, std::move(positive), 1.f}});
}

void BindingTable::remove(std::string_view name) {
  changed();
  std::erase_if(rules_, [&](const InputRule& r) { return r.name == name; });
}

BindingTable BindingTable::defaults() {
  using K = InputSource::Kind;
  BindingTable t;
  t.keyAxis("Horizontal", "A", "D").keyAxis("Horizontal", "LeftArrow", "RightArrow");
  t.add("Horizontal", {{K::Gamepad, "LeftX", 1.f}});
  t.keyAxis("Vertical", "S", "W").keyAxis("Vertical", "DownArrow", "UpArrow");
  // Sticks report down as positive; a person pushing up means forward.
  t.add("Vertical", {{K::Gamepad, "LeftY", -1.f}});
  // Screen y grows downwards; moving the mouse up looks up.
  t.add("Mouse X", {{K::MouseX, "", 0.1f}, {K::Gamepad, "RightX", 1.f}});
  t.add("Mouse Y", {{K::MouseY, "", -0.1f}, {K::Gamepad, "RightY", -1.f}});
  t.add("Mouse ScrollWheel", {{K::MouseWheel, "", 0.1f}});
  t.button("Fire1", {"Mouse0", "LeftControl"}, {"A"});
  t.button("Fire2", {"Mouse1", "LeftAlt"}, {"B"});
  t.button("Fire3", {"Mouse2", "LeftShift"}, {"X"});
  t.button("Jump", {"Space"}, {"A"});
  t.button("Submit", {"Return"}, {"Start"});
  t.button("Cancel", {"Escape"}, {"Back"});
  return t;
}

}  // namespace wb
