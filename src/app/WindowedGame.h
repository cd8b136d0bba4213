// The windowed game: the window opened on the engine, the loop that runs it at real frame time
// with vsync until the window closes, and the console run with a window (frames stepped as the
// headless console steps them, each one drawn). Deciding between window and headless is main's.
#pragma once

#include <optional>
#include <string>

namespace wb {
class Engine;
}

namespace wb::app {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  // Frames per second: the console's fixed step, and the cap when nothing paces the swaps
  // (no vsync on this display, a minimised window).
  int fps = 60;
  std::optional<std::string> exec;  // a console script, or "-" for standard input
  // --screenshot-at <seconds> <file.png>: real seconds since the start (game time that a pause
  // does not stop), once.
  std::optional<double> screenshotAt;
  std::string screenshotFile;
  bool hidden = false;  // tests: a window nobody sees
};

// Whether a windowed run can happen: a display a person can see, or SDL_VIDEODRIVER=offscreen
// asking for rendering without one.
bool windowAvailable();

// Opens the window and runs the game in it (or the console script, with the window showing
// each frame). Returns the exit code: 0 when the window was closed or the script ended.
int runWindowed(wb::Engine& engine, const WindowOptions& options);

}  // namespace wb::app
