// The engine's log: one line per event, kept for the console's `log` command and
// echoed to standard error. Not for per-frame chatter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wb::log {

// Appends one line (a line break inside is written as a space so a line stays a line).
void line(std::string_view text);

// The same text logged more than once through `once` appears only the first time;
// for unknown names that would otherwise flood the log every frame.
void once(std::string_view text);

// Lines since the previous call, oldest first; clears them.
std::vector<std::string> takeRecent();

// Whether lines are echoed to standard error (on by default; tests may silence it).
void setEcho(bool echo);

}  // namespace wb::log
