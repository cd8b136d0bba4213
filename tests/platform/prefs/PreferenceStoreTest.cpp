// Tests of the preference store: values of each kind, unusual keys, persistence, recovery
// from unreadable files, failed writes and a writer killed mid-stream. Not the game's keys.
#include "prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "PrefsTestKit.h"
#include "core/Log.h"

namespace wb {
namespace {


// --- values ----------------------------------------------------------------------------

struct StoredCase {
  const char* key;
  Value value;
};

// The values sit where a lossy store would slip: both ends of the int range, floats such as 1/3
// that short decimal text would round, negative zero, infinities and NaN. The strings with a NUL
// pass their length, since a plain literal would end at the NUL.
const StoredCase kStored[] = {
    {"int zero", 0},
    {"int negative", -42},
    {"int smallest", INT_MIN},
    {"int largest", INT_MAX},
    {"float half", 0.5f},
    {"float third", 1.f / 3.f},
    {"float negative zero", -0.f},
    {"float smallest subnormal", std::numeric_limits<float>::denorm_min()},
    {"float largest", std::numeric_limits<float>::max()},
    {"float lowest", std::numeric_limits<float>::lowest()},
    {"float infinity", std::numeric_limits<float>::infinity()},
    {"float minus infinity", -std::numeric_limits<float>::infinity()},
    {"float not a number", std::numeric_limits<float>::quiet_NaN()},
    {"string empty", std::string()},
    {"string plain", std::string("hello")},
    {"string with a NUL inside", std::string("a\0b", 3)},
    {"string in UTF-8", std::string("Ünïcødé ✓ 空手 🥋")},
    {"string of SQL", std::string("'); DROP TABLE prefs; --")},
    {"string long", std::string(200000, 'z')},
};

// A variant holds one alternative at a time, so just one of the three get_if calls gives a pointer
// and a single setter runs.
void store(PreferenceStore& prefs, std::string_view key, const Value& value) {
  if (auto* number = std::get_if<int>(&value)) prefs.setInt(key, *number);
  if (auto* real = std::get_if<float>(&value)) prefs.setFloat(key, *real);
  if (auto* text = std::get_if<std::string>(&value)) prefs.setString(key, *text);
}

// Reads the key as all three kinds: its own gives the value, the others their fallback.
void expectHolds(const PreferenceStore& prefs, std::string_view key, const Value& value) {
  SCOPED_TRACE(std::string(key));
  // None of the values checked through this function equals one of these fallbacks, so getting one
  // back proves that the store held nothing of that kind.
  constexpr int kIntFallback = 777;
  constexpr float kFloatFallback = 7.25f;
  const std::string kStringFallback = "fallback";
  EXPECT_TRUE(prefs.has(key));

  // A read as another kind must not convert. The stored int 0 has to come back as 7.25 from
  // getFloat and as "fallback" from getString, not as 0.0 or "0".
  int asInt = prefs.getInt(key, kIntFallback);
  float asFloat = prefs.getFloat(key, kFloatFallback);
  std::string asString = prefs.getString(key, kStringFallback);
  // The kind is tested before std::get, which throws when the variant holds another alternative.
  EXPECT_EQ(asInt, std::holds_alternative<int>(value) ? std::get<int>(value) : kIntFallback);
  float wantFloat = std::holds_alternative<float>(value) ? std::get<float>(value) : kFloatFallback;
  // Plain equality would accept 0 for negative zero and reject a NaN that was read back correctly.
  EXPECT_TRUE(sameFloat(asFloat, wantFloat)) << asFloat << " instead of " << wantFloat;
  EXPECT_EQ(asString, std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                                 : kStringFallback);
}

using StoredValues = InATempFolder;

// Every value is written before the first is read, so a write that disturbs another key's row
// shows up too.
TEST_F(StoredValues, ReadBackExactlyAsTheirOwnKindAndAsTheFallbackAsAnyOther) {
  auto prefs = open();
  for (const auto& c : kStored) store(*prefs, c.key, c.value);
  for (const auto& c : kStored) expectHolds(*prefs, c.key, c.value);

  // The reset has to come first: in the assignment alone, open() would run while the old store
  // still existed. This way the second round of checks can only be answered from the file.
  prefs.reset();
  prefs = open();
  for (const auto& c : kStored) expectHolds(*prefs, c.key, c.value);
}

// Each pair writes one key twice, three times with a change of kind and once without. After 5 and
// then "five", getInt must give its fallback 777, so a leftover of the first write fails the
// check.
TEST_F(StoredValues, TakeTheKindOfTheirLastWrite) {
  const struct {
    Value first;
    Value second;
  } cases[] = {
      {5, std::string("five")},
      {std::string("five"), 5.5f},
      {5.5f, 5},
      {5, 6},
  };
  auto prefs = open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string key = "key " + std::to_string(i);
    store(*prefs, key, cases[i].first);
    store(*prefs, key, cases[i].second);
    expectHolds(*prefs, key, cases[i].second);
  }
  prefs.reset();
  prefs = open();
  // Same checks on the reopened file, in case the old kind was dropped in memory but not on disk.
  for (size_t i = 0; i < std::size(cases); ++i) {
    expectHolds(*prefs, "key " + std::to_string(i), cases[i].second);
  }
}

using AbsentKeys = InATempFolder;

TEST_F(AbsentKeys, ReadAsTheFallbackWhetherNeverSetRemovedOrCleared) {
  auto prefs = open();
  prefs->setInt("removed", 1);
  prefs->setInt("kept", 2);
  prefs->remove("removed");
  prefs->remove("never set either");  // removing what is not there is harmless

  // Each getter is asked with and without a fallback: the defaults are 0, 0.f and the empty
  // string, and the second call shows that a given fallback is passed through unchanged.
  auto expectAbsent = [](const PreferenceStore& p, const char* key) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(p.has(key));
    EXPECT_EQ(p.getInt(key), 0);
    EXPECT_EQ(p.getInt(key, -9), -9);
    EXPECT_EQ(p.getFloat(key), 0.f);
    EXPECT_EQ(p.getFloat(key, 2.5f), 2.5f);
    EXPECT_EQ(p.getString(key), "");
    EXPECT_EQ(p.getString(key, "dflt"), "dflt");
  };
  expectAbsent(*prefs, "never set");
  expectAbsent(*prefs, "removed");
  prefs.reset();
  prefs = open();
  expectAbsent(*prefs, "never set");
  expectAbsent(*prefs, "removed");
  EXPECT_EQ(prefs->getInt("kept"), 2);

  // "kept" is the one row left by now, so its absence afterwards is the work of removeAll.
  prefs->removeAll();
  expectAbsent(*prefs, "kept");
  prefs.reset();
  // The temporary store lives until the end of the full statement, so the reference stays valid
  // for the whole call.
  expectAbsent(*open(), "kept");
}

using UnusualKeys = InATempFolder;

// Each key stores 100 plus its index, so two keys that share a row give themselves away. If
// "nul\0inside" (index 11) were cut at its NUL, it would read 112, the value written later under
// "nul", instead of 111.
TEST_F(UnusualKeys, AreStoredVerbatimAndKeptApart) {
  const std::string keys[] = {
      "it's",
      "\"quoted\"",
      "a;b",
      "'); DROP TABLE prefs; --",
      "Robert'); DELETE FROM prefs WHERE ('1'='1",
      "%_*?",
      "Level",
      "level",  // another key than "Level": case counts
      "a",
      "a ",
      "",
      std::string("nul\0inside", 10),
      std::string("nul", 3),
      "clé",
      "空手",
      "🥋 belt",
      std::string(5000, 'k'),
  };
  auto prefs = open();
  for (size_t i = 0; i < std::size(keys); ++i) prefs->setInt(keys[i], static_cast<int>(i) + 100);
  // This overwrites the int 110 that the loop stored under the empty key, which is why the check
  // below skips that key and reads it as a string instead.
  prefs->setString(std::string_view(), std::string_view());  // a null view is the empty key
  prefs.reset();

  prefs = open();
  for (size_t i = 0; i < std::size(keys); ++i) {
    if (keys[i].empty()) continue;
    EXPECT_EQ(prefs->getInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
  }
  // The fallback is deliberately not empty: an empty result can then only be the stored string.
  EXPECT_EQ(prefs->getString("", "not empty"), "");

  // Each removal must match its key literally. "Level" has to survive the removal of "level", and
  // the key that looks like SQL must vanish without taking the table with it.
  prefs->remove("level");
  prefs->remove("'); DROP TABLE prefs; --");
  prefs.reset();
  prefs = open();
  EXPECT_FALSE(prefs->has("level"));
  EXPECT_FALSE(prefs->has("'); DROP TABLE prefs; --"));
  // 106 is 100 plus index 6 in the list above; likewise "a " is index 9 and "nul" index 12.
  EXPECT_EQ(prefs->getInt("Level", -1), 106);
  EXPECT_EQ(prefs->getInt("a ", -1), 109);
  EXPECT_EQ(prefs->getInt(std::string("nul", 3), -1), 112);
  EXPECT_TRUE(asideFiles().empty());
}

// --- the file --------------------------------------------------------------------------

using AStoreFile = InATempFolder;

// Neither "deep" nor "er" exists beforehand, so opening has to create both levels. A store in
// memory has no file and reports an empty path.
TEST_F(AStoreFile, IsCreatedWithItsFoldersAndNamedByTheStore) {
  fs::path nested = folder.path() / "deep" / "er" / "prefs.sqlite";
  std::string error;
  auto prefs = PreferenceStore::openFile(nested, &error);
  ASSERT_NE(prefs, nullptr) << error;
  EXPECT_EQ(prefs->file(), nested);
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_TRUE(PreferenceStore::openInMemory()->file().empty());
}

TEST_F(AStoreFile, ThatCannotBeCreatedGivesNullAndSaysWhy) {
  writeBytes(folder.path() / "not-a-folder", "x");
  // The path leads through a regular file, so no folder can be made there.
  fs::path impossible = folder.path() / "not-a-folder" / "prefs.sqlite";
  std::string error;
  EXPECT_EQ(PreferenceStore::openFile(impossible, &error), nullptr);
  EXPECT_NE(error.find("not-a-folder"), std::string::npos) << error;
}

TEST_F(AStoreFile, ThatIsEmptyIsTakenOverWithoutBeingMovedAside) {
  writeBytes(file, "");
  // The temporary store is closed at the end of this statement, so the next line reads what
  // reached the file.
  open()->setInt("x", 3);
  EXPECT_EQ(open()->getInt("x"), 3);
  EXPECT_TRUE(asideFiles().empty());
  // SetUp emptied the log, so a line found here would come from one of the two opens.
  EXPECT_TRUE(log::takeRecent().empty());
}

// --- unreadable files ------------------------------------------------------------------

struct UnreadableCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  std::function<void(const fs::path&)> make;
};

// Ours at first, then changed by hand the way a damaged or tampered file would be.
std::function<void(const fs::path&)> oursThen(const char* sql) {
  // The lambda keeps only the pointer, so the SQL must outlive it, as string literals do. Nothing
  // touches a file until the test calls the result with its path.
  return [sql](const fs::path& file) {
    auto prefs = PreferenceStore::openFile(file);
    ASSERT_NE(prefs, nullptr);
    prefs->setInt("before", 1);
    // Closes the store first, so that runSql has the only connection to the file when it alters
    // the table.
    prefs.reset();
    runSql(file, sql);
  };
}

// Four sorts of trouble: bytes that are no database, databases of other programs, our own with a
// changed schema, and our own cut short. Cases with old preferences name them "before" or
// "before0", which the test later expects to be gone.
const UnreadableCase kUnreadable[] = {
    {"Garbage",
     [](const fs::path& f) {
       std::string bytes;
       // A fixed formula rather than random bytes, so each run sees the same file.
       for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
       writeBytes(f, bytes);
     }},
    {"TextFile", [](const fs::path& f) { writeBytes(f, "Cash=100\nLevel=3\n"); }},
    {"SqliteHeaderThenGarbage",
     [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a')); }},
    {"AnotherProgramsDatabase",
     [](const fs::path& f) {
       runSql(f, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('keep me');");
     }},
    {"AnotherProgramsTableNamedLikeOurs",
     [](const fs::path& f) {
       // A sound database with a familiar table name and a "before" row: if the name alone were
       // enough for the store to adopt it, has("before") would tell.
       runSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value);"
                 "INSERT INTO prefs VALUES('before', 'int', 1);");
     }},
    {"OursWithAnotherTable", oursThen("CREATE TABLE extra(x);")},
    {"OursWithAnExtraColumn", oursThen("ALTER TABLE prefs ADD COLUMN extra;")},
    {"OursWithARenamedColumn", oursThen("ALTER TABLE prefs RENAME COLUMN value TO v;")},
    {"OursCutInHalf",
     [](const fs::path& f) {
       auto prefs = PreferenceStore::openFile(f);
       ASSERT_NE(prefs, nullptr);
       // 300 strings of 200 characters make at least 60,000 bytes, so halving the file takes away
       // whole pages of data and not just unused space.
       for (int i = 0; i < 300; ++i) prefs->setString("before" + std::to_string(i), std::string(200, 'v'));
       prefs.reset();
       fs::resize_file(f, fs::file_size(f) / 2);
     }},
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class AnUnreadableFile : public InATempFolder, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(AnUnreadableFile, IsMovedAsideWithItsBytesAndAnEmptyStoreTakesItsPlace) {
  GetParam().make(file);
  // An ASSERT inside make only leaves the function it stands in, so the test has to stop itself
  // when the setup failed.
  if (HasFatalFailure()) return;
  const std::string oldBytes = readBytes(file);
  // Drops lines logged while the file was being made; the count below must cover the open alone.
  log::takeRecent();

  auto prefs = open();
  ASSERT_NE(prefs, nullptr);
  const fs::path aside = fs::path(file.string() + ".unreadable-1");
  ASSERT_EQ(asideFiles(), std::vector<fs::path>{aside});
  EXPECT_EQ(readBytes(aside), oldBytes);

  // The variable hides the namespace of the same name from here on, but a name before :: is looked
  // up among namespaces and types only, so this line still compiles.
  auto log = log::takeRecent();
  ASSERT_EQ(log.size(), 1u) << lines(log);
  EXPECT_NE(log[0].find(file.string()), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(aside.string()), std::string::npos) << log[0];

  EXPECT_FALSE(prefs->has("before"));
  EXPECT_FALSE(prefs->has("before0"));
  prefs->setInt("after", 2);
  // The replacement must be an ordinary store: opening it again keeps "after" and moves nothing
  // else aside.
  prefs.reset();
  EXPECT_EQ(open()->getInt("after"), 2);
  EXPECT_EQ(asideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnUnreadableFile, ::testing::ValuesIn(kUnreadable),
                         [](const auto& tested) { return std::string(tested.param.name); });

using AnotherUnreadableFile = InATempFolder;

TEST_F(AnotherUnreadableFile, GoesToTheNextFreeNameAndLeavesEarlierOnesAlone) {
  writeBytes(file, "first garbage");
  // The returned store is destroyed at once, so the next write replaces a file that no store has
  // open.
  open();
  writeBytes(file, "second garbage");
  open();
  auto aside = asideFiles();
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(readBytes(file.string() + ".unreadable-1"), "first garbage");
  EXPECT_EQ(readBytes(file.string() + ".unreadable-2"), "second garbage");
}

using AForeignDatabaseWithAnUnfoldedLog = InATempFolder;

// A database in write-ahead mode may keep recent changes only in "<file>-wal". Left behind,
// that log would be replayed into the fresh store under the same name.
TEST_F(AForeignDatabaseWithAnUnfoldedLog, TakesItsLogAlongAside) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Without this setting the last close would fold the log into the main file and delete it, and
  // the case would no longer exist.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('only in the log');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));

  open()->setInt("ours", 1);
  const fs::path aside = file.string() + ".unreadable-1";
  EXPECT_TRUE(fs::exists(aside.string() + "-wal"));

  // SQLite looks for the log under the name of the database it opens, so the row is found only if
  // both files were renamed alike.
  ASSERT_EQ(sqlite3_open_v2(aside.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT body FROM notes", -1, &query, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
  // The text belongs to the statement and must be compared before it is finalized.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "only in the log");
  sqlite3_finalize(query);
  sqlite3_close(db);

  EXPECT_EQ(open()->getInt("ours"), 1);
  EXPECT_EQ(asideFiles().size(), 3u);  // the aside file, its log and its log's index
}

// --- failures and crashes --------------------------------------------------------------

using AWriteThatFails = InATempFolder;

TEST_F(AWriteThatFails, IsLoggedOnceAndTheSessionKeepsTheValue) {
  // One value is 1,048,576 bytes, four times the 262,144 byte cap set below, so not even the first
  // can be saved.
  const std::string big(1 << 20, 'b');
  // The limit and the ignored signal would stay with the process and spoil later tests, so they
  // are set in a child. It reports through its exit code, since a failed EXPECT there would not
  // reach the parent.
  int status = inChild([&] {
    auto prefs = PreferenceStore::openFile(file);
    if (!prefs) return 10;
    prefs->setInt("before", 1);
    // A cap on file size makes every later write fail as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    // By default, exceeding the limit kills the process with SIGXFSZ. With the signal ignored, the
    // write returns an error that the store can handle.
    rlimit cap{256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) return 11;
    log::takeRecent();
    for (int i = 0; i < 5; ++i) prefs->setString("big" + std::to_string(i), big);
    auto log = log::takeRecent();
    if (log.size() != 1) {
      std::fprintf(stderr, "expected one log line, got:%s\n", lines(log).c_str());
      return 12;
    }
    // "big4" was refused by the disk and must still be readable from the open store; "before" was
    // saved ahead of the cap.
    if (prefs->getString("big4") != big || prefs->getInt("before") != 1) return 13;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  ASSERT_EQ(WEXITSTATUS(status), 0);

  auto prefs = open();
  EXPECT_EQ(prefs->getInt("before"), 1);
  // The failed values lived only in the child's session, so the file holds what was saved before
  // the cap and still opens normally.
  EXPECT_FALSE(prefs->has("big0"));
  EXPECT_TRUE(asideFiles().empty());
}

using AKilledWriter = InATempFolder;

// The child tells the parent after each write has returned; whatever it told must be on
// disk however abruptly it dies afterwards.
TEST_F(AKilledWriter, LeavesEveryAcknowledgedWriteInAReadableStore) {
  constexpr int kKillAfter = 60;
  auto key = [](int i) { return "k" + std::to_string(i); };
  auto text = [](int i) { return "value " + std::to_string(i); };

  int ack[2];
  ASSERT_EQ(pipe(ack), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(ack[0]);
    auto prefs = PreferenceStore::openFile(file);
    // _exit ends the child without running the exit handlers it inherited from the test program.
    if (!prefs) _exit(2);
    for (int i = 0;; ++i) {
      // Both kinds of row, so a torn string is caught as well as a lost number.
      if (i % 2 == 0) {
        prefs->setInt(key(i), i * 3 + 1);
      } else {
        prefs->setString(key(i), text(i));
      }
      if (write(ack[1], "+", 1) != 1) _exit(3);
    }
  }
  // The parent must give up its own copy of the writing end, or read would never report the end of
  // the pipe after the child's death.
  close(ack[1]);
  int acknowledged = 0;
  char byte;
  while (read(ack[0], &byte, 1) == 1) {
    // Acknowledgements already in the pipe when the kill lands still count.
    if (++acknowledged == kKillAfter) kill(pid, SIGKILL);
  }
  close(ack[0]);
  int status = 0;
  // Waits until the writer is really gone, so the store below is not opened beside a live process.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer stopped on its own with status " << status;
  ASSERT_GE(acknowledged, kKillAfter);

  auto prefs = open();
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(asideFiles().empty());
  int missing = 0;
  for (int i = 0; i < acknowledged; ++i) {
    // The fallbacks cannot pass for stored values: numbers start at 1 and texts begin with "value
    // ".
    bool holds = i % 2 == 0 ? prefs->getInt(key(i), -1) == i * 3 + 1
                            : prefs->getString(key(i)) == text(i);
    // The increment runs for lost writes only, so the first is named and the rest are just
    // counted.
    if (!holds && missing++ == 0) ADD_FAILURE() << "first lost write: " << key(i);
  }
  EXPECT_EQ(missing, 0) << "of " << acknowledged << " acknowledged writes";
  // The write in flight at the kill is either whole or absent.
  const int next = acknowledged;
  // Keys count from 0, so 61 acknowledgements cover k0 to k60 and leave k61 in doubt. No later key
  // can exist, because each write waits for the acknowledgement before it.
  if (prefs->has(key(next))) {
    expectHolds(*prefs, key(next), next % 2 == 0 ? Value(next * 3 + 1) : Value(text(next)));
  }
}

// --- the data folder -------------------------------------------------------------------

class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    // Copied before the change below, since setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Puts back the earlier value, or unsets the variable if there was none; an empty old_ keeps
  // "unset" apart from "set to nothing".
  ~EnvironmentVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not a copy: the name must outlive this object, as a literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(TheDefaultDataFolder, FollowsXdgDataHomeWhenAbsoluteAndElseTheHomeFolder) {
  const struct {
    const char* xdgDataHome;
    const char* expected;
  } cases[] = {
      {"/data/xdg", "/data/xdg/wavebreaker"},
      {nullptr, "/home/player/.local/share/wavebreaker"},
      {"", "/home/player/.local/share/wavebreaker"},
      {"relative/dir", "/home/player/.local/share/wavebreaker"},
  };
  EnvironmentVariable home("HOME", "/home/player");
  for (const auto& c : cases) {
    // Restored at the end of each round, before the next case sets its own value; HOME stays
    // replaced for the whole test.
    EnvironmentVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(defaultDataFolder(), fs::path(c.expected)) << (c.xdgDataHome ? c.xdgDataHome : "(unset)");
  }
}

}  // namespace
}  // namespace wb
