// The browser page's way into the game (wb_console). Does nothing outside the browser build.
#pragma once

namespace wb {
class Engine;
}

namespace wb::app {
// Lets the page run console lines against `engine`, which must outlive the page.
void offerConsoleToPage(Engine& engine, double frameTime);
}  // namespace wb::app
