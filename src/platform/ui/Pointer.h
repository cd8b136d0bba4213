// Routing pointer presses (the mouse, touches) to the widget under them, and keeping each
// pressed pointer with the widget it landed on until it lifts. Reads no device itself.
#pragma once

#include <glm/vec2.hpp>

#include <map>

#include "core/Handle.h"
#include "ui/Widget.h"

namespace wb {

class PointerRouter {
 public:
  // A pointer went down. Returns whether the UI took the press (it landed on something that
  // catches pointers); a press the UI did not take belongs to the game (a mouse button attack).
  bool down(int pointer, glm::vec2 position);
  void move(int pointer, glm::vec2 position);
  void up(int pointer, glm::vec2 position);
  // Lets go of every held pointer without a click (focus lost, scene change).
  void cancelAll();
  // Drops presses whose widget went away, inactive or disabled, telling the widget if it lives.
  void dropStale();

  // Whether the press of this pointer is held by the UI.
  bool takenByUi(int pointer) const { return held_.contains(pointer); }
  std::size_t heldCount() const { return held_.size(); }

 private:
  struct Held {
    Ref<Widget> widget;  // null when the press landed on a blocking element with no handler
    glm::vec2 press{0.f};
    glm::vec2 last{0.f};
  };
  std::map<int, Held> held_;
};

}  // namespace wb
