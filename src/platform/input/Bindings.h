// How devices feed named inputs: the binding table ("Horizontal" from A/D, the arrows and the
// left stick; "Fire1" from Mouse0 and LeftControl) and the InputBinding record that names one
// game input three ways. The state of the inputs is in Input.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Describe.h"

namespace wb {

// One game input named three times: a key, a gamepad control and an on-screen control, as the
// player's combat bindings are configured ({"keyboard": "Mouse0", "gamepad": "RB", "touch":
// "RB"}). Any part may be empty. Input::pressed(binding) and friends read all of them.
// `alternate` is a second key or mouse button for the same input (the right mouse button beside
// the block key), kept apart so that rebinding `keyboard` leaves the mouse where it was.
struct InputBinding {
  static constexpr const char* typeName = "InputBinding";
  InputBinding() = default;
  InputBinding(std::string key, std::string pad, std::string onScreen, std::string second = {})
      : keyboard(std::move(key)), gamepad(std::move(pad)), touch(std::move(onScreen)), alternate(std::move(second)) {}
  std::string keyboard;
  std::string gamepad;
  std::string touch;
  std::string alternate;

  static void describe(Describe<InputBinding>& d) {
    d.field("keyboard", &InputBinding::keyboard)
        .field("gamepad", &InputBinding::gamepad)
        .field("touch", &InputBinding::touch)
        .field("alternate", &InputBinding::alternate);
  }
};

// Gamepad controls are named: buttons "A", "B", "X", "Y", "Back", "Guide", "Start",
// "LeftStickClick", "RightStickClick", "LB", "RB", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"
// (1 while down); sticks "LeftX", "LeftY", "RightX", "RightY" (-1..1, right and down positive);
// triggers "LT", "RT" (0..1). Each is also a named input of its own name.
//
// A device control that adds to a named input. A key adds `scale` while it is down (so A adds
// -1 and D adds +1 to "Horizontal"); a gamepad control adds its value times `scale`; mouse
// motion adds pixels moved this frame times `scale` and is the one part not clamped to -1..1.
struct InputSource {
  enum class Kind { Key, Gamepad, MouseX, MouseY, MouseWheel };
  Kind kind = Kind::Key;
  std::string control;  // key name or gamepad control name; empty for the mouse
  float scale = 1.f;
};

struct InputRule {
  std::string name;
  std::vector<InputSource> sources;
};

class BindingTable {
 public:
  // "Horizontal", "Vertical" (keys, arrows, left stick), "Mouse X", "Mouse Y" (mouse motion at
  // 0.1 a pixel, right stick), "Mouse ScrollWheel", "Fire1" (Mouse0, LeftControl, pad A),
  // "Fire2" (Mouse1, LeftAlt, pad B), "Fire3" (Mouse2, LeftShift, pad X), "Jump" (Space, pad A),
  // "Submit" (Return, pad Start), "Cancel" (Escape, pad Back).
  static BindingTable defaults();

  // Adds sources to a named input (creating it), so the character controller can add its own.
  BindingTable& add(std::string name, std::vector<InputSource> sources);
  // Adds a button fed by keys and gamepad buttons.
  BindingTable& button(std::string name, std::vector<std::string> keys, std::vector<std::string> pad = {});
  // Adds an axis from a negative and a positive key.
  BindingTable& keyAxis(std::string name, std::string negative, std::string positive);
  void remove(std::string_view name);

  const std::vector<InputRule>& rules() const { return rules_; }
  // Changes with every change of the rules, and differs between tables: what was worked out
  // from the rules can be kept while it stays the same.
  std::uint64_t revision() const { return revision_; }

 private:
  void changed();
  std::vector<InputRule> rules_;
  std::uint64_t revision_ = 0;
};

}  // namespace wb
