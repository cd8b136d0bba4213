// Reading the player's bindings by field name, through the classes' own field tables.
#include "input/ControlsList.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "core/World.h"
#include "prefs/Prefs.h"
#include "prefs/PreferenceStore.h"
#include "ui/Text.h"

namespace wb {
namespace input {

std::string keyLabel(const std::string& key) {
  if (key == "Mouse0") return "Left mouse button";
  if (key == "Mouse1") return "Right mouse button";
  if (key == "Mouse2") return "Middle mouse button";
  // The size test limits this to one character after the prefix: "Alpha1" has six and gives "1",
  // while a longer name falls through and is shown as it is.
  if (key.rfind("Alpha", 0) == 0 && key.size() == 6) return key.substr(5);
  if (key == "LeftShift") return "Left Shift";
  if (key == "LeftControl") return "Left Ctrl";
  if (key == "LeftAlt") return "Left Alt";
  return key;
}

std::string padLabel(const std::string& control) {
  if (control.rfind("DPad", 0) == 0) return "D-pad " + control.substr(4);
  if (control == "LeftStickClick") return "Left stick click";
  if (control == "RightStickClick") return "Right stick click";
  return control;
}

}  // namespace input

namespace {

// The first component of `player` with a binding field named `field`, its field and its value.
struct FoundBinding {
  // `value` is a copy of the record, so editing it changes nothing on the component until it is
  // written back through `field`.
  Component* owner = nullptr;
  const FieldInfo* field = nullptr;
  ValueRecord value;
};
// Components are tried in their stored order and the first match wins. A field of the right name
// that does not hold a record is passed over and the search goes on; `out` is written only when
// the result is true.
bool findBinding(const SceneObject& player, const std::string& field, FoundBinding& out) {
  for (const auto& c : player.components()) {
    const FieldInfo* f = c->type().field(field);
    if (!f) continue;
    const Value v = f->get(fieldTarget(*c));
    const ValueRecord* record = v.as<ValueRecord>();
    if (!record) continue;
    out = {c.get(), f, *record};
    return true;
  }
  return false;
}

// The binding named `field` on any component of `player`, or nothing.
bool bindingOf(const SceneObject& player, const std::string& field, InputBinding& out) {
  FoundBinding found;
  if (!findBinding(player, field, found)) return false;
  for (const auto& [name, part] : found.value) {
    const std::string* text = part.as<std::string>();
    if (!text) continue;
    if (name == "keyboard") out.keyboard = *text;
    if (name == "gamepad") out.gamepad = *text;
    if (name == "alternate") out.alternate = *text;
  }
  return true;
}

}  // namespace

namespace input {

// The whole record is read, its keyboard part replaced and the record set again, so the gamepad,
// touch and alternate parts keep their values. An empty result from the field's setter counts as
// success.
bool setBindingKey(SceneObject& player, const std::string& field, const std::string& key) {
  FoundBinding found;
  if (!findBinding(player, field, found)) return false;
  for (auto& [name, part] : found.value) {
    if (name == "keyboard") part = Value(key);
  }
  return found.field->set(fieldTarget(*found.owner), Value(std::move(found.value))).empty();
}

}  // namespace input

std::string ControlsList::listFor(InputDevice device) const {
  if (device == InputDevice::Touch) return touchText;
  const SceneObject* player = world().findWithTag(playerTag);
  std::string out;
  for (const ControlLine& line : lines) {
    std::string control = device == InputDevice::Gamepad ? line.gamepad : line.keyboard;
    // "swordCombo1,swordCombo2": the controls of several bindings on one line.
    std::string bound;
    // For "swordCombo1,swordCombo2" the first comma is at 11, so the first name is taken from 0
    // and `at` becomes 12. No comma follows, so min() gives the length, 23, and `at` becomes 24,
    // which ends the loop. Without a player the loop is skipped and the line keeps its fixed text.
    for (std::size_t at = 0; player && at < line.binding.size();) {
      const std::size_t comma = std::min(line.binding.find(',', at), line.binding.size());
      InputBinding b;
      if (bindingOf(*player, line.binding.substr(at, comma - at), b)) {
        std::string one = device == InputDevice::Gamepad ? input::padLabel(b.gamepad) : input::keyLabel(b.keyboard);
        if (device != InputDevice::Gamepad && !b.alternate.empty()) one += " or " + input::keyLabel(b.alternate);
        if (!one.empty()) bound += (bound.empty() ? "" : ", ") + one;
      }
      at = comma + 1;
    }
    if (!bound.empty()) control = bound;
    // The line being asked about is recognised by its address in `lines`. `asking_` must be tested
    // first, as -1 is no index.
    if (device != InputDevice::Gamepad && asking_ >= 0 && &line == &lines[std::size_t(asking_)]) {
      control = "press a key (Backspace keeps " + (bound.empty() ? std::string("none") : bound) + ")";
    }
    if (control.empty()) continue;
    out += (out.empty() ? "" : "\n") + line.label + ": " + control;
  }
  return out;
}

// A line with several names is skipped because one key press can set only one binding.
int ControlsList::nextChangeable(int from) const {
  for (int i = std::max(0, from); i < int(lines.size()); ++i) {
    const std::string& b = lines[std::size_t(i)].binding;
    if (!b.empty() && b.find(',') == std::string::npos) return i;
  }
  return -1;
}

void ControlsList::ChangeKeys() {
  asking_ = nextChangeable(0);
  started_ = true;
}

// `started_` is cleared only after the key check, so keys count from the following frame on. At
// most one line is settled per frame, and past the last one nextChangeable() returns -1, which
// ends the walk.
void ControlsList::onFrame() {
  Text* text = object().get<Text>();
  const Input* in = Input::current();
  if (!text || !in) return;
  if (asking_ >= 0 && !started_) {
    const std::string key = in->keyWentDown();
    if (key == "Escape") {
      asking_ = -1;  // Escape leaves the pause screen: the walk ends with it
    } else if (!key.empty()) {
      const std::string& field = lines[std::size_t(asking_)].binding;
      SceneObject* player = world().findWithTag(playerTag);
      // The key is saved only once the fighter has accepted it; Backspace or a refused key still
      // moves on to the next line.
      if (key != "Backspace" && player && input::setBindingKey(*player, field, key)) {
        prefs().setString(keysPrefix + field, key);
      }
      asking_ = nextChangeable(asking_ + 1);
    }
  }
  started_ = false;
  text->text = listFor(in->lastDevice());
}

void SavedKeys::onFrame() {
  if (applied_) return;
  SceneObject* player = world().findWithTag(playerTag);
  if (!player) return;
  // Set before the fields are tried, so each fighter gets one attempt, even when it lacks some of
  // the bindings.
  applied_ = Ref<SceneObject>(player);
  for (const std::string& field : fields) {
    if (prefs().has(keysPrefix + field)) input::setBindingKey(*player, field, prefs().getString(keysPrefix + field));
  }
}

}  // namespace wb
