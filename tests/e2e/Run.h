// Running the wavebreaker binary as a person or a script would, and reading what it prints.
#pragma once

#include <string>
#include <vector>

namespace wb::e2e {

struct RunResult {
  int exitCode = -1;
  std::vector<std::string> lines;  // standard output, one entry per line
};

// Runs the binary with `args`, feeding `input` on standard input; with `withErrors` the lines
// of standard error are collected too, mixed in as they come.
RunResult runGame(const std::vector<std::string>& args, const std::string& input, bool withErrors = false);

// A temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace wb::e2e
