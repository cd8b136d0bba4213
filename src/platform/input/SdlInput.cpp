// The SDL translation: scancodes to our key names, controller buttons and axes to gamepad
// control names, fingers to pointer numbers. Keys use scancodes (where the key sits), so WASD
// stays under the left hand on any keyboard layout.
#include "input/SdlInput.h"

#include <SDL.h>

#include <map>
#include <string>

#include "input/Input.h"
#include "services/Screen.h"

namespace wb {
namespace {

// Turns SDL events into InputEvents queued on an Input. feedSdlEvent branches on the event type,
// the name helpers translate SDL codes, and event() builds what is fed. A code without a name
// gives nullptr, and the callers then feed nothing. Finger numbers live in a map that outlasts the
// call, so a finger's down, moves and up must all pass through here in order. Whether the pointer
// is captured decides if mouse motion carries a delta and if the left button arrives as a pointer
// or as Mouse0.
const char* keyName(SDL_Scancode s) {
  // Built on the first call and never changed afterwards, so the returned c_str() pointers stay
  // valid. The names must be spelled as in Keys.cpp, or they match no entry of the key table.
  static const std::map<SDL_Scancode, std::string> names = [] {
    std::map<SDL_Scancode, std::string> m;
    // SDL numbers the letters consecutively, so offset 3 is D.
    for (int i = 0; i < 26; ++i) m[SDL_Scancode(SDL_SCANCODE_A + i)] = std::string(1, char('A' + i));
    // SDL orders the digit row 1..9 then 0.
    for (int i = 1; i <= 9; ++i) m[SDL_Scancode(SDL_SCANCODE_1 + i - 1)] = "Alpha" + std::to_string(i);
    m[SDL_SCANCODE_0] = "Alpha0";
    // The keypad follows the same order as the digit row, 1 to 9 and then 0, so zero is again set
    // on its own.
    for (int i = 1; i <= 9; ++i) m[SDL_Scancode(SDL_SCANCODE_KP_1 + i - 1)] = "Keypad" + std::to_string(i);
    m[SDL_SCANCODE_KP_0] = "Keypad0";
    for (int i = 1; i <= 12; ++i) m[SDL_Scancode(SDL_SCANCODE_F1 + i - 1)] = "F" + std::to_string(i);
    const std::pair<SDL_Scancode, const char*> rest[] = {
        {SDL_SCANCODE_KP_ENTER, "KeypadEnter"}, {SDL_SCANCODE_KP_PLUS, "KeypadPlus"},
        {SDL_SCANCODE_KP_MINUS, "KeypadMinus"}, {SDL_SCANCODE_SPACE, "Space"},
        {SDL_SCANCODE_RETURN, "Return"},        {SDL_SCANCODE_ESCAPE, "Escape"},
        {SDL_SCANCODE_BACKSPACE, "Backspace"},  {SDL_SCANCODE_TAB, "Tab"},
        {SDL_SCANCODE_LSHIFT, "LeftShift"},     {SDL_SCANCODE_RSHIFT, "RightShift"},
        {SDL_SCANCODE_LCTRL, "LeftControl"},    {SDL_SCANCODE_RCTRL, "RightControl"},
        {SDL_SCANCODE_LALT, "LeftAlt"},         {SDL_SCANCODE_RALT, "RightAlt"},
        {SDL_SCANCODE_UP, "UpArrow"},           {SDL_SCANCODE_DOWN, "DownArrow"},
        {SDL_SCANCODE_LEFT, "LeftArrow"},       {SDL_SCANCODE_RIGHT, "RightArrow"},
        {SDL_SCANCODE_INSERT, "Insert"},        {SDL_SCANCODE_DELETE, "Delete"},
        {SDL_SCANCODE_HOME, "Home"},            {SDL_SCANCODE_END, "End"},
        {SDL_SCANCODE_PAGEUP, "PageUp"},        {SDL_SCANCODE_PAGEDOWN, "PageDown"},
        {SDL_SCANCODE_MINUS, "Minus"},          {SDL_SCANCODE_EQUALS, "Equals"},
        {SDL_SCANCODE_LEFTBRACKET, "LeftBracket"}, {SDL_SCANCODE_RIGHTBRACKET, "RightBracket"},
        {SDL_SCANCODE_SEMICOLON, "Semicolon"},  {SDL_SCANCODE_APOSTROPHE, "Quote"},
        {SDL_SCANCODE_COMMA, "Comma"},          {SDL_SCANCODE_PERIOD, "Period"},
        {SDL_SCANCODE_SLASH, "Slash"},          {SDL_SCANCODE_BACKSLASH, "Backslash"},
        {SDL_SCANCODE_GRAVE, "BackQuote"}};
    for (const auto& [code, name] : rest) m[code] = name;
    return m;
  }();
  auto it = names.find(s);
  return it == names.end() ? nullptr : it->second.c_str();
}

const char* padButtonName(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "A";
    case SDL_CONTROLLER_BUTTON_B: return "B";
    case SDL_CONTROLLER_BUTTON_X: return "X";
    case SDL_CONTROLLER_BUTTON_Y: return "Y";
    case SDL_CONTROLLER_BUTTON_BACK: return "Back";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "Guide";
    case SDL_CONTROLLER_BUTTON_START: return "Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "LeftStickClick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "RightStickClick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RB";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "DPadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DPadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "DPadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "DPadRight";
    default: return nullptr;
  }
}

// SDL reports the triggers as axes, not buttons, which is why LT and RT are named here.
const char* padAxisName(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return "LeftX";
    case SDL_CONTROLLER_AXIS_LEFTY: return "LeftY";
    case SDL_CONTROLLER_AXIS_RIGHTX: return "RightX";
    case SDL_CONTROLLER_AXIS_RIGHTY: return "RightY";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "LT";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "RT";
    default: return nullptr;
  }
}

// Fingers get small pointer numbers from 1 up, reused once lifted.
int pointerFor(SDL_FingerID finger, bool lifting) {
  // Holds only the fingers that are down now. SDL's own ids can be large, so they serve as keys
  // and never leave this function.
  static std::map<SDL_FingerID, int> fingers;
  auto it = fingers.find(finger);
  int id = 1;
  if (it != fingers.end()) {
    id = it->second;
  } else {
    auto taken = [&](int n) {
      for (const auto& [f, used] : fingers) {
        if (used == n) return true;
      }
      return false;
    };
    while (taken(id)) ++id;
    fingers[finger] = id;
  }
  // Erased only after id is known, so the lift carries the same number as its press.
  if (lifting) fingers.erase(finger);
  return id;
}

// Pointer, position and delta keep their defaults; the mouse and finger cases fill them in before
// feeding.
InputEvent event(InputEvent::Kind kind, std::string name = {}, float value = 0.f) {
  InputEvent e;
  e.kind = kind;
  e.name = std::move(name);
  e.value = value;
  return e;
}

}  // namespace

// SDL returns 0 on success, so true means the gamepad subsystem is running.
bool startSdlGamepads() { return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

// True means the event belongs to this layer, even when nothing was fed, as for a key without a
// name. False is for event types and window events it does not handle.
bool feedSdlEvent(Input& input, const SDL_Event& ev, const Screen* screen) {
  using K = InputEvent::Kind;
  // Without a screen the pointer counts as captured, so motion carries its delta and the left
  // button becomes Mouse0.
  const bool captured = !screen || screen->pointerCaptured();
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key makes the system send further downs; only the first one and the release are
      // fed.
      if (ev.key.repeat) return true;
      const char* name = keyName(ev.key.keysym.scancode);
      if (name) input.feed(event(K::Key, name, ev.type == SDL_KEYDOWN ? 1.f : 0.f));
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;  // the finger events carry it
      InputEvent e = event(K::MouseMotion);
      e.position = {float(ev.motion.x), float(ev.motion.y)};
      // A free pointer is on its way to a button: only a captured one turns the view.
      if (captured) e.delta = {float(ev.motion.xrel), float(ev.motion.yrel)};
      input.feed(e);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also makes mouse events out of touches. Without this test one finger would press
      // twice, as a touch and as the left button.
      if (ev.button.which == SDL_TOUCH_MOUSEID) return true;
      const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      if (ev.button.button == SDL_BUTTON_LEFT && !captured) {
        // A free pointer's left button is a pointer first: the UI may take it before the game
        // sees Mouse0. A captured one has no place on the screen and always strikes.
        InputEvent e = event(down ? K::PointerDown : K::PointerUp);
        e.pointer = 0;
        e.position = {float(ev.button.x), float(ev.button.y)};
        input.feed(e);
      } else {
        // SDL numbers the middle button before the right one, while Mouse1 is right and Mouse2 is
        // middle, so the index is chosen case by case. Any button beyond X1 becomes Mouse4.
        const int index = ev.button.button == SDL_BUTTON_LEFT     ? 0
                          : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                          : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                          : ev.button.button == SDL_BUTTON_X1     ? 3
                                                                  : 4;
        input.feed(event(K::Key, "Mouse" + std::to_string(index), down ? 1.f : 0.f));
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      // With flipped scrolling SDL reports the opposite sign, so it is turned back: -1 flipped
      // becomes 1, away from the person.
      const float notches = ev.wheel.preciseY * (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f);
      input.feed(event(K::MouseWheel, {}, notches));
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions come as fractions of the window, and the size turns them into pixels.
      // With the fallback width of 1280, x = 0.25 gives 320.
      const float w = screen ? float(screen->width()) : 1280.f;
      const float h = screen ? float(screen->height()) : 720.f;
      InputEvent e = event(ev.type == SDL_FINGERDOWN ? K::PointerDown
                           : ev.type == SDL_FINGERUP ? K::PointerUp
                                                     : K::PointerMove);
      // On a lift this call also frees the number, so it must run just once per event.
      e.pointer = pointerFor(ev.tfinger.fingerId, ev.type == SDL_FINGERUP);
      e.position = {ev.tfinger.x * w, ev.tfinger.y * h};
      input.feed(e);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // SDL sends button and axis events only for an opened controller. Here which is a device
      // index, while on removal it is an instance id, hence the different lookup below.
      SDL_GameControllerOpen(ev.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Null when that controller was never opened; the zeros below are fed either way.
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(ev.cdevice.which)) SDL_GameControllerClose(c);
      // Whatever the unplugged pad held must not stay held.
      for (Uint8 b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        if (const char* n = padButtonName(b)) input.feed(event(K::Gamepad, n, 0.f));
      }
      for (Uint8 a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        if (const char* n = padAxisName(a)) input.feed(event(K::Gamepad, n, 0.f));
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* n = padButtonName(ev.cbutton.button)) {
        input.feed(event(K::Gamepad, n, ev.type == SDL_CONTROLLERBUTTONDOWN ? 1.f : 0.f));
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (const char* n = padAxisName(ev.caxis.axis)) {
        // Scales SDL's 16-bit range to about -1..1: 32767 gives 1 and a trigger at rest gives 0.
        // The dead zone is not applied here.
        input.feed(event(K::Gamepad, n, float(ev.caxis.value) / 32767.f));
      }
      return true;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // A key let go while another window has the focus may send no up event here, so everything
        // held is dropped now.
        input.releaseDevices();
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace wb
