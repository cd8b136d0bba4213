// A recorded game: the seed and options it ran with, the saved values it started from, the
// button presses and scene steps taken before each frame and every input event the engine
// applied, by frame. Reading and writing its text file; playing one back is PlayRun's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/Input.h"

namespace wb::app {

// One saved value as it stood when the game began (absent keys are removed on playback).
struct SavedValue {
  enum class Kind { Absent, Int, Float, String };
  std::string key;
  Kind kind = Kind::Absent;
  int intValue = 0;
  float floatValue = 0;
  std::string text;
};

// Something done between frames, just before frame `frame` runs: "click <object>", "level <n>"
// (the level chosen and its scene loaded the way the main menu does) or "menu" (scene 0 loaded).
struct RecordedAction {
  std::int64_t frame = 0;
  std::string what;
  std::string object;  // the clicked button's selector; empty for the scene steps
  int level = 0;
};

// An input event as the poll of frame `frame` applied it.
struct RecordedEvent {
  std::int64_t frame = 0;
  InputEvent event;
};

struct Recording {
  std::uint64_t seed = 0;
  int fps = 60;
  int levelSceneIndex = 1;
  std::string levels;
  std::vector<SavedValue> startValues;
  std::vector<RecordedAction> actions;
  std::vector<RecordedEvent> events;
  std::int64_t endFrame = 0;  // the frame count when the game stopped

  // "" when written, else why not.
  std::string write(const std::string& path) const;
  // nullopt with the reason (file and line) when the file is not a recording.
  static std::optional<Recording> read(const std::string& path, std::string& why);
};

// The saved keys the game reads and writes (level unlocks included), as they stand now.
std::vector<SavedValue> currentSavedValues();
// Puts the store back to `values`: present keys set, absent ones removed.
void restoreSavedValues(const std::vector<SavedValue>& values);

}  // namespace wb::app
