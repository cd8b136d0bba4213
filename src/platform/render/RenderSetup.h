// Setting up the render piece: its classes by name, the `screenshot` console command, and the
// window that windowed runs open (the render module joins the engine's frame last).
#pragma once

#include <string>

#include "core/Commands.h"
#include "render/Window.h"

namespace wb {

class Engine;
class RenderModule;

// Appearance, Lamp (and Camera, which the character piece also registers).
void registerRenderTypes();
// The `screenshot <file.png>` command. Headless engines answer it with an error.
void installRender(Engine& engine);
// Opens the window and adds the render module to `engine`. nullptr with the reason on failure.
RenderModule* startWindow(Engine& engine, const WindowSettings& settings, std::string* why);

namespace render {
// `screenshot <file.png>`: writes the picture of the current frame.
std::string screenshotCommand(const commands::Args& args);
}  // namespace render

}  // namespace wb
