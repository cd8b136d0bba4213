// The windowed loops. Standard input is read without blocking, a line at a time, so that a
// window driven by a person typing console commands still repaints and can be closed.
#include "WindowedGame.h"

#include <poll.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "Console.h"
#include "core/Commands.h"
#include "core/Engine.h"
#include "input/Input.h"
#include "input/SdlInput.h"
#include "render/RenderModule.h"
#include "render/FramePacing.h"
#include "render/RenderSetup.h"
#include "render/Window.h"

namespace wb::app {
namespace {

using Clock = std::chrono::steady_clock;

#ifdef __EMSCRIPTEN__
// The page's canvas fills the browser's viewport, and the game draws at the desktop's 720
// pixels on the viewport's shorter side (its screens are laid out for that), stretched to fit.
// SDL maps touches and clicks from the viewport to these pixels. Nothing when the viewport has
// no size yet.
bool viewportPixels(int& width, int& height) {
  const double viewW = EM_ASM_DOUBLE({ return window.innerWidth; });
  const double viewH = EM_ASM_DOUBLE({ return window.innerHeight; });
  if (viewW <= 0 || viewH <= 0) return false;
  const double scale = 720.0 / std::min(viewW, viewH);
  width = int(std::lround(viewW * scale));
  height = int(std::lround(viewH * scale));
  return true;
}

// The browser owns the loop: it calls one frame per display refresh, after main has returned.
struct BrowserLoop {
  Engine* engine;
  RenderModule* view;
  Clock::time_point last;
};

void browserFrame(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  // A turned phone (or a resized browser window) gets the canvas of its new shape; the window
  // event this sends lays the screens out again before the frame's input is read.
  Window& window = loop->view->window();
  int width = 0, height = 0;
  if (viewportPixels(width, height) && (width != window.width() || height != window.height())) {
    window.resize(width, height);
  }
  const auto now = Clock::now();
  loop->engine->frame(std::chrono::duration<double>(now - loop->last).count());
  loop->last = now;
  if (loop->engine->quitRequested()) emscripten_cancel_main_loop();
}
#endif

// Runs frames at real frame time, paced (see render/FramePacing.h), until the engine quits or
// `seconds` of real time have gone (forever when negative). Returns the frames run.
long runPaced(Engine& engine, RenderModule& view, const WindowOptions& o, double seconds) {
  const double displayRate = view.window().refreshRate() > 0 ? double(view.window().refreshRate()) : double(o.fps);
  const auto began = Clock::now();
  auto last = began;
  long frames = 0;
  while (!engine.quitRequested()) {
    const auto start = Clock::now();
    if (seconds >= 0 && std::chrono::duration<double>(start - began).count() >= seconds) break;
    engine.frame(std::chrono::duration<double>(start - last).count());
    last = start;
    ++frames;
    Window& w = view.window();
    const double rate = w.minimized() ? double(o.fps) : pacedFrameRate(engine.world(), displayRate);
    const FramePace pace =
        paceAfterFrame(std::chrono::duration<double>(Clock::now() - start).count(), rate, displayRate, w.vsync() && !w.minimized());
    if (pace.sleepSeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(pace.sleepSeconds));
    w.waitForEvent(pace.idleSeconds);
  }
  return frames;
}

int play(Engine& engine, RenderModule& view, const WindowOptions& o) {
#ifdef __EMSCRIPTEN__
  (void)o;
  // Lives as long as the page: the engine it drives is kept alive by main.
  emscripten_set_main_loop_arg(browserFrame, new BrowserLoop{&engine, &view, Clock::now()}, 0, false);
  return 0;
#endif
  runPaced(engine, view, o, -1);
  return 0;
}

// Lines from standard input as they arrive; `next` waits at most `waitMs`.
class StdinLines {
 public:
  enum class Got { Line, Nothing, End };
  Got next(std::string& line, int waitMs) {
    if (takeLine(line)) return Got::Line;
    if (ended_) return flushTail(line);
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return Got::Nothing;
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) ended_ = true;
    else buffer_.append(chunk, std::size_t(n));
    if (takeLine(line)) return Got::Line;
    return ended_ ? flushTail(line) : Got::Nothing;
  }

 private:
  bool takeLine(std::string& line) {
    const auto nl = buffer_.find('\n');
    if (nl == std::string::npos) return false;
    line = buffer_.substr(0, nl);
    buffer_.erase(0, nl + 1);
    return true;
  }
  Got flushTail(std::string& line) {
    if (buffer_.empty()) return Got::End;
    line.swap(buffer_);
    buffer_.clear();
    return Got::Line;
  }
  std::string buffer_;
  bool ended_ = false;
};

int console(Engine& engine, RenderModule& view, const WindowOptions& o) {
  Console c(engine, 1.0 / o.fps);
  // Stepped frames are shown as fast as they come; the display's pace would make "step 60"
  // take a minute.
  view.setVsync(false);
  // The window's own loop for a while, as a person would see it: paced, with vsync as asked.
  commands::add("play", [&](const commands::Args& args) {
    double seconds = 0;
    if (args.size() != 1 || !(std::istringstream(args[0]) >> seconds) || !(seconds >= 0) || seconds > 3600) {
      return commands::error("usage: play <seconds>");
    }
    view.setVsync(o.vsync);
    const long frames = runPaced(engine, view, o, seconds);
    view.setVsync(false);
    return std::to_string(frames);
  });
  auto answer = [&](const std::string& line) {
    std::string out;
    if (c.run(line, out)) std::cout << out << std::endl;
  };
  if (*o.exec != "-") {
    std::ifstream script(*o.exec);
    if (!script) {
      std::fprintf(stderr, "wavebreaker: cannot read %s\n", o.exec->c_str());
      return 2;
    }
    std::string line;
    while (!c.quit() && !engine.quitRequested() && std::getline(script, line)) answer(line);
    return 0;
  }
  StdinLines in;
  std::string line;
  while (!c.quit() && !engine.quitRequested()) {
    const StdinLines::Got got = in.next(line, 16);
    if (got == StdinLines::Got::End) break;
    if (got == StdinLines::Got::Line) {
      answer(line);
      continue;
    }
    // Waiting for the next line: keep the window alive without running a frame.
    view.deliverEvents();
    view.present();
  }
  return 0;
}

}  // namespace

bool windowAvailable() { return probeDisplay() != DisplayKind::None; }

int runWindowed(Engine& engine, const WindowOptions& o) {
  WindowSettings settings;
  settings.width = o.width;
  settings.height = o.height;
  settings.vsync = o.vsync;
  settings.hidden = o.hidden;
#ifdef __EMSCRIPTEN__
  viewportPixels(settings.width, settings.height);
  // A resizable window would take the viewport's own size instead (the loop resizes it).
  settings.resizable = false;
#endif
  std::string why;
  RenderModule* view = startWindow(engine, settings, &why);
  if (!view) {
    std::fprintf(stderr, "wavebreaker: %s\n", why.c_str());
    return 1;
  }
  startSdlGamepads();
  // A desktop window is played with keys and the mouse until a pad or a finger says otherwise.
  if (Input* input = Input::current()) input->setLastDevice(InputDevice::KeyboardMouse);
  if (o.screenshotAt) view->screenshotAt(*o.screenshotAt, o.screenshotFile);
  return o.exec ? console(engine, *view, o) : play(engine, *view, o);
}

}  // namespace wb::app
