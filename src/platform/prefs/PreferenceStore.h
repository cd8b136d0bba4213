// The preference store: integer, float and string values by key, kept in one file
// between runs. It holds no knowledge of which keys the game uses; those live with the game.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wb {

// Every value is read from a copy in memory; every change is also written to the file
// before the call returns, so a change that returned survives the game being killed.
// A change that cannot be written (disk full, read-only file) still holds for the rest
// of the session: the game keeps seeing what it set, and only the next run loses it.
// One log line per kind of failure says so; nothing throws.
//
// A key holds one kind at a time: setting another kind replaces the value and its kind,
// and reading a key as a kind it does not hold gives the fallback, as for an absent key.
//
// Calls may come from any thread (scene loading parses on a worker thread); each call
// is serialised with the others.
class PreferenceStore {
 public:
  // Opens or creates the store in `file` (creating its folders). A journal or log left by a
  // crash is recovered by SQLite, so every committed change is there. A file that SQLite
  // calls no database or damaged, or a database that is not ours (another program's, a
  // wrong schema), is moved aside to "<file>.unreadable-<N>" (never deleted), one log line
  // says so and where it went, and a fresh empty store is created. A store that cannot be
  // written now (a full disk, a read-only folder) is never moved: its values are read, one
  // log line says so, and changes hold for the session only. Returns nullptr (with the
  // reason in *error) when no store can be made or read: a new one cannot be created, or
  // another process holds the file locked too long to tell what it is.
  static std::unique_ptr<PreferenceStore> openFile(const std::filesystem::path& file,
                                                   std::string* error = nullptr);
  // A store that forgets everything when destroyed; for tests.
  static std::unique_ptr<PreferenceStore> openInMemory();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  // Absent, or stored as another kind: the fallback.
  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.f) const;
  std::string getString(std::string_view key, std::string_view fallback = "") const;
  bool has(std::string_view key) const;

  void remove(std::string_view key);
  void removeAll();

  // The changes `changes` makes reach the file in one commit: after a crash either all of
  // them hold or none does (a level's result: cash, unlock and counters). Calls may nest;
  // the outermost commits. Other threads wait until it is done.
  void inOneCommit(const std::function<void()>& changes);

  // Empty for a store in memory.
  const std::filesystem::path& file() const;
  // How many commits reached the store since it opened: one per change, one per whole
  // inOneCommit. Tests count them to see what a crash could split.
  long long commits() const;

 private:
  struct Impl;
  explicit PreferenceStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The folder where the game keeps its data by default: $XDG_DATA_HOME/wavebreaker, else
// ~/.local/share/wavebreaker. A relative $XDG_DATA_HOME is ignored, as the XDG rules ask.
std::filesystem::path defaultDataFolder();

}  // namespace wb
