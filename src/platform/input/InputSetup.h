// Setting up the input piece: its classes by name, the input service as a frame module, and
// the console commands `input`, `press`, `axis` and `device`.
#pragma once

#include <string>

#include "Platform.h"
#include "core/Commands.h"

namespace wb {

class Engine;

// TouchButton, TouchStick, TouchLookArea, PointerCapture, DeviceControls and the InputBinding record.
void registerInputTypes();
// Provides the Input service (polled in step 2). Headless or not, it reads no device itself:
// the windowed build's event pump feeds it through SdlInput.h.
void installInput(Engine& engine, const PlatformOptions& options = {});

namespace input {
// `input <name> down|up`: holds or lets go of a button or key (names may contain spaces).
std::string inputCommand(const commands::Args& args);
// `press <name>`: down for exactly the next frame.
std::string pressCommand(const commands::Args& args);
// `axis <name> <value>`: holds a named input at a value until changed (0 lets go).
std::string axisCommand(const commands::Args& args);
// `device`: the kind of device used last ("KeyboardMouse", "Gamepad", "Touch"); `device <kind>`
// says a person just used that one (the screens switch their controls as for a real device).
std::string deviceCommand(const commands::Args& args);
}  // namespace input

}  // namespace wb
