// Registers the game's component classes by name, for content and the console.
// Each game folder adds its classes here as it is built.
#include "GameComponents.h"

namespace wb::game {

void registerGameTypes() {}

}  // namespace wb::game
