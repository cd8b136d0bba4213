// Starting the binary with pipes (posix_spawn, no shell) and collecting its answers.
#include "Run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

// Runs the binary once from start to exit: a second thread feeds the input while the calling
// thread drains the output, then the child is reaped and the text is cut into lines. A failed pipe
// or spawn gives the default result, exit code -1 with no lines.
extern char** environ;

namespace wb::e2e {

RunResult runGame(const std::vector<std::string>& args, const std::string& input, bool withErrors) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (withErrors) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  // If the child kept its own copy of this write end, its standard input would never reach end of
  // file once the writer closes ours.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> all{WB_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, WB_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  RunResult result;
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return result;
  }
  // Write on another thread so that a long script cannot dead-lock against a full output pipe.
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      ssize_t n = write(in[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += std::size_t(n);
    }
    close(in[1]);
  });
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
  close(out[0]);
  writer.join();
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status of its own and reports -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::size_t start = 0;
  // "ok\n3" gives "ok" here and "3" below; a closing newline adds no empty entry.
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    result.lines.push_back(text.substr(start, nl - start));
  }
  if (start < text.size()) result.lines.push_back(text.substr(start));
  return result;
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wb-e2e-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in `pattern`, so it needs a mutable
  // buffer, and returns that same buffer.
  path_ = mkdtemp(pattern.data());
}

TempFolder::~TempFolder() { std::filesystem::remove_all(path_); }

}  // namespace wb::e2e
