// The preference store on SQLite: recognising our file, moving anything else aside,
// and writing each change through at once. Which keys the game uses is not known here.
#include "prefs/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include "core/Log.h"

namespace wb {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours ("WBPF"), so another program's database at our path is told
// apart from our own even when it happens to have a table of the same name.
constexpr int kApplicationId = 0x57425046;
// Bumped when the table changes; a file of another version is moved aside, not guessed at.
constexpr int kSchemaVersion = 1;

// WITHOUT ROWID: the key is the only way in, so the table is one b-tree on it. The value
// column has no declared type, so each value keeps the storage class it was written with.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')), "
    "value) WITHOUT ROWID";

struct ExpectedColumn {
  const char* name;
  const char* type;
  int notNull;
  int primaryKey;
};
constexpr ExpectedColumn kColumns[] = {
    {"key", "TEXT", 1, 1}, {"kind", "TEXT", 1, 0}, {"value", "", 0, 0}};

// Long enough to outwait another copy of the game committing one write, short enough
// that a stuck one costs a frame hitch rather than a frozen game.
constexpr int kBusyTimeoutMs = 1000;

using Value = std::variant<int, float, std::string>;

const char* kindName(const Value& value) {
  switch (value.index()) {
    case 0: return "int";
    case 1: return "float";
    default: return "string";
  }
}

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// An empty string_view may carry a null pointer, which SQLite would bind as NULL rather
// than as empty text.
const char* textOf(std::string_view text) { return text.data() ? text.data() : ""; }

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_STATIC: every statement is reset before the bound text goes away.
  sqlite3_bind_text64(statement, index, textOf(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

Statement prepare(sqlite3* db, const char* sql, int* rc) {
  sqlite3_stmt* raw = nullptr;
  *rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  return Statement(raw);
}

// Runs a statement with no parameters and gives its first column of its first row.
std::optional<std::string> queryText(sqlite3* db, const char* sql, int* rc) {
  Statement statement = prepare(db, sql, rc);
  if (*rc != SQLITE_OK) return std::nullopt;
  *rc = sqlite3_step(statement.get());
  if (*rc != SQLITE_ROW) return std::nullopt;
  *rc = SQLITE_OK;
  return columnText(statement.get(), 0);
}

std::string describe(sqlite3* db, int rc) {
  const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return message ? message : sqlite3_errstr(rc);
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += std::string(suffix);
  return out;
}

// Files SQLite keeps beside a database. A leftover log of a moved-aside database would be
// replayed into the fresh store at the old name, so they move together.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool pathTaken(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// 0, or the errno. Never replaces an existing file: an earlier aside file must survive.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#ifndef __EMSCRIPTEN__
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // The file system cannot refuse atomically; checking first leaves only a race with
  // another copy of the game moving the same file at the same instant.
  if (pathTaken(to)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves `file` and its companions to the first free "<file>.unreadable-<N>".
std::optional<fs::path> moveAside(const fs::path& file, std::string* error) {
  constexpr int kMaxAttempts = 10000;
  for (int n = 1; n <= kMaxAttempts; ++n) {
    fs::path aside = withSuffix(file, ".unreadable-" + std::to_string(n));
    bool taken = pathTaken(aside);
    for (const char* suffix : kCompanionSuffixes) taken = taken || pathTaken(withSuffix(aside, suffix));
    if (taken) continue;
    if (int err = renameNoReplace(file, aside); err == EEXIST) {
      continue;
    } else if (err != 0) {
      *error = "could not move " + file.string() + " aside to " + aside.string() + ": " +
               std::strerror(err);
      return std::nullopt;
    }
    for (const char* suffix : kCompanionSuffixes) {
      fs::path companion = withSuffix(file, suffix);
      if (!pathTaken(companion)) continue;
      if (int err = renameNoReplace(companion, withSuffix(aside, suffix)); err != 0) {
        *error = "moved " + file.string() + " aside to " + aside.string() + " but not its " +
                 companion.string() + ": " + std::strerror(err);
        return std::nullopt;
      }
    }
    return aside;
  }
  *error = "no free name to move " + file.string() + " aside to";
  return std::nullopt;
}

enum class Verdict {
  Missing,      // nothing there: create
  Empty,        // a database with nothing in it yet (a first run cut short): take it over
  Ours,
  Foreign,      // SQLite says it is no database or a damaged one, or it is not our layout: move aside
  Unreachable,  // it cannot be read or written now (full disk, read-only folder, locked): leave it be
};

struct Examination {
  Verdict verdict;
  std::string reason;
};

// Only SQLite's own verdict on the bytes condemns a file. Everything else (a full disk, a
// read-only folder, a lock, an I/O error) says nothing about the progress inside it.
Examination failedWith(sqlite3* db, int rc) {
  int primary = rc & 0xff;
  bool condemned = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  return {condemned ? Verdict::Foreign : Verdict::Unreachable, describe(db, rc)};
}

Db connect(const std::string& name, int flags, int* rc) {
  sqlite3* raw = nullptr;
  *rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (db) sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  return db;
}

// Reads what the file holds through `db`. A writing connection rolls back a hot journal or
// replays a log left by a crash on its first read, as SQLite must, so a store cut off in the
// middle of a write opens with every change it committed.
Examination inspect(sqlite3* db) {
  int rc = SQLITE_OK;
  auto applicationId = queryText(db, "PRAGMA application_id", &rc);
  if (!applicationId) return failedWith(db, rc);
  auto userVersion = queryText(db, "PRAGMA user_version", &rc);
  if (!userVersion) return failedWith(db, rc);

  std::vector<std::pair<std::string, std::string>> objects;  // type, name
  {
    Statement schema = prepare(db, "SELECT type, name FROM sqlite_master", &rc);
    if (rc != SQLITE_OK) return failedWith(db, rc);
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
      objects.emplace_back(columnText(schema.get(), 0), columnText(schema.get(), 1));
    }
    if (rc != SQLITE_DONE) return failedWith(db, rc);
  }

  if (*applicationId == "0" && *userVersion == "0" && objects.empty()) return {Verdict::Empty, {}};
  if (*applicationId != std::to_string(kApplicationId)) {
    return {Verdict::Foreign, "it is a database of another program (application id " +
                                  *applicationId + ")"};
  }
  if (*userVersion != std::to_string(kSchemaVersion)) {
    return {Verdict::Foreign, "its layout is version " + *userVersion + ", this game reads " +
                                  std::to_string(kSchemaVersion)};
  }
  if (objects.size() != 1 || objects[0].first != "table" || objects[0].second != "prefs") {
    return {Verdict::Foreign, "it holds other tables than the preference table"};
  }

  {
    Statement columns = prepare(db, "PRAGMA table_info(prefs)", &rc);
    if (rc != SQLITE_OK) return failedWith(db, rc);
    size_t seen = 0;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
      const bool matches = seen < std::size(kColumns) &&
                           columnText(columns.get(), 1) == kColumns[seen].name &&
                           columnText(columns.get(), 2) == kColumns[seen].type &&
                           sqlite3_column_int(columns.get(), 3) == kColumns[seen].notNull &&
                           sqlite3_column_int(columns.get(), 5) == kColumns[seen].primaryKey;
      if (!matches) return {Verdict::Foreign, "its preference table has other columns"};
      ++seen;
    }
    if (rc != SQLITE_DONE) return failedWith(db, rc);
    if (seen != std::size(kColumns)) {
      return {Verdict::Foreign, "its preference table has other columns"};
    }
  }

  // The store is tiny, so a full page check at open costs nothing and catches a file
  // damaged under a valid header before the game trusts half of it.
  auto check = queryText(db, "PRAGMA quick_check", &rc);
  if (!check) return failedWith(db, rc);
  if (*check != "ok") return {Verdict::Foreign, "it is damaged (" + *check + ")"};
  return {Verdict::Ours, {}};
}

// Companion files that do not exist yet: opening a database in write-ahead mode makes its log
// and index, and those must not be left behind (or carried aside) as if they were the file's.
std::vector<fs::path> absentCompanions(const fs::path& file) {
  std::vector<fs::path> absent;
  for (const char* suffix : kCompanionSuffixes) {
    if (!pathTaken(withSuffix(file, suffix))) absent.push_back(withSuffix(file, suffix));
  }
  return absent;
}

// SQLite reads `?` and `#` in a file name as the start of a query or fragment.
std::string uriOf(const fs::path& file) {
  std::string uri = "file:";
  for (char c : file.string()) {
    if (c == '?' || c == '#' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri;
}

// A store that cannot be written may still be read: first as it stands (with its log), then
// as a bare file that ignores any journal, which needs no file beside it.
Db openForReading(const fs::path& file) {
  const std::pair<std::string, int> ways[] = {
      {file.string(), SQLITE_OPEN_READONLY},
      {uriOf(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI},
  };
  for (const auto& [name, flags] : ways) {
    int rc = SQLITE_OK;
    Db db = connect(name, flags, &rc);
    if (rc == SQLITE_OK && inspect(db.get()).verdict == Verdict::Ours) return db;
  }
  return nullptr;
}

}  // namespace

struct PreferenceStore::Impl {
  fs::path file;
  Db db;
  // False when the file could be read but not written: changes then live in memory only.
  bool writable = true;
  Statement upsert;
  Statement removeOne;
  Statement removeEvery;

  // Recursive: the changes of one commit are made while it is held.
  mutable std::recursive_mutex mutex;
  std::map<std::string, Value, std::less<>> values;
  // Primary result codes already logged, so a full disk logs once, not once per write.
  std::set<int> loggedFailures;
  int commitDepth = 0;
  // SQLite undid the open commit after a failure; its remaining changes stay in memory, so
  // that they cannot reach the file one by one.
  bool commitLost = false;
  long long commits = 0;

  // Sets up the connection (for writing, when it may write), creates the table when asked,
  // prepares the statements and reads every value.
  static std::unique_ptr<Impl> start(Db db, const fs::path& file, bool initialise, bool writable,
                                     std::string* error);
  bool load(std::string* error);
  void write(std::string_view key, Value value);
  // `what` names the change for the log, e.g. `save "Cash"`.
  void run(sqlite3_stmt* statement, const std::string& what);
  bool exec(const char* sql, const std::string& what);
  void logFailure(int rc, const std::string& what, const std::string& reason);
  void beginCommit();
  void endCommit();
  template <typename T>
  std::optional<T> find(std::string_view key) const;
};

std::unique_ptr<PreferenceStore::Impl> PreferenceStore::Impl::start(Db connection, const fs::path& file,
                                                                    bool initialise, bool writable,
                                                                    std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->db = std::move(connection);
  impl->writable = writable;
  sqlite3* db = impl->db.get();
  const std::string where = file.empty() ? std::string(":memory:") : file.string();
  int rc = SQLITE_OK;
  auto fail = [&](const std::string& what) {
    *error = what + ": " + describe(db, rc);
    return nullptr;
  };

  if (writable && !file.empty()) {
    auto mode = queryText(db, "PRAGMA journal_mode=WAL", &rc);
    if (!mode) return fail("could not set the journal mode of " + where);
    // Some file systems cannot share the log's index; the rollback journal with a full
    // sync is just as durable, only slower, and writes are rare.
    if (*mode != "wal") {
      log::line("prefs: " + where + " keeps a rollback journal (" + *mode +
                "): write-ahead logging is not available there");
    }
  }
  // Per connection, not stored in the file. FULL syncs the log on every commit, so a write
  // that returned survives a power cut; NORMAL could lose the last ones.
  if (writable &&
      (rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    return fail("could not set synchronous writes");
  }

  if (initialise) {
    // One transaction, so a store cut short while being created is still an empty file
    // and not half a schema.
    const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                               "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                               "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                               "; COMMIT";
    if ((rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
      std::string reason = describe(db, rc);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      *error = "could not create the preference table in " + where + ": " + reason;
      return nullptr;
    }
  }

  // Keys and values reach SQL only as bound parameters: a key may hold quotes, semicolons
  // or any UTF-8.
  impl->upsert = prepare(db,
                         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                         &rc);
  if (rc != SQLITE_OK) return fail("could not prepare the write statement");
  impl->removeOne = prepare(db, "DELETE FROM prefs WHERE key = ?1", &rc);
  if (rc != SQLITE_OK) return fail("could not prepare the remove statement");
  impl->removeEvery = prepare(db, "DELETE FROM prefs", &rc);
  if (rc != SQLITE_OK) return fail("could not prepare the clear statement");

  if (!impl->load(error)) return nullptr;
  return impl;
}

bool PreferenceStore::Impl::load(std::string* error) {
  int rc = SQLITE_OK;
  Statement all = prepare(db.get(), "SELECT key, kind, value FROM prefs", &rc);
  if (rc != SQLITE_OK) {
    *error = "could not read " + file.string() + ": " + describe(db.get(), rc);
    return false;
  }
  int damaged = 0;
  while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = all.get();
    std::string key = columnText(row, 0);
    std::string kind = columnText(row, 1);
    int type = sqlite3_column_type(row, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
      sqlite3_int64 number = sqlite3_column_int64(row, 2);
      if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
        values.emplace(std::move(key), static_cast<int>(number));
        continue;
      }
    } else if (kind == "float" && type == SQLITE_NULL) {
      // SQLite stores NaN as NULL; nothing else writes NULL here.
      values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
      continue;
    } else if (kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      double number = sqlite3_column_double(row, 2);
      if (!std::isfinite(number) || std::fabs(number) <= std::numeric_limits<float>::max()) {
        values.emplace(std::move(key), static_cast<float>(number));
        continue;
      }
    } else if (kind == "string" && type == SQLITE_TEXT) {
      values.emplace(std::move(key), columnText(row, 2));
      continue;
    }
    ++damaged;
  }
  if (rc != SQLITE_DONE) {
    *error = "could not read " + file.string() + ": " + describe(db.get(), rc);
    return false;
  }
  // Only a hand-edited file gets here; the rest of the store is still good.
  if (damaged > 0) {
    log::line("prefs: " + file.string() + ": ignored " + std::to_string(damaged) +
              " entries whose value does not fit their kind");
  }
  return true;
}

// A browser keeps files in memory; a changed store asks the page to copy the files to
// IndexedDB, so that what was committed survives a reload.
static void announceWritten(const fs::path& file) {
#ifdef __EMSCRIPTEN__
  if (!file.empty()) EM_ASM({ if (Module.wbFilesChanged) Module.wbFilesChanged(); });
#else
  (void)file;
#endif
}

void PreferenceStore::Impl::logFailure(int rc, const std::string& what, const std::string& reason) {
  if (!loggedFailures.insert(rc & 0xff).second) return;
  std::string where = file.empty() ? std::string("the store in memory") : file.string();
  log::line("prefs: could not " + what + " in " + where + ": " + reason +
            "; the change holds until the game quits (further failures like this are not logged)");
}

void PreferenceStore::Impl::run(sqlite3_stmt* statement, const std::string& what) {
  const bool stepped = writable && !commitLost;
  int rc = stepped ? sqlite3_step(statement) : SQLITE_DONE;
  std::string reason = rc == SQLITE_DONE ? std::string() : describe(db.get(), rc);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc == SQLITE_DONE) {
    if (commitDepth == 0 && writable) announceWritten(file);
    if (stepped && commitDepth == 0) ++commits;
    return;
  }
  if (commitDepth > 0 && sqlite3_get_autocommit(db.get())) commitLost = true;
  logFailure(rc, what, reason);
}

bool PreferenceStore::Impl::exec(const char* sql, const std::string& what) {
  int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  logFailure(rc, what, describe(db.get(), rc));
  return false;
}

void PreferenceStore::Impl::beginCommit() {
  if (commitDepth++ > 0 || !writable) return;
  commitLost = !exec("BEGIN IMMEDIATE", "start a change of several values");
}

void PreferenceStore::Impl::endCommit() {
  if (--commitDepth > 0 || !writable) return;
  if (!commitLost) {
    if (exec("COMMIT", "commit a change of several values")) {
      ++commits;
    } else if (!sqlite3_get_autocommit(db.get())) {
      sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  commitLost = false;
  announceWritten(file);
}

void PreferenceStore::Impl::write(std::string_view key, Value value) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  sqlite3_stmt* statement = upsert.get();
  bindText(statement, 1, key);
  sqlite3_bind_text(statement, 2, kindName(value), -1, SQLITE_STATIC);
  if (const int* number = std::get_if<int>(&value)) {
    sqlite3_bind_int(statement, 3, *number);
  } else if (const float* real = std::get_if<float>(&value)) {
    if (std::isnan(*real)) {
      sqlite3_bind_null(statement, 3);
    } else {
      sqlite3_bind_double(statement, 3, *real);
    }
  } else {
    bindText(statement, 3, std::get<std::string>(value));
  }
  run(statement, "save \"" + std::string(key) + "\"");

  if (auto it = values.find(key); it != values.end()) {
    it->second = std::move(value);
  } else {
    values.emplace(std::string(key), std::move(value));
  }
}

template <typename T>
std::optional<T> PreferenceStore::Impl::find(std::string_view key) const {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  const T* value = std::get_if<T>(&it->second);
  return value ? std::optional<T>(*value) : std::nullopt;
}

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreferenceStore::~PreferenceStore() = default;

namespace {

// Looks at what is at `file`, through a writing connection when there is a database to read.
Examination examine(const fs::path& file, Db* db) {
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) return {Verdict::Missing, {}};
  if (!fs::is_regular_file(status)) return {Verdict::Foreign, "it is not a regular file"};
  if (fs::file_size(file, ec) == 0 && !ec && !pathTaken(withSuffix(file, "-wal"))) {
    return {Verdict::Empty, {}};
  }
  int rc = SQLITE_OK;
  *db = connect(file.string(), SQLITE_OPEN_READWRITE, &rc);
  if (rc != SQLITE_OK) return failedWith(db->get(), rc);
  return inspect(db->get());
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::openFile(const fs::path& file, std::string* error) {
  std::string reason;
  std::string& why = error ? *error : reason;
  why.clear();

  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      why = "could not create the folder " + file.parent_path().string() + ": " + ec.message();
      return nullptr;
    }
  }

  const std::vector<fs::path> absentBefore = absentCompanions(file);
  Db db;
  Examination found = examine(file, &db);
  if (found.verdict == Verdict::Foreign) {
    // Its log stays with it: a foreign database keeps its bytes, aside.
    if (db) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.reset();
    // Only what the look itself made: nothing of the foreign file's own is removed.
    for (const fs::path& companion : absentBefore) fs::remove(companion, ec);
    std::optional<fs::path> aside = moveAside(file, &why);
    if (!aside) return nullptr;
    log::line("prefs: " + file.string() + " is not a readable preference store (" + found.reason +
              "); moved it to " + aside->string() + " and started an empty store");
  }

  std::unique_ptr<Impl> impl;
  if (found.verdict != Verdict::Unreachable) {
    if (!db) {
      int rc = SQLITE_OK;
      db = connect(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
      if (rc != SQLITE_OK) {
        why = "could not open " + file.string() + ": " + describe(db.get(), rc);
        return nullptr;
      }
    }
    impl = Impl::start(std::move(db), file, found.verdict != Verdict::Ours, true, &why);
    // A new store that cannot be made holds nothing to keep; the caller says so.
    if (!impl && found.verdict != Verdict::Ours) return nullptr;
    if (!impl) found.reason = why;
  }
  if (!impl) {
    // Our store, or one we cannot yet tell, that cannot be written now (a full disk, a
    // read-only folder): it stays as it is, and the game reads what it holds.
    Db reader = openForReading(file);
    if (reader) impl = Impl::start(std::move(reader), file, false, false, &why);
    if (!impl) {
      why = "could not open " + file.string() + " (" + found.reason + "); it is left as it is";
      return nullptr;
    }
    log::line("prefs: " + file.string() + " can be read but not written (" + found.reason +
              "); this run's changes hold until the game quits");
  }
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::unique_ptr<PreferenceStore> PreferenceStore::openInMemory() {
  std::string error;
  int rc = SQLITE_OK;
  Db db = connect(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
  std::unique_ptr<Impl> impl =
      rc == SQLITE_OK ? Impl::start(std::move(db), {}, true, true, &error) : nullptr;
  // Only running out of memory stops an in-memory database from opening.
  if (!impl) {
    log::line("prefs: could not open a store in memory: " + error);
    return nullptr;
  }
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

void PreferenceStore::inOneCommit(const std::function<void()>& changes) {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  impl_->beginCommit();
  // Whatever `changes` did before it threw is in memory already, so it is written too.
  struct End {
    Impl* impl;
    ~End() { impl->endCommit(); }
  } end{impl_.get()};
  changes();
}

void PreferenceStore::setInt(std::string_view key, int value) { impl_->write(key, value); }
void PreferenceStore::setFloat(std::string_view key, float value) { impl_->write(key, value); }
void PreferenceStore::setString(std::string_view key, std::string_view value) {
  impl_->write(key, std::string(value));
}

int PreferenceStore::getInt(std::string_view key, int fallback) const {
  return impl_->find<int>(key).value_or(fallback);
}

float PreferenceStore::getFloat(std::string_view key, float fallback) const {
  return impl_->find<float>(key).value_or(fallback);
}

std::string PreferenceStore::getString(std::string_view key, std::string_view fallback) const {
  std::optional<std::string> value = impl_->find<std::string>(key);
  return value ? std::move(*value) : std::string(fallback);
}

bool PreferenceStore::has(std::string_view key) const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  return impl_->values.find(key) != impl_->values.end();
}

void PreferenceStore::remove(std::string_view key) {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  bindText(impl_->removeOne.get(), 1, key);
  impl_->run(impl_->removeOne.get(), "remove \"" + std::string(key) + "\"");
  if (auto it = impl_->values.find(key); it != impl_->values.end()) impl_->values.erase(it);
}

void PreferenceStore::removeAll() {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  impl_->run(impl_->removeEvery.get(), "remove every key");
  impl_->values.clear();
}

const fs::path& PreferenceStore::file() const { return impl_->file; }

long long PreferenceStore::commits() const {
  std::lock_guard<std::recursive_mutex> lock(impl_->mutex);
  return impl_->commits;
}

fs::path defaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "wavebreaker";
  }
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else {
    // No $HOME (a service or a stripped environment): the account's entry still knows.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      home = found->pw_dir;
    }
  }
  // With no home at all the folder is relative, next to wherever the game was started.
  return fs::path(home) / ".local" / "share" / "wavebreaker";
}

}  // namespace wb
