// The automation console: one command per line, one answer line per command. The built-in
// commands (scenes, time, prefs, fields, operations, objects, tags, log) are registered here;
// engine pieces add their own through core/Commands.h.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace wb {
class Engine;
}

namespace wb::app {

class Console {
 public:
  Console(Engine& engine, double frameTime);

  // Runs one line. Returns false for blank lines and comments, which get no answer.
  bool run(const std::string& line, std::string& answer);
  // Runs every line of `in`, writing answers to `out`, until the end or `quit`.
  void runAll(std::istream& in, std::ostream& out);
  bool quit() const { return quit_; }

  // Runs whole frames of the console's frame time.
  void frames(long count);

 private:
  void registerBuiltins();

  Engine& engine_;
  double frameTime_;
  bool quit_ = false;
};

// Splits a line into words; "double quotes" keep spaces inside one word.
std::vector<std::string> splitWords(const std::string& line);

}  // namespace wb::app
