/*
 * Gives each test a folder of its own, created with the fixture and deleted with it. SetUp
 * silences and drains the log, so later takeRecent calls show only what the test caused. Through
 * open() and asideFiles() a test uses the store in that folder, while the free functions reach its
 * file as raw bytes or through SQLite.
 */
#include "PrefsTestKit.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/Log.h"

namespace wb {

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "wb-prefs-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error code keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void runSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  std::string reason = message ? message : "";
  sqlite3_free(message);
  // Closes before the ASSERT, which returns on failure.
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << reason;
}

bool sameFloat(float a, float b) {
  // Comparing bits separates 0 from negative zero; NaNs match whatever their bits.
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

std::string lines(const std::vector<std::string>& log) {
  std::ostringstream out;
  for (const auto& line : log) out << "\n  " << line;
  return out.str();
}

int inChild(const std::function<int()>& body) {
  pid_t pid = fork();
  // _exit keeps the child from running the remaining tests.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

void InATempFolder::SetUp() {
  log::setEcho(false);
  log::takeRecent();
}

void InATempFolder::TearDown() { log::setEcho(true); }

std::unique_ptr<PreferenceStore> InATempFolder::open() {
  std::string error;
  auto store = PreferenceStore::openFile(file, &error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

std::vector<fs::path> InATempFolder::asideFiles() const {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    if (entry.path().filename().string().find(".unreadable-") != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  // Directory order is unspecified, so sorting makes comparisons stable.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace wb
