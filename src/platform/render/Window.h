// The game's window and its OpenGL 3.3 core context, on SDL. It knows nothing of the scene:
// the render module asks it for events, sizes and buffer swaps. SDL stays inside Window.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace wb {

struct ScreenInsets;

// Whether a window can be opened, and whether a person would see it.
enum class DisplayKind {
  Visible,    // a real display (X11, Wayland): a person sees the window
  Offscreen,  // no display, but SDL_VIDEODRIVER=offscreen asks for rendering through Mesa anyway
  None,       // no display and nobody asked: the game runs headless
};
// Starts SDL's video subsystem to look (it stays up for the window that follows).
DisplayKind probeDisplay();

struct WindowSettings {
  std::string title = "Wavebreaker";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool hidden = false;  // tests and benchmarks draw into a window nobody sees
  bool vsync = true;
};

class Window {
 public:
  // Opens the window with its context current on this thread; nullptr with the reason when
  // SDL or the driver cannot give an OpenGL 3.3 core context.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string* why);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size in the units of mouse events, and in framebuffer pixels (they differ on high-DPI screens).
  int width() const;
  int height() const;
  int drawableWidth() const;
  int drawableHeight() const;
  // Gives the window a new size (the browser's canvas, when the page changes shape); the
  // size-changed event follows through pollEvents.
  void resize(int width, int height);
  // SDL's video driver: "x11", "wayland", "offscreen"...
  std::string driver() const;
  bool visibleToPerson() const;
  bool minimized() const;

  // Whether swaps wait for the display's refresh; false when the driver cannot (offscreen).
  bool setVsync(bool on);
  bool vsync() const;
  void swap();
  // Hands every waiting SDL event to `handle`, in order.
  void pollEvents(const std::function<void(const SDL_Event&)>& handle);
  // Sleeps until an event arrives or `seconds` pass, leaving the event for pollEvents.
  void waitForEvent(double seconds);
  // The screen's unsafe edges (a phone's notch, rounded corners) in the units of width(): SDL has
  // no call for them, so this is the platform's to say; zero on a desktop.
  ScreenInsets safeInsets() const;
  // The refresh rate of the display the window is on, in frames per second; 0 when unknown.
  int refreshRate() const;
  // The context's function loader, for the renderer.
  static void* procAddress(const char* name);

 private:
  Window();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wb
