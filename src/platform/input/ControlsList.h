// The list of controls a person reads on the pause screen: one line per move, with the key,
// mouse button or pad control of the device in use, read from the player's own bindings so
// that the list says what the fighter really answers to.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Describe.h"
#include "input/Input.h"

namespace wb {

// One line: `label` and either the InputBinding fields `binding` of the player's components
// (one name, or several separated by commas), or fixed texts for what no binding names.
struct ControlLine {
  static constexpr const char* typeName = "ControlLine";
  std::string label;
  std::string binding;
  std::string keyboard;
  std::string gamepad;

  static void describe(Describe<ControlLine>& d) {
    d.field("label", &ControlLine::label)
        .field("binding", &ControlLine::binding)
        .field("keyboard", &ControlLine::keyboard)
        .field("gamepad", &ControlLine::gamepad);
  }
};

// Sits beside a Text and writes the list into it every frame it is shown.
class ControlsList : public Component {
  WB_TYPE(ControlsList, Component)
 public:
  std::vector<ControlLine> lines;
  std::string playerTag = "Player";
  std::string touchText = "Use the buttons on the screen.";

  static void describe(Describe<ControlsList>& d) {
    d.field("lines", &ControlsList::lines).field("playerTag", &ControlsList::playerTag).field("touchText", &ControlsList::touchText);
  }

  // The list for `device`, one "label: control" line each.
  std::string listFor(InputDevice device) const;

 protected:
  void onFrame() override;
};

namespace input {
// What a person calls a key or a pad control ("Mouse0" is "Left mouse button", "Alpha1" is "1").
std::string keyLabel(const std::string& key);
std::string padLabel(const std::string& control);
}  // namespace input

}  // namespace wb
