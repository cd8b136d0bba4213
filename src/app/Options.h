// The command line of the wavebreaker executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wb::app {

struct Options {
  bool headless = false;
  std::uint64_t seed = 20261223;
  std::string dataDir;
  std::string contentDir;
  int fps = 60;
  int levelSceneIndex = 1;
  std::optional<std::string> exec;  // a console script, or "-" for standard input
  bool bot = false;
  std::string levels = "1";
  double seconds = 20;              // how long a headless game without a bot runs
};

// Parses the arguments; on a mistake returns nullopt with the message in `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usage();

}  // namespace wb::app
