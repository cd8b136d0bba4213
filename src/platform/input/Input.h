// The input service: named buttons and axes and keys, each pressed-this-frame / held /
// released-this-frame, merged from the keyboard and mouse, the gamepad, the on-screen controls
// and a scripted source. It polls no device: device layers (SdlInput.h) and scripts feed it.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/Engine.h"
#include "input/Bindings.h"

namespace wb {

class PointerRouter;

// One thing that happened at a device or in a script. Events wait in a queue and are applied in
// order at the next poll (step 2 of the frame), so a frame sees one consistent state.
struct InputEvent {
  enum class Kind {
    Key,          // name: a key ("Space", "Mouse1"); value 1 down, 0 up
    MouseMotion,  // position: where the mouse is; delta: pixels moved
    MouseWheel,   // value: notches, positive away from the person
    Gamepad,      // name: a gamepad control ("A", "RB", "LeftX", "RT"); value -1..1
    PointerDown,  // pointer 0 is the mouse's left button, 1 and up are touches; position
    PointerMove,
    PointerUp,
    Hold,         // scripted: name (a key or a named input) held at value; 0 lets go
    Press,        // scripted: name down for exactly one frame
    ReleaseAll,   // scripted: every scripted hold let go
  };
  Kind kind = Kind::Key;
  std::string name;
  float value = 0.f;
  int pointer = 0;
  glm::vec2 position{0.f};
  glm::vec2 delta{0.f};
};

// The kind of device a person used last. On-screen controls show only for touch; the pause screen
// lists the controls of this device.
enum class InputDevice { KeyboardMouse, Gamepad, Touch };
const EnumTable& enumTable(InputDevice);

class Input : public EngineModule {
 public:
  // The engine's input, or nullptr when none was installed.
  static Input* current();

  Input();
  ~Input() override;

  // Named inputs ("Fire1", "Horizontal", "RB", "Mouse X"), as of this frame's poll. A named input
  // is down when its value reaches pressPoint in size; an unknown name is never down.
  bool held(std::string_view name) const;
  bool pressed(std::string_view name) const;   // went down in this frame's poll
  bool released(std::string_view name) const;  // went up in this frame's poll
  float axis(std::string_view name) const;

  // Keys and mouse buttons by name ("L", "Alpha1", "Mouse0"); an unknown name is never down.
  bool keyHeld(std::string_view key) const;
  bool keyPressed(std::string_view key) const;
  bool keyReleased(std::string_view key) const;
  // The name of a key or mouse button that went down in this frame's poll, or "" (the first by
  // key number when several did).
  std::string keyWentDown() const;

  // A game input named three ways: any of its key, gamepad control or on-screen control.
  bool held(const InputBinding& b) const;
  bool pressed(const InputBinding& b) const;
  bool released(const InputBinding& b) const;
  // The largest of the three in size (a gamepad trigger gives 0..1, a key 0 or 1).
  float axis(const InputBinding& b) const;

  glm::vec2 mousePosition() const;

  // The device of the last key, mouse move or click, gamepad control or touch applied by a poll.
  // Scripts (the console, bots) change nothing here. Starts as Touch, the device every run has
  // (headless runs drive the on-screen controls); the windowed game starts it at KeyboardMouse.
  InputDevice lastDevice() const;
  void setLastDevice(InputDevice device);

  // Device layers and scripts: queued until the next poll. Main thread only.
  void feed(InputEvent event);
  // The scripted source. A name that is a key name drives the key (and through the binding
  // table what it feeds); any other name drives the named input of that name directly.
  void hold(std::string_view name, float value = 1.f);
  void release(std::string_view name) { hold(name, 0.f); }
  void pressOnce(std::string_view name);
  // A touch that goes down at the next poll and lifts at the one after (a person's tap).
  void tap(glm::vec2 position, int pointer = 1);

  // On-screen controls report what they drive (TouchControls.h). Values of one name from
  // several controls merge like any other sources; motion is added up for one frame only.
  // A `latched` value lasts at least the poll it was set in, however soon it is cleared: a
  // button's tap that lands and lifts between two frames still presses for one frame (a
  // stick's value is not latched: one let go counts as let go).
  void setTouchValue(const Component& control, std::string_view name, float value, bool latched = false);
  void addTouchMotion(std::string_view name, float amount);
  void clearTouch(const Component& control);

  BindingTable& bindings();
  PointerRouter& pointers();

  // A named input counts as down from this value on (a trigger pulled half way).
  float pressPoint = 0.5f;
  // Stick values below this are read as 0, and the rest rescaled to start from 0.
  float stickDeadZone = 0.2f;

  // Called with every event a poll applies and the frame it applied in, for recording a game
  // so that feeding the same events at the same frames replays it.
  void setRecorder(std::function<void(std::int64_t frame, const InputEvent&)> recorder);

  // Step 2 of the frame.
  void pollInput() override;
  // Lets go of everything the devices hold and cancels pointer presses (focus lost). Scripted
  // holds stay: a test or bot still means them.
  void releaseDevices();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Shortcuts for game code: the current engine's input, or nothing down when none is installed.
namespace input {
bool held(std::string_view name);
bool pressed(std::string_view name);
bool released(std::string_view name);
float axis(std::string_view name);
bool keyHeld(std::string_view key);
bool keyPressed(std::string_view key);
bool keyReleased(std::string_view key);
bool held(const InputBinding& b);
bool pressed(const InputBinding& b);
bool released(const InputBinding& b);
float axis(const InputBinding& b);
}  // namespace input

}  // namespace wb
