// The key name table, built once.
// Names only: which device event sets which key is SdlInput.cpp's business.
#include "input/Keys.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/StringHash.h"

namespace wb::keys {
namespace {

// Looked up by name several times a frame for every binding a fighter checks: hashed, and by
// string_view without building a string.
struct Table {
  std::vector<std::string> names;
  std::unordered_map<std::string, int, StringHash, std::equal_to<>> index;
  Table() {
    auto add = [&](std::string n) {
      index.emplace(n, int(names.size()));
      names.push_back(std::move(n));
    };
    for (char c = 'A'; c <= 'Z'; ++c) add(std::string(1, c));
    for (int i = 0; i <= 9; ++i) add("Alpha" + std::to_string(i));
    for (int i = 0; i <= 9; ++i) add("Keypad" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) add("F" + std::to_string(i));
    for (const char* n : {"KeypadEnter", "KeypadPlus", "KeypadMinus", "Space", "Return", "Escape", "Backspace",
                          "Tab", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
                          "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Insert", "Delete",
                          "Home", "End", "PageUp", "PageDown", "Minus", "Equals", "LeftBracket",
                          "RightBracket", "Semicolon", "Quote", "Comma", "Period", "Slash", "Backslash",
                          "BackQuote", "Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4"}) {
      add(n);
    }
  }
};

const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

int count() { return int(table().names.size()); }

std::optional<int> find(std::string_view name) {
  if (name.empty()) return std::nullopt;  // a binding's unused slots, asked for every frame
  const Table& t = table();
  auto it = t.index.find(name);
  if (it == t.index.end()) return std::nullopt;
  return it->second;
}

const std::string& name(int index) { return table().names.at(std::size_t(index)); }

}  // namespace wb::keys
