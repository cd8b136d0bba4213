// Xvfb, the windowed game and xdotool as child processes (posix_spawn, no shell).
#include "RealDisplay.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// Ties child processes to C++ objects: one keeps an X server running, another keeps the game and
// the two pipes to it, and a one-shot call runs xdotool to its end. They all start through
// spawn(), which sets the child's standard streams and environment. A display must be up before a
// session or xdotool call uses its name, and must outlive them. A failed start shows as a pid of
// -1, not as an exception.
extern char** environ;

namespace wb::e2e {
namespace {

// A negative descriptor leaves that stream shared with this process. On success the caller owns
// the child and has to wait for it, or it stays a zombie.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
            int stdinFd, int stdoutFd, int stderrFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  if (stderrFd >= 0) posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers aim into the strings of `all`, so it must not change before the spawn call
  // returns.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    bool replaced = false;
    // The '=' is part of the comparison: DISPLAY=:93 displaces an inherited DISPLAY=:0, but not a
    // variable whose name merely begins with DISPLAY.
    for (const std::string& mine : env) replaced |= kv.substr(0, kv.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
    if (!replaced) envStrings.push_back(kv);
  }
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Asks politely, polls for 50 x 20 ms, about a second, then kills. The waitpid calls also reap the
// child.
void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

bool haveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  // `<=` lets an empty last entry be looked at too. For "/usr/bin:/bin" (13 characters) the
  // entries start at 0 and 9, and the next start, 14, ends the loop.
  for (std::size_t start = 0; start <= all.size();) {
    const std::size_t end = std::min(all.find(':', start), all.size());
    if (std::filesystem::exists(std::filesystem::path(all.substr(start, end - start)) / name)) return true;
    start = end + 1;
  }
  return false;
}

VirtualDisplay::VirtualDisplay(int width, int height) {
  if (!haveProgram("Xvfb")) return;
  // A display number nobody holds: its lock file and socket are both absent.
  int n = 90 + int(getpid() % 200);
  while (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
         std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
    ++n;
  }
  name_ = ":" + std::to_string(n);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_ = spawn("Xvfb", {name_, "-screen", "0", screen, "-nolisten", "tcp"}, {}, -1, -1, -1);
  // The socket's appearance is the sign that clients can connect. It gets about 5 s, less if the
  // server exits first.
  for (int i = 0; i < 100 && pid_ > 0; ++i) {
    if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) return;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  stop(pid_);
  pid_ = -1;
}

VirtualDisplay::~VirtualDisplay() { stop(pid_); }

WindowedSession::WindowedSession(const VirtualDisplay& display, const std::vector<std::string>& args) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return;
  std::vector<std::string> all = args;
  all.insert(all.end(), {"--exec", "-"});
  pid_ = spawn(WB_BINARY, all, {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11"}, in[0], out[1], -1);
  // With our copy of the output's write end closed, reading from `out_` ends when the game does
  // instead of blocking.
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
}

WindowedSession::~WindowedSession() {
  if (in_ >= 0) {
    ask("quit");
    close(in_);
  }
  if (pid_ > 0 && waitpid(pid_, nullptr, 0) != pid_) stop(pid_);
  if (out_ >= 0) close(out_);
}

std::string WindowedSession::ask(const std::string& command) {
  const std::string line = command + "\n";
  if (in_ < 0 || write(in_, line.data(), line.size()) != ssize_t(line.size())) return "error: no game";
  char buf[1024];
  for (;;) {
    // One read may bring less or more than a line, so the rest waits in `pending_`: after "ok\nfr"
    // the answer is "ok" and "fr" stays for the next call.
    if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
      std::string answer = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return answer;
    }
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return "error: the game ended";
    pending_.append(buf, std::size_t(n));
  }
}

std::string xdotool(const VirtualDisplay& display, const std::vector<std::string>& args, bool* ok) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = spawn("xdotool", args, {"DISPLAY=" + display.name()}, -1, out[1], -1);
  close(out[1]);
  std::string text;
  char buf[512];
  // Drained to its end before the wait, since a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
  close(out[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (ok) *ok = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // The server has the event; give the game's window a moment to read it from its socket.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  return text;
}

}  // namespace wb::e2e
