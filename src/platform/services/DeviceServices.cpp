// Share, links and quit. A link is checked, then handed to its opener by a double fork and
// execve with a fixed argument vector: no shell ever parses it, and no child is left to reap.
#include "services/DeviceServices.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/Engine.h"
#include "core/Log.h"

extern char** environ;

namespace wb {

DeviceServices* DeviceServices::current() {
  return Engine::exists() ? Engine::current().find<DeviceServices>() : nullptr;
}

DeviceServices::DeviceServices(bool headless) : headless_(headless) {}

void DeviceServices::share(std::string_view title, std::string_view text) {
  shares_.push_back({std::string(title), std::string(text)});
  log::line("share: " + std::string(title) + " | " + std::string(text));
  if (!headless_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(std::string(text).c_str());
}

bool DeviceServices::linkAllowed(std::string_view url, std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (url.size() > 2048) return refuse("the link is longer than 2048 characters");
  std::string lower;
  for (char c : url.substr(0, std::min<std::size_t>(url.size(), 12))) lower += char(std::tolower(static_cast<unsigned char>(c)));
  std::size_t rest = 0;
  for (const char* scheme : {"http://", "https://", "market://"}) {
    if (lower.starts_with(scheme)) rest = std::strlen(scheme);
  }
  if (rest == 0) return refuse("only http, https and market links are opened");
  if (rest == url.size()) return refuse("the link names no page");
  // Printable ASCII only: spaces, line breaks and control bytes have no place in a link, and
  // refusing them keeps a crafted link from looking like several words to anything downstream.
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return refuse("the link holds a space, a control character or a non-ASCII byte");
  }
  return true;
}

bool DeviceServices::openLink(std::string_view url) {
  std::string why;
  if (!linkAllowed(url, &why)) {
    log::line("link refused (" + why + "): " + std::string(url.substr(0, 200)));
    return false;
  }
  links_.emplace_back(url);
  if (headless_) {
    log::line("open link: " + std::string(url));
    return true;
  }
#ifdef __EMSCRIPTEN__
  log::line("open link: " + std::string(url) + " (in a new tab)");
#else
  log::line("open link: " + std::string(url) + " (with " + opener_ + ")");
#endif
  return launch(std::string(url));
}

namespace {

// The opener's full path, found before forking: a child of a threaded process may only make
// async-signal-safe calls, and searching PATH is not one.
std::string resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

bool DeviceServices::launch(const std::string& url) {
#ifdef __EMSCRIPTEN__
  // A page has no programs to start: the browser opens the link in a new tab.
  // (A blocked pop-up gives null; "noopener" would give null always, so the opener is cut here.)
  return EM_ASM_INT({
    var tab = window.open(UTF8ToString($0), "_blank");
    if (tab) tab.opener = null;
    return tab ? 1 : 0;
  }, url.c_str()) != 0;
#endif
  const std::string path = resolve(opener_);
  if (path.empty()) {
    log::line("cannot open links: " + opener_ + " is not installed");
    return false;
  }
  std::string arg0 = opener_, arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  const pid_t child = fork();
  if (child < 0) {
    log::line(std::string("cannot open links: fork failed: ") + std::strerror(errno));
    return false;
  }
  if (child == 0) {
    // The middle process only forks and leaves, so the opener is adopted by init and the game
    // never has a zombie to reap.
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      setsid();
      const int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
      }
      execve(path.c_str(), argv, environ);
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DeviceServices::quit() {
  log::line("quit requested");
  if (Engine::exists()) Engine::current().requestQuit();
}

namespace device {

void share(std::string_view title, std::string_view text) {
  if (DeviceServices* d = DeviceServices::current()) d->share(title, text);
  else log::line("share: " + std::string(title) + " | " + std::string(text));
}

bool openLink(std::string_view url) {
  if (DeviceServices* d = DeviceServices::current()) return d->openLink(url);
  std::string why;
  if (!DeviceServices::linkAllowed(url, &why)) {
    log::line("link refused (" + why + "): " + std::string(url.substr(0, 200)));
    return false;
  }
  log::line("open link: " + std::string(url));
  return true;
}

void quit() {
  if (DeviceServices* d = DeviceServices::current()) d->quit();
  else if (Engine::exists()) Engine::current().requestQuit();
}

}  // namespace device
}  // namespace wb
