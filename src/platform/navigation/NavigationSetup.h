// Setting up navigation: the class names content and the console know, and the service with
// its console command. Nothing else.
#pragma once

namespace wb {

class Engine;

// Registers NavSurface, NavObstacle and NavAgent, and the NavPath record.
void registerNavigationTypes();
// Provides the NavigationService (a frame module, moving agents in step 7) and adds the
// `navmesh` console command.
void installNavigation(Engine& engine);

}  // namespace wb
