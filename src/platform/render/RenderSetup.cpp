// Registration of the render classes, the screenshot command and the window's start.
#include "render/RenderSetup.h"

#include "core/Engine.h"
#include "render/Appearance.h"
#include "render/Camera.h"
#include "render/FramePacing.h"
#include "render/Lamp.h"
#include "render/RenderModule.h"

namespace wb {

// Connects the render classes to the engine: types are registered by name, the console gets its
// screenshot command, and the window's module is handed to the engine, where the command later
// finds it.
void registerRenderTypes() {
  types::add(typeOf<Camera>());
  types::add(typeOf<Appearance>());
  types::add(typeOf<Lamp>());
  types::add(typeOf<IdleScreen>());
}

void installRender(Engine&) { commands::add("screenshot", render::screenshotCommand); }

RenderModule* startWindow(Engine& engine, const WindowSettings& settings, std::string* why) {
  // A second call returns the module already there and ignores the new settings.
  if (RenderModule* existing = engine.find<RenderModule>()) return existing;
  std::unique_ptr<RenderModule> module = RenderModule::open(settings, why);
  if (!module) return nullptr;
  // The engine takes ownership, so the returned pointer is only borrowed.
  return &engine.provide(std::move(module));
}

namespace render {

std::string screenshotCommand(const commands::Args& args) {
  // Exactly one argument is accepted, so a path with no name or with extra words gets the usage
  // text.
  if (args.size() != 1) return commands::error("usage: screenshot <file.png>");
  RenderModule* view = RenderModule::current();
  if (!view) return commands::error("no window: screenshots need the windowed game (run without --headless)");
  std::string why;
  if (!view->screenshot(args[0], &why)) return commands::error(why);
  return "ok";
}

}  // namespace render
}  // namespace wb
