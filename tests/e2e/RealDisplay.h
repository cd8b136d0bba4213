// A person at a real X display: a private Xvfb server, the game running in a window on it and
// talking through its console, and real input events sent with xdotool.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace wb::e2e {

// A virtual X server on a free display number, stopped with the object. `ok()` is false when
// Xvfb is missing or does not start (scripts/install-deps installs it).
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  bool ok() const { return pid_ > 0; }
  const std::string& name() const { return name_; }  // ":93"

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The game in a window on `display`, its console read from standard input: each ask() sends one
// command and returns its one answer line. While no command arrives the window still takes its
// events, and the next frame the console runs applies them.
class WindowedSession {
 public:
  WindowedSession(const VirtualDisplay& display, const std::vector<std::string>& args);
  ~WindowedSession();
  bool ok() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  std::string ask(const std::string& command);

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string pending_;
};

// Runs xdotool with `args` on `display` (a real key, click or mouse move) and waits a moment
// for the window to have it. Returns xdotool's standard output; false in `ok` when it failed.
std::string xdotool(const VirtualDisplay& display, const std::vector<std::string>& args, bool* ok = nullptr);
bool haveProgram(const std::string& name);

}  // namespace wb::e2e
