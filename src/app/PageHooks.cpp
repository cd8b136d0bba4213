// What the browser's page may call into the running game: the automation console, one line at
// a time between frames. Only the browser build has it (checks drive the page through it).
#include "PageHooks.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <memory>
#include <string>

#include "Console.h"

namespace {
std::unique_ptr<wb::app::Console> pageConsole;
std::string lastAnswer;
}  // namespace

// The answer lives until the next call; blank lines and comments answer "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* wb_console(const char* line) {
  lastAnswer.clear();
  if (pageConsole && line) pageConsole->run(line, lastAnswer);
  return lastAnswer.c_str();
}

// From web/page-library.js: referencing it links the page JavaScript that SDL needs.
extern "C" void wb_page_library();

namespace wb::app {
void offerConsoleToPage(Engine& engine, double frameTime) {
  wb_page_library();
  pageConsole = std::make_unique<Console>(engine, frameTime);
}
}  // namespace wb::app

#else

namespace wb::app {
void offerConsoleToPage(Engine&, double) {}
}  // namespace wb::app

#endif
