// Setting up the services piece: its classes by name, the Screen and DeviceServices, and the
// console commands `screen` and `pointer`.
#pragma once

#include <string>

#include "Platform.h"
#include "core/Commands.h"

namespace wb {

class Engine;

// Tween and CameraShake.
void registerServicesTypes();
// Provides the Screen (1280 x 720 until the window reports its size) and the DeviceServices
// (headless: share and links are logged only).
void installServices(Engine& engine, const PlatformOptions& options = {});

namespace services {
// `screen`: "<width> <height> <orientation>"; `screen <width> <height>` resizes (a window
// resize or a rotation); `screen <orientation>` rotates. Layout notices follow next frame.
std::string screenCommand(const commands::Args& args);
// `pointer`: "captured" (locked in a focused window: mouse motion looks), "locked" (asked for,
// but the window has no focus) or "free".
std::string pointerCommand(const commands::Args& args);
}  // namespace services

}  // namespace wb
