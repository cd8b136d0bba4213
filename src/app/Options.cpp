// Reading the command line, with a clear message for every mistake.
#include "Options.h"

#include <charconv>
#include <cstring>

namespace wb::app {
namespace {

template <class T>
bool number(const char* text, T& out) {
  auto [end, ec] = std::from_chars(text, text + std::strlen(text), out);
  return ec == std::errc() && *end == '\0';
}

}  // namespace

const char* usage() {
  return "usage: wavebreaker [--headless] [--seed N] [--data-dir DIR] [--content DIR] [--fps N]\n"
         "                   [--level-scene-index 1|2|3] [--exec FILE|-] [--bot] [--levels A-B]\n"
         "                   [--seconds S]\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--bot") {
      o.bot = true;
    } else if (arg == "--seed") {
      const char* v = value();
      if (!v || !number(v, o.seed)) return error.empty() ? (error = "--seed needs a whole number", std::nullopt) : std::nullopt;
    } else if (arg == "--fps") {
      const char* v = value();
      if (!v || !number(v, o.fps) || o.fps < 1 || o.fps > 1000) {
        if (error.empty()) error = "--fps needs a number of frames per second from 1 to 1000";
        return std::nullopt;
      }
    } else if (arg == "--level-scene-index") {
      const char* v = value();
      if (!v || !number(v, o.levelSceneIndex) || o.levelSceneIndex < 1 || o.levelSceneIndex > 3) {
        if (error.empty()) error = "--level-scene-index needs 1, 2 or 3";
        return std::nullopt;
      }
    } else if (arg == "--seconds") {
      const char* v = value();
      char* end = nullptr;
      if (v) o.seconds = std::strtod(v, &end);
      if (!v || *end || o.seconds <= 0) {
        if (error.empty()) error = "--seconds needs a positive number";
        return std::nullopt;
      }
    } else if (arg == "--data-dir" || arg == "--content" || arg == "--exec" || arg == "--levels") {
      const char* v = value();
      if (!v) return std::nullopt;
      if (arg == "--data-dir") o.dataDir = v;
      else if (arg == "--content") o.contentDir = v;
      else if (arg == "--exec") o.exec = v;
      else o.levels = v;
    } else if (arg == "--help" || arg == "-h") {
      error = "";
      return std::nullopt;
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace wb::app
