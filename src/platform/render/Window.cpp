// The SDL window and GL context. SDL falls back to its offscreen driver without a display,
// silently; the driver's name is the only way to tell whether anyone can see the window.
#include "render/Window.h"

#include "services/Screen.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace wb {
namespace {

bool invisibleDriver(const char* name) {
  return !name || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
         std::strcmp(name, "evdev") == 0;
}

bool videoUp(std::string* why) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  if (why) *why = std::string("SDL video: ") + SDL_GetError();
  return false;
}

}  // namespace

DisplayKind probeDisplay() {
  if (!videoUp(nullptr)) return DisplayKind::None;
  if (!invisibleDriver(SDL_GetCurrentVideoDriver())) return DisplayKind::Visible;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked && strcasecmp(asked, "offscreen") == 0 ? DisplayKind::Offscreen : DisplayKind::None;
}

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool vsync = false;
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
}

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string* why) {
  if (!videoUp(why)) return nullptr;
#ifdef __EMSCRIPTEN__
  // WebGL 2 is OpenGL ES 3.0; a desktop core profile request fails in a browser.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  constexpr const char* kContextName = "an OpenGL ES 3.0 (WebGL 2) context";
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  constexpr const char* kContextName = "an OpenGL 3.3 core context";
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
#ifndef __EMSCRIPTEN__
  // In a page this would multiply the canvas by the phone's pixel ratio (three times 720 rows).
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  std::unique_ptr<Window> w(new Window());
  w->impl_->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      settings.width, settings.height, flags);
  if (!w->impl_->window) {
    if (why) *why = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
  if (!w->impl_->context) {
    if (why) *why = std::string("cannot make ") + kContextName + ": " + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
  w->setVsync(settings.vsync);
  return w;
}

int Window::width() const {
  int x = 0, y = 0;
  SDL_GetWindowSize(impl_->window, &x, &y);
  return x;
}

int Window::height() const {
  int x = 0, y = 0;
  SDL_GetWindowSize(impl_->window, &x, &y);
  return y;
}

int Window::drawableWidth() const {
  int x = 0, y = 0;
  SDL_GL_GetDrawableSize(impl_->window, &x, &y);
  return x;
}

int Window::drawableHeight() const {
  int x = 0, y = 0;
  SDL_GL_GetDrawableSize(impl_->window, &x, &y);
  return y;
}

void Window::resize(int width, int height) { SDL_SetWindowSize(impl_->window, width, height); }

std::string Window::driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

bool Window::visibleToPerson() const { return !invisibleDriver(SDL_GetCurrentVideoDriver()); }

bool Window::minimized() const {
  return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

bool Window::setVsync(bool on) {
  // Adaptive sync first (a late frame tears rather than waiting a whole refresh), then plain.
  impl_->vsync = on && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!on) SDL_GL_SetSwapInterval(0);
  return impl_->vsync;
}

bool Window::vsync() const { return impl_->vsync; }

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

void Window::pollEvents(const std::function<void(const SDL_Event&)>& handle) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

void Window::waitForEvent(double seconds) {
  if (!(seconds > 0)) return;
  SDL_WaitEventTimeout(nullptr, int(std::lround(std::min(seconds, 1.0) * 1000.0)));
}

#ifdef __EMSCRIPTEN__
// Only CSS knows a phone's safe area: the page pads a hidden probe by env(safe-area-inset-*) and
// its computed padding gives each side in CSS pixels, which the canvas stretches to the window.
ScreenInsets Window::safeInsets() const {
  const double cssWidth = EM_ASM_DOUBLE({ return window.innerWidth; });
  if (!(cssWidth > 0)) return {};
  const float toWindow = float(width() / cssWidth);
  const auto side = [&](int which) {
    return toWindow * float(EM_ASM_DOUBLE({
      var probe = document.getElementById("safe-area");
      if (!probe) return 0;
      var style = getComputedStyle(probe);
      return parseFloat([style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom][$0]) || 0;
    }, which));
  };
  return {side(0), side(1), side(2), side(3)};
}
#else
ScreenInsets Window::safeInsets() const { return {}; }
#endif

int Window::refreshRate() const {
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(impl_->window, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void* Window::procAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace wb
