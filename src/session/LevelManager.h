// The level configuration: which layout is played, the fighter spawned at its spawn point, the
// limit, score and waves from the ten-level table, and the mission text typed into the intro.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"

class LevelManager : public wb::Component {
  WB_TYPE(LevelManager, wb::Component)
 public:
  static inline wb::Ref<LevelManager> instance;

  std::vector<wb::Ref<wb::SceneObject>> levels;
  int levelScore = 0;
  int waves = 0;
  int time = 0;
  std::string mainString;
  int stringIndex = 0;
  bool t = false;
  bool x = false;

  static void describe(wb::Describe<LevelManager>& d);

  // The one set-up per level scene; the session controller calls it from its start.
  // (The name keeps the game's spelling.)
  void levelManger_Function();

  // The ten levels' values, by layout index.
  struct LevelValues {
    int time;
    int levelScore;
    int waves;
    const char* mainString;
  };
  static const std::vector<LevelValues>& table();

 protected:
  void onWake() override { instance = wb::Ref<LevelManager>(this); }

 private:
  wb::Routine MainText();
};
