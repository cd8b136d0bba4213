// The list of controls a person reads on the pause screen: one line per move, with the key,
// mouse button or pad control of the device in use, read from the player's own bindings so
// that the list says what the fighter really answers to.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Describe.h"
#include "input/Input.h"
#include "core/SceneObject.h"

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

// Sits beside a Text and writes the list into it every frame it is shown. ChangeKeys() walks
// through the lines of one binding each, asking for a key: the next key or mouse button pressed
// becomes that move's key (Backspace keeps the one it has), saved under `keysPrefix` + the field.
class ControlsList : public Component {
  WB_TYPE(ControlsList, Component)
 public:
  std::vector<ControlLine> lines;
  std::string playerTag = "Player";
  std::string touchText = "Use the buttons on the screen.";
  std::string keysPrefix = "keys.";

  static void describe(Describe<ControlsList>& d) {
    d.field("lines", &ControlsList::lines)
        .field("playerTag", &ControlsList::playerTag)
        .field("touchText", &ControlsList::touchText)
        .field("keysPrefix", &ControlsList::keysPrefix)
        .op("ChangeKeys", &ControlsList::ChangeKeys);
  }

  // The list for `device`, one "label: control" line each.
  std::string listFor(InputDevice device) const;
  void ChangeKeys();
  // The line waiting for a key, or -1.
  int asking() const { return asking_; }

 protected:
  void onFrame() override;
  void onDisabled() override { asking_ = -1; }

 private:
  // The next line from `from` on that names one binding, or -1.
  int nextChangeable(int from) const;
  int asking_ = -1;
  bool started_ = false;  // the press that started the walk is not the first key
};

// Gives the fighter tagged `playerTag` the keys saved by ControlsList: for each of `fields`
// (binding field names) with a saved key, its keyboard key. Checked again when the fighter is
// replaced (a new level, a restart).
class SavedKeys : public Component {
  WB_TYPE(SavedKeys, Component)
 public:
  std::vector<std::string> fields;
  std::string playerTag = "Player";
  std::string keysPrefix = "keys.";

  static void describe(Describe<SavedKeys>& d) {
    d.field("fields", &SavedKeys::fields).field("playerTag", &SavedKeys::playerTag).field("keysPrefix", &SavedKeys::keysPrefix);
  }

 protected:
  void onFrame() override;

 private:
  Ref<SceneObject> applied_;
};

namespace input {
// Sets the keyboard key of the binding `field` on any component of `player`; false without one.
bool setBindingKey(SceneObject& player, const std::string& field, const std::string& key);
// What a person calls a key or a pad control ("Mouse0" is "Left mouse button", "Alpha1" is "1").
std::string keyLabel(const std::string& key);
std::string padLabel(const std::string& control);
}  // namespace input

}  // namespace wb
