// The store after a crash and under a failing disk: a journal or log left by a kill is
// recovered, a full disk or a read-only folder keeps the store, a failed write or sync costs
// only that write, and a commit of several values lands whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "FaultyDisk.h"
#include "PrefsTestKit.h"
#include "core/Log.h"

namespace wb {
namespace {

// A store with values in its file, closed as the game closes it.
void makeStore(const fs::path& file) {
  auto prefs = PreferenceStore::openFile(file);
  ASSERT_NE(prefs, nullptr);
  prefs->setInt("Cash", 100);
  prefs->setString("selectedCharacter", "ninja");
}

void expectStoreValues(const PreferenceStore& prefs) {
  EXPECT_EQ(prefs.getInt("Cash"), 100);
  EXPECT_EQ(prefs.getString("selectedCharacter"), "ninja");
}

bool childFailed(int status, std::string* why) {
  if (WIFSIGNALED(status)) {
    *why = "the child died of signal " + std::to_string(WTERMSIG(status));
    return true;
  }
  if (WEXITSTATUS(status) != 0) {
    *why = "the child failed its check " + std::to_string(WEXITSTATUS(status));
    return true;
  }
  return false;
}

#define EXPECT_CHILD_PASSES(status)                  \
  do {                                              \
    std::string why;                                \
    EXPECT_FALSE(childFailed((status), &why)) << why; \
  } while (false)

using ACrashedStore = InATempFolder;

// A kill while a rollback journal is hot: the file holds half a transaction that SQLite
// must undo, and a reader that cannot write would call the file damaged.
TEST_F(ACrashedStore, WithAHotJournalOpensWithEveryCommittedValue) {
  makeStore(file);
  int status = inChild([&] {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 1;
    // A one-page cache spills the open transaction into the file itself.
    const char* sql =
        "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN;"
        "UPDATE prefs SET value = 5 WHERE key = 'Cash';"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
        " INSERT INTO prefs SELECT 'junk' || i, 'string', printf('%.300c', 'x') FROM n;";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
    _exit(0);  // no commit, no close: the journal stays hot
  });
  EXPECT_CHILD_PASSES(status);
  ASSERT_TRUE(fs::exists(file.string() + "-journal"));

  auto prefs = open();
  ASSERT_NE(prefs, nullptr);
  expectStoreValues(*prefs);
  EXPECT_FALSE(prefs->has("junk1"));
  EXPECT_TRUE(asideFiles().empty());
  EXPECT_TRUE(log::takeRecent().empty()) << lines(log::takeRecent());
}

// A kill after commits that live only in the write-ahead log, before it was folded in.
TEST_F(ACrashedStore, WithAnUnfoldedLogOpensWithEveryCommittedValue) {
  int status = inChild([&] {
    auto prefs = PreferenceStore::openFile(file);
    if (!prefs) return 1;
    prefs->setInt("Cash", 100);
    prefs->setString("selectedCharacter", "ninja");
    _exit(0);  // the store is never closed
  });
  EXPECT_CHILD_PASSES(status);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));

  auto prefs = open();
  ASSERT_NE(prefs, nullptr);
  expectStoreValues(*prefs);
  EXPECT_TRUE(asideFiles().empty());
}

// The two ways the folder stops taking writes: the disk is full (a file-size cap of zero
// fails every write as a full disk does) or the folder is read-only (for root, whom no mode
// bit stops, by running as nobody).
struct UnwritableCase {
  const char* name;
  bool (*restrict)(const fs::path& folder);
};

const UnwritableCase kUnwritable[] = {
    {"FullDisk",
     [](const fs::path&) {
       signal(SIGXFSZ, SIG_IGN);
       rlimit cap{0, 0};
       return setrlimit(RLIMIT_FSIZE, &cap) == 0;
     }},
    {"ReadOnlyFolder",
     [](const fs::path& folder) {
       if (geteuid() == 0) return setgid(65534) == 0 && setuid(65534) == 0;
       return chmod(folder.c_str(), 0555) == 0;
     }},
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

class AnUnwritableFolder : public InATempFolder, public ::testing::WithParamInterface<UnwritableCase> {
 protected:
  void TearDown() override {
    chmod(folder.path().c_str(), 0700);
    InATempFolder::TearDown();
  }
};

TEST_P(AnUnwritableFolder, KeepsTheStoreReadsItsValuesAndSaysSo) {
  makeStore(file);
  if (HasFatalFailure()) return;
  chmod(folder.path().c_str(), 0755);  // nobody may look in, not write
  const std::string before = readBytes(file);
  int status = inChild([&] {
    if (!GetParam().restrict(folder.path())) return 1;
    log::takeRecent();
    std::string error;
    auto prefs = PreferenceStore::openFile(file, &error);
    if (!prefs) {
      std::fprintf(stderr, "no store: %s\n", error.c_str());
      return 2;
    }
    if (prefs->getInt("Cash") != 100 || prefs->getString("selectedCharacter") != "ninja") return 3;
    prefs->setInt("Cash", 250);  // holds for the session
    if (prefs->getInt("Cash") != 250) return 4;
    auto log = log::takeRecent();
    if (log.size() != 1 || log[0].find(file.string()) == std::string::npos ||
        log[0].find("not written") == std::string::npos) {
      std::fprintf(stderr, "expected one line about the file, got:%s\n", lines(log).c_str());
      return 5;
    }
    return 0;
  });
  EXPECT_CHILD_PASSES(status);

  EXPECT_EQ(readBytes(file), before);
  EXPECT_TRUE(asideFiles().empty());
  auto prefs = open();
  ASSERT_NE(prefs, nullptr);
  expectStoreValues(*prefs);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnUnwritableFolder, ::testing::ValuesIn(kUnwritable),
                         [](const auto& tested) { return std::string(tested.param.name); });

// --- a failing disk ---------------------------------------------------------------------

class AFailingDisk : public InATempFolder, public ::testing::WithParamInterface<faulty_disk::Fault> {
 protected:
  void SetUp() override {
    InATempFolder::SetUp();
    faulty_disk::install();
  }
  void TearDown() override {
    faulty_disk::arm(faulty_disk::Fault::None);
    InATempFolder::TearDown();
  }
  // A full disk takes no more blocks: the write-ahead log, the file a commit grows, stops at
  // the size it has now.
  void armFault() {
    std::error_code ec;
    auto log = fs::file_size(file.string() + "-wal", ec);
    faulty_disk::arm(GetParam(), ec ? 0 : static_cast<long long>(log));
  }
};

TEST_P(AFailingDisk, CostsOnlyTheFailedChangesLogsOnceAndTheGameGoesOn) {
  auto prefs = open();
  ASSERT_NE(prefs, nullptr);
  prefs->setInt("Cash", 100);
  log::takeRecent();

  armFault();
  prefs->setInt("Cash", 200);
  prefs->setString("selectedCharacter", "ninja");
  EXPECT_GT(faulty_disk::failures(), 0);
  auto log = log::takeRecent();
  ASSERT_EQ(log.size(), 1u) << lines(log);
  EXPECT_NE(log[0].find(file.string()), std::string::npos) << log[0];
  EXPECT_EQ(prefs->getInt("Cash"), 200);
  EXPECT_EQ(prefs->getString("selectedCharacter"), "ninja");

  faulty_disk::arm(faulty_disk::Fault::None);
  prefs.reset();
  prefs = open();
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->getInt("Cash"), 100);
  EXPECT_FALSE(prefs->has("selectedCharacter"));
  EXPECT_TRUE(asideFiles().empty());
}

// A level's result fails at its commit: none of it reaches the file, not half.
TEST_P(AFailingDisk, LosesACommitOfSeveralValuesWhole) {
  auto prefs = open();
  ASSERT_NE(prefs, nullptr);
  prefs->setInt("Cash", 100);
  prefs->setInt("RateUsCounter", 1);

  armFault();
  prefs->inOneCommit([&] {
    prefs->setInt("Cash", 300);
    prefs->setInt("UnlockLevel1", 1);
    prefs->setInt("RateUsCounter", 2);
  });
  EXPECT_EQ(prefs->getInt("Cash"), 300);

  faulty_disk::arm(faulty_disk::Fault::None);
  prefs->setInt("Sensitivity", 1);  // the store writes again once the disk does
  prefs.reset();
  prefs = open();
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->getInt("Cash"), 100);
  EXPECT_FALSE(prefs->has("UnlockLevel1"));
  EXPECT_EQ(prefs->getInt("RateUsCounter"), 1);
  EXPECT_EQ(prefs->getInt("Sensitivity"), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, AFailingDisk,
                         ::testing::Values(faulty_disk::Fault::Write, faulty_disk::Fault::Sync,
                                           faulty_disk::Fault::FileSize),
                         [](const auto& tested) {
                           switch (tested.param) {
                             case faulty_disk::Fault::Write: return std::string("Write");
                             case faulty_disk::Fault::Sync: return std::string("Sync");
                             default: return std::string("FullDiskBySizeLimit");
                           }
                         });

using AStoreCommit = InATempFolder;

TEST_F(AStoreCommit, KeepsEveryChangeAndNestsIntoTheOutermost) {
  auto prefs = open();
  ASSERT_NE(prefs, nullptr);
  prefs->inOneCommit([&] {
    prefs->setInt("Cash", 300);
    prefs->inOneCommit([&] { prefs->setInt("UnlockLevel1", 1); });
    prefs->remove("RateUsCounter");
  });
  prefs.reset();
  prefs = open();
  EXPECT_EQ(prefs->getInt("Cash"), 300);
  EXPECT_EQ(prefs->getInt("UnlockLevel1"), 1);
}

}  // namespace
}  // namespace wb
