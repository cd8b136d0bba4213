// Turning SDL's window events into input events, for the windowed build: the renderer's event
// pump hands every event here. Headless runs never call it, so they read no device at all.
#pragma once

union SDL_Event;

namespace wb {

class Input;
class Screen;

// Feeds one SDL event to `input` (keys, mouse, touches, game controllers, focus loss). Touch
// positions arrive as fractions of the window and are scaled by `screen`'s size when given.
// While `screen` does not hold the pointer captured, mouse motion moves the pointer but turns
// nothing, and the left button goes to the UI first; without a screen the mouse counts as held.
// Returns whether the event was one input cares about.
bool feedSdlEvent(Input& input, const SDL_Event& event, const Screen* screen = nullptr);

// Starts SDL's game controller subsystem, so that plugged-in gamepads report; returns false when
// SDL cannot. Controllers are opened as they are reported added.
bool startSdlGamepads();

}  // namespace wb
