// Setting up the UI piece: its classes by name, and its console commands `text` and `click`.
// The widgets themselves are in their own headers; drawing is the renderer's.
#pragma once

#include <string>

#include "core/Commands.h"

namespace wb {

class Engine;

// Text, Image, Button, ScrollBar, ScreenRect and the Sprite asset kind.
void registerUiTypes();
// Adds the console commands (the UI has no frame module of its own: pointers come from input).
void installUi(Engine& engine);

namespace ui {
// `text <object>`: the text of the object's Text (or of the first active Text below it).
std::string textCommand(const commands::Args& args);
// `click <object>`: presses the object's Button as a person would; "ok", or an error saying why
// nothing happened.
std::string clickCommand(const commands::Args& args);
}  // namespace ui

}  // namespace wb
