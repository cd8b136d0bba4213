// Registration of the input classes, installation of the service and the console commands.
// The commands go through the scripted source, so they act at the next frame's poll.
#include "input/InputSetup.h"

#include <cmath>
#include <cstdlib>

#include "core/Engine.h"
#include "input/ControlsList.h"
#include "input/DeviceControls.h"
#include "input/Input.h"
#include "input/PointerCapture.h"
#include "input/TouchControls.h"

namespace wb {

// Registers the input components and records with the type registry, gives the engine its input
// service and adds four console commands. Each command checks its arguments, fetches the current
// service and returns an error text or a result. Button, press and axis commands pass a name and
// value to the scripted source, while the device command reads or sets the last used device.
void registerInputTypes() {
  types::add(typeOf<TouchButton>());
  types::add(typeOf<TouchStick>());
  types::add(typeOf<TouchLookArea>());
  types::add(typeOf<PointerCapture>());
  types::add(typeOf<DeviceControls>());
  types::add(typeOf<ControlsList>());
  types::add(typeOf<SavedKeys>());
  types::add(typeOf<ControlLine>());
  types::add(typeOf<InputBinding>());
}

void installInput(Engine& engine, const PlatformOptions&) {
  // An Input the engine already has is kept, so a second call does not replace the service.
  if (!engine.find<Input>()) engine.provide(std::make_unique<Input>());
  commands::add("input", input::inputCommand);
  commands::add("press", input::pressCommand);
  commands::add("axis", input::axisCommand);
  commands::add("device", input::deviceCommand);
}

namespace input {
namespace {

// Rebuilds a name that contains spaces from the words in [from, to). For "axis Mouse X 0.5",
// joining 0 to 2 gives "Mouse X".
std::string joined(const commands::Args& args, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += (i > from ? " " : "") + args[i];
  return out;
}

// On null, why holds the error text for the command to return; otherwise it is left untouched.
Input* service(std::string& why) {
  Input* in = Input::current();
  if (!in) why = commands::error("no input service is installed");
  return in;
}

}  // namespace

std::string inputCommand(const commands::Args& args) {
  // The size test must come first, because back() on an empty list is undefined.
  if (args.size() < 2 || (args.back() != "down" && args.back() != "up")) {
    return commands::error("usage: input <name> down|up");
  }
  std::string why;
  Input* in = service(why);
  if (!in) return why;
  in->hold(joined(args, 0, args.size() - 1), args.back() == "down" ? 1.f : 0.f);
  return "ok";
}

std::string pressCommand(const commands::Args& args) {
  if (args.empty()) return commands::error("usage: press <name>");
  std::string why;
  Input* in = service(why);
  if (!in) return why;
  in->pressOnce(joined(args, 0, args.size()));
  return "ok";
}

std::string axisCommand(const commands::Args& args) {
  if (args.size() < 2) return commands::error("usage: axis <name> <value>");
  char* end = nullptr;
  const double v = std::strtod(args.back().c_str(), &end);
  // Text left after the number, as in "0.5x", is refused. strtod also accepts "inf" and "nan",
  // hence the finite check.
  if (*end || !std::isfinite(v)) return commands::error("axis needs a number, got " + args.back());
  std::string why;
  Input* in = service(why);
  if (!in) return why;
  in->hold(joined(args, 0, args.size() - 1), float(v));
  return "ok";
}

std::string deviceCommand(const commands::Args& args) {
  if (args.size() > 1) return commands::error("usage: device [KeyboardMouse|Gamepad|Touch]");
  std::string why;
  Input* in = service(why);
  if (!in) return why;
  const EnumTable& names = enumTable(InputDevice{});
  if (args.empty()) return names.nameOf(std::int64_t(in->lastDevice()));
  const auto device = names.find(args[0]);
  if (!device) return commands::error("devices are KeyboardMouse, Gamepad, Touch");
  in->setLastDevice(InputDevice(*device));
  return "ok";
}

}  // namespace input
}  // namespace wb
