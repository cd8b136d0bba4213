// The windowed game's frame module: the window's events at the start of each frame (to input,
// the screen's size, closing, Escape for the pause button) and the picture at step 9 (every
// camera, then the UI), shown with a buffer swap; screenshots on demand or at a set time.
// Headless engines have none, so nothing is drawn there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace wb {

class RenderModule : public EngineModule {
 public:
  // The engine's render module, or nullptr when the engine is headless.
  static RenderModule* current();
  // Opens the window and makes its renderer; nullptr with the reason when either fails.
  static std::unique_ptr<RenderModule> open(const WindowSettings& settings, std::string* why);
  ~RenderModule() override;

  void deliverEvents() override;  // step 1
  void render() override;         // step 9

  // Draws the world as it is and shows it, without running a frame (a console waiting for input).
  void present();
  // Draws the world as it is and writes the picture; false with the reason.
  bool screenshot(const std::string& file, std::string* why);
  // Writes a screenshot in the first frame at or after `seconds` of real time since the start
  // (the engine's unscaled time), once.
  void screenshotAt(double seconds, std::string file);
  // Whether a scheduled screenshot is still to come.
  bool screenshotPending() const { return !scheduled_.empty(); }

  // Whether each frame waits for the display (a console stepping many frames turns it off).
  void setVsync(bool on);
  // Names of the buttons Escape presses, first clickable one wins: the gameplay panel's pause
  // button, else the pause panel's resume button.
  std::vector<std::string> escapeButtons{"PauseBtn", "ResumeBtn"};

  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }
  FrameSize frameSize() const;
  float uiScale() const { return uiScale_; }
  std::int64_t framesDrawn() const { return framesDrawn_; }

 private:
  RenderModule() = default;
  void draw();
  void fitScreen();
  void pressEscapeButton();

  struct Scheduled {
    double at;
    std::string file;
  };
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<Scheduled> scheduled_;
  float uiScale_ = 1.f;
  std::int64_t framesDrawn_ = 0;
};

}  // namespace wb
