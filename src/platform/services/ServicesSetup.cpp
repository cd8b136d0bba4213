// Registration of the service components, installation of the services and `screen`.
#include "services/ServicesSetup.h"

#include <cmath>
#include <cstdlib>

#include "core/Engine.h"
#include "services/CameraShake.h"
#include "services/DeviceServices.h"
#include "services/Screen.h"
#include "services/Tween.h"

namespace wb {

// Registers two component types, puts the screen and device services into an engine, and answers
// two console commands. Installing hands both command functions to the command table. Each looks
// up the current Screen when it runs, so it works on whichever screen is current then and returns
// an error if there is none. The screen command reads or changes that object, while the pointer
// command only reads it.
void registerServicesTypes() {
  types::add(typeOf<Tween>());
  types::add(typeOf<CameraShake>());
}

void installServices(Engine& engine, const PlatformOptions& options) {
  // A service the engine already has is kept, so options.headless matters only when DeviceServices
  // is created here.
  if (!engine.find<Screen>()) engine.provide(std::make_unique<Screen>());
  if (!engine.find<DeviceServices>()) engine.provide(std::make_unique<DeviceServices>(options.headless));
  commands::add("screen", services::screenCommand);
  commands::add("pointer", services::pointerCommand);
}

namespace services {

std::string screenCommand(const commands::Args& args) {
  Screen* s = Screen::current();
  if (!s) return commands::error("no screen is installed");
  const EnumTable& names = enumTable(ScreenOrientation{});
  if (args.empty()) {
    return std::to_string(s->width()) + " " + std::to_string(s->height()) + " " +
           names.nameOf(std::int64_t(s->orientation()));
  }
  if (!args.empty() && args[0] == "insets") {
    ScreenInsets i = s->safeInsets();
    if (args.size() == 1) {
      return commands::format(Value(double(i.left))) + " " + commands::format(Value(double(i.top))) + " " +
             commands::format(Value(double(i.right))) + " " + commands::format(Value(double(i.bottom)));
    }
    // The pointers aim at the local copy i, and the screen is changed only after all four values
    // pass, so a bad third value leaves the old insets whole.
    float* sides[] = {&i.left, &i.top, &i.right, &i.bottom};
    if (args.size() != 5) return commands::error("usage: screen insets [<left> <top> <right> <bottom>]");
    for (int k = 0; k < 4; ++k) {
      char* end = nullptr;
      const float v = std::strtof(args[std::size_t(k) + 1].c_str(), &end);
      if (*end || !std::isfinite(v) || v < 0) return commands::error("insets are pixels from 0 up");
      *sides[k] = v;
    }
    s->setSafeInsets(i);
    return "ok";
  }
  if (args.size() == 1) {
    auto o = names.find(args[0]);
    if (!o) return commands::error("orientations are Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight");
    s->setOrientation(ScreenOrientation(*o));
    return "ok";
  }
  if (args.size() == 2) {
    char* end1 = nullptr;
    char* end2 = nullptr;
    const long w = std::strtol(args[0].c_str(), &end1, 10), h = std::strtol(args[1].c_str(), &end2, 10);
    // The range is checked while the values are still long, before they narrow to int; 16384
    // itself is accepted.
    if (*end1 || *end2 || w < 1 || h < 1 || w > 16384 || h > 16384) {
      return commands::error("screen needs a width and a height in pixels");
    }
    s->setSize(int(w), int(h));
    return "ok";
  }
  return commands::error("usage: screen [<width> <height> | <orientation> | insets [<left> <top> <right> <bottom>]]");
}

std::string pointerCommand(const commands::Args& args) {
  Screen* s = Screen::current();
  if (!s) return commands::error("no screen is installed");
  if (!args.empty()) return commands::error("usage: pointer");
  // Captured is tested first because a captured pointer is also locked, and the other order would
  // answer "locked" for both.
  if (s->pointerCaptured()) return "captured";
  return s->pointerLocked() ? "locked" : "free";
}

}  // namespace services
}  // namespace wb
