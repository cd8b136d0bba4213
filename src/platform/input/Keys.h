// The names of keyboard keys and mouse buttons as content and the console write them
// ("L", "Alpha1", "Space", "LeftShift", "Mouse0"), and their indices in the key table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wb::keys {

// Every key has a small index; the table is fixed at build time.
int count();
std::optional<int> find(std::string_view name);
const std::string& name(int index);

// Letters "A".."Z"; digits above the letters "Alpha0".."Alpha9"; keypad "Keypad0".."Keypad9",
// "KeypadEnter", "KeypadPlus", "KeypadMinus"; "F1".."F12"; "Space", "Return", "Escape",
// "Backspace", "Tab", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
// "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Insert", "Delete", "Home",
// "End", "PageUp", "PageDown", "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon",
// "Quote", "Comma", "Period", "Slash", "Backslash", "BackQuote"; mouse buttons "Mouse0" (left),
// "Mouse1" (right), "Mouse2" (middle), "Mouse3", "Mouse4".

}  // namespace wb::keys
