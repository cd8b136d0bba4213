// What a person can do to the game and nothing more: hold, let go and tap inputs, press a
// button on screen, and pick a level or go to the menu the way the menu does. Whatever the
// bot does goes through here, so that it can be recorded and played back. No decisions here.
#pragma once

#include <string>
#include <string_view>

#include "bot/Recording.h"

namespace wb {
class Button;
}

namespace wb::app {

class Controls {
 public:
  // Records scene steps and clicks into `recording` when given (input events are recorded where
  // the engine applies them: Input::setRecorder).
  explicit Controls(Recording* recording = nullptr) : recording_(recording) {}

  void hold(std::string_view input, float value = 1.f);
  void release(std::string_view input);
  // Down for exactly one frame.
  void press(std::string_view input);

  // Presses `button` as a person would: nothing happens, and false comes back, when it is hidden
  // or not interactable.
  bool click(Button& button);
  // Stores `level` under "Level" and loads the level scene, as the menu's select button does
  // (with its loading screen let through at once).
  void chooseLevel(int level);
  // Loads the main menu (scene 0), as starting the game again would.
  void openMenu();

  // Does what a recording says was done before this frame. "" or why it could not.
  std::string replay(const RecordedAction& action);

 private:
  void note(RecordedAction action);
  Recording* recording_;
};

// A selector that finds `button` again in the same scene: its path when that is unambiguous,
// else "@Button#k" by creation order.
std::string selectorOf(const Button& button);

}  // namespace wb::app
