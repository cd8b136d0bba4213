// Registration of the navigation classes and the `navmesh` console command.
// The service itself is in NavigationService.cpp.
#include "navigation/NavigationSetup.h"

#include "core/Commands.h"
#include "core/Engine.h"
#include "navigation/NavAgent.h"
#include "navigation/NavObstacle.h"
#include "navigation/NavSurface.h"
#include "navigation/NavigationService.h"

namespace wb {
namespace {

// navmesh            -> "tiles <n> polygons <n>", or "none" when the scene has no NavSurface
// navmesh rebuild    -> the same, after building from the live scene again
std::string navmeshCommand(const commands::Args& args) {
  auto* nav = NavigationService::current();
  if (!nav) return commands::error("navigation is not running");
  if (args.size() > 1 || (args.size() == 1 && args[0] != "rebuild")) return commands::error("usage: navmesh [rebuild]");
  if (!args.empty()) nav->rebuild();
  auto mesh = nav->mesh();
  if (!mesh) return "none";
  return "tiles " + std::to_string(mesh->tileCount()) + " polygons " + std::to_string(mesh->polygonCount());
}

}  // namespace

void registerNavigationTypes() {
  types::add(typeOf<NavSurface>());
  types::add(typeOf<NavObstacle>());
  types::add(typeOf<NavAgent>());
  types::add(typeOf<NavPath>());
}

void installNavigation(Engine& engine) {
  if (!engine.find<NavigationService>()) engine.provide(std::make_unique<NavigationService>());
  commands::add("navmesh", navmeshCommand);
}

}  // namespace wb
