// The engine's log buffer and its echo to standard error.
#include "core/Log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace wb::log {
namespace {

// Background loads log from their worker thread, so the buffer is locked.
std::mutex mutex;
std::vector<std::string> recent;
std::set<std::string, std::less<>> seenOnce;
bool echo = true;

}  // namespace

void line(std::string_view text) {
  std::string flat(text);
  for (char& c : flat) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::lock_guard lock(mutex);
  if (echo) std::fprintf(stderr, "%s\n", flat.c_str());
  recent.push_back(std::move(flat));
  // Nobody may read the lines for a long game; keep the newest ones only.
  if (recent.size() > 10000) recent.erase(recent.begin(), recent.begin() + 5000);
}

void once(std::string_view text) {
  {
    std::lock_guard lock(mutex);
    if (!seenOnce.emplace(text).second) return;
  }
  line(text);
}

std::vector<std::string> takeRecent() {
  std::lock_guard lock(mutex);
  std::vector<std::string> out;
  out.swap(recent);
  return out;
}

void setEcho(bool on) {
  std::lock_guard lock(mutex);
  echo = on;
}

}  // namespace wb::log
