// What the preference store's tests share: a temporary folder, raw access to a database
// file, and a child process to crash or restrict without harming the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "prefs/PreferenceStore.h"

namespace wb {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string readBytes(const fs::path& file);
void writeBytes(const fs::path& file, std::string_view bytes);
// Runs SQL on a database file directly, as another program (or a damaged copy) would.
void runSql(const fs::path& file, const char* sql);
bool sameFloat(float a, float b);
// The log lines, one per line, for a failure message.
std::string lines(const std::vector<std::string>& log);
// Runs `body` in a child process and gives its wait status; the child never returns here.
int inChild(const std::function<int()>& body);

class InATempFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<PreferenceStore> open();
  std::vector<fs::path> asideFiles() const;

  TempFolder folder;
  fs::path file = folder.path() / "prefs.sqlite";
};

}  // namespace wb
