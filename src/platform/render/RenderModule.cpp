// The window's event pump and the frame's picture. Mouse positions are turned from window
// pixels into UI pixels before input sees them, so pointer hits match the layout the renderer
// draws; mouse motion keeps its raw pixels, so looking around feels the same in any window.
#include "render/RenderModule.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>

#include "core/Log.h"
#include "input/Input.h"
#include "input/SdlInput.h"
#include "render/Screenshot.h"
#include "services/Screen.h"
#include "ui/Button.h"
#include "ui/Layout.h"

namespace wb {

// Each frame runs in two halves that share the window, the renderer and the UI scale. Event
// delivery comes first, feeding input and refitting the screen after a resize; drawing follows,
// then due screenshots are written, then the buffers are swapped. The scale set by fitting the
// screen is used both to convert pointer positions and to lay out the UI, so it has to be
// refreshed whenever the drawable size changes.
RenderModule* RenderModule::current() {
  return Engine::exists() ? Engine::current().find<RenderModule>() : nullptr;
}

// The window comes first because loading the GL functions needs its context. A failure at either
// step destroys the half-built module and leaves the reason in `why`.
std::unique_ptr<RenderModule> RenderModule::open(const WindowSettings& settings, std::string* why) {
  std::unique_ptr<RenderModule> m(new RenderModule());
  m->window_ = Window::open(settings, why);
  if (!m->window_) return nullptr;
  m->renderer_ = Renderer::create(&Window::procAddress, why);
  if (!m->renderer_) return nullptr;
  m->fitScreen();
  return m;
}

RenderModule::~RenderModule() {
  // GL objects go while their context still exists.
  renderer_.reset();
  window_.reset();
}

FrameSize RenderModule::frameSize() const {
  return {window_->drawableWidth(), window_->drawableHeight(), uiScale_};
}

void RenderModule::fitScreen() {
  const int w = window_->drawableWidth(), h = window_->drawableHeight();
  // A size of zero keeps the last good scale, which later divisions rely on.
  if (w <= 0 || h <= 0) return;
  const ui::Canvas canvas = ui::canvasFor(w, h);
  uiScale_ = canvas.scale;
  Screen* screen = Screen::current();
  if (!screen) return;
  screen->setSize(int(std::lround(canvas.width)), int(std::lround(canvas.height)));
  // Window units to UI pixels, as for pointer positions.
  const float toUi = float(w) / float(std::max(1, window_->width())) / uiScale_;
  ScreenInsets insets = window_->safeInsets();
  for (float* side : {&insets.left, &insets.top, &insets.right, &insets.bottom}) *side *= toUi;
  screen->setSafeInsets(insets);
}

void RenderModule::setVsync(bool on) { window_->setVsync(on); }

void RenderModule::pressEscapeButton() {
  for (const std::string& name : escapeButtons) {
    for (Button* b : Engine::current().world().findAll<Button>()) {
      // A button with the right name that can't be clicked is passed over, so the search goes on
      // to the next name.
      if (b->object().name() == name && b->whyNotClickable().empty()) {
        b->click();
        return;
      }
    }
  }
}

void RenderModule::deliverEvents() {
  Input* input = Input::current();
  const Screen* screen = Screen::current();
  // Window pixels to UI pixels, for positions (the framebuffer may be denser than the window).
  const float toUi = float(window_->drawableWidth()) / float(std::max(1, window_->width())) / uiScale_;
  // Several resize events in one pump lead to a single refit, done after the last event.
  bool resized = false;
  window_->pollEvents([&](const SDL_Event& original) {
    SDL_Event e = original;
    switch (e.type) {
      case SDL_QUIT: Engine::current().requestQuit(); return;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) Engine::current().requestQuit();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) resized = true;
        if (Screen* s = Screen::current()) {
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s->setFocused(false);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) s->setFocused(true);
        }
        break;
      case SDL_MOUSEMOTION:
        // With a window 1280 wide, a drawable 2560 wide and a UI scale of 4, the factor is 2560 /
        // 1280 / 4 = 0.5, so x = 100 becomes 50.
        e.motion.x = int(std::lround(float(e.motion.x) * toUi));
        e.motion.y = int(std::lround(float(e.motion.y) * toUi));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        e.button.x = int(std::lround(float(e.button.x) * toUi));
        e.button.y = int(std::lround(float(e.button.y) * toUi));
        break;
      case SDL_KEYDOWN:
        // Key repeats are ignored, or holding Escape would keep pressing the buttons.
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && !e.key.repeat) pressEscapeButton();
        break;
      default: break;
    }
    if (input) feedSdlEvent(*input, e, screen);
  });
  if (resized) fitScreen();
}

void RenderModule::draw() {
  renderer_->draw(Engine::current().world(), Engine::current().clock().time(), frameSize());
  ++framesDrawn_;
}

void RenderModule::render() {
  draw();
  const double now = Engine::current().clock().unscaledTime();
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    // The small tolerance lets a frame that falls short of the set time by rounding alone still
    // count.
    if (now + 1e-9 < it->at) {
      ++it;
      continue;
    }
    const FrameSize s = frameSize();
    std::string why;
    // The pixels are read before the swap, while the back buffer still holds this frame.
    if (writePng(it->file, s.width, s.height, renderer_->readPixels(s.width, s.height), &why)) {
      std::fprintf(stderr, "wavebreaker: screenshot %s at %.2f s\n", it->file.c_str(), now);
    } else {
      log::line("screenshot: " + why);
    }
    // The entry goes even when writing failed, so a bad path is reported once and not every frame.
    it = scheduled_.erase(it);
  }
  window_->swap();
}

void RenderModule::present() {
  draw();
  window_->swap();
}

bool RenderModule::screenshot(const std::string& file, std::string* why) {
  draw();
  const FrameSize s = frameSize();
  // There is no swap here, so the picture is saved without being shown.
  return writePng(file, s.width, s.height, renderer_->readPixels(s.width, s.height), why);
}

void RenderModule::screenshotAt(double seconds, std::string file) { scheduled_.push_back({seconds, std::move(file)}); }

}  // namespace wb
