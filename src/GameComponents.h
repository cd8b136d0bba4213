// The one start-up call that makes the game's classes known by name.
#pragma once

namespace wb::game {

void registerGameTypes();

}  // namespace wb::game
