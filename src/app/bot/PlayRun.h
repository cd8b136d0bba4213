// Playing levels without a person at the keys: the bot, or a recording of an earlier game,
// gives the inputs frame by frame while a scorekeeper notes each level's result. Setting up
// the engine, printing and the console are main.cpp's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bot/Recording.h"
#include "bot/Summary.h"

namespace wb {
class Engine;
}

namespace wb::app {

struct PlaySettings {
  std::vector<int> levels{1};
  std::string levelsText = "1";
  std::uint64_t seed = 0;  // the bot's choices; the engine was made with the same seed
  int fps = 60;
  int levelSceneIndex = 1;
  bool record = false;
  // The fighters' health over each level, for the JSON file only: a run of many levels would
  // otherwise hold every level's samples to its end.
  bool timeline = false;
  std::vector<SavedValue> startValues;  // the saved values as the game began, for the recording
  const Recording* replay = nullptr;  // play this back instead of letting the bot play
};

struct PlayOutcome;
// Called after each level's result is noted, with the outcome so far, so that what is written
// of a run survives the run being killed later.
using AfterLevel = std::function<void(const PlayOutcome& soFar)>;

struct PlayOutcome {
  std::vector<LevelResult> levels;
  std::vector<std::string> problems;  // levels that ended without a screen, a replay that went astray
  Recording recording;                // when asked to record
  std::int64_t frames = 0;            // frames run by the play (not counting the set-up frame)
  double gameSeconds = 0;
  double wallSeconds = 0;
};

// Runs frames at 1/fps until the bot has played every level (or the recording ends). The engine
// must have the platform and the game installed and the first scene loaded.
PlayOutcome play(Engine& engine, const PlaySettings& settings, const AfterLevel& afterLevel = {});

}  // namespace wb::app
