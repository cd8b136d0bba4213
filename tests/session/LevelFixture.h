// A small level scene for session tests: ten layouts (spawn point, checkpoints, fences and
// enemy groups), the session controller with its panels, the registry and one fighter template,
// loaded at a chosen build index so that each level-flow variant can be run.
#pragma once

#include <string>

#include "core/SceneObject.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "TestKit.h"

namespace wb::test {

class LevelFixture : public SceneFixture {
 protected:
  static void SetUpTestSuite();
  LevelFixture();

  // Loads the level scene at build index `sceneIndex` with "Level" = level, after `extraPrefs`.
  void startLevel(int level, int sceneIndex = 2, int character = 0);
  // Presses the introduction button's effect: the fight runs.
  void fight() { game().isGame = true; }
  void killWave(int group);

  GameManager& game() { return *GameManager::instance; }
  LevelManager& levels() { return *LevelManager::instance; }
  SceneObject* find(const std::string& path) { return world().find(path); }
  bool shown(const std::string& path) {
    SceneObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path);
  SceneObject* layout() { return game().levelObject.get(); }

  ContentFolder folder;
  // Layout shape, written before startLevel.
  int checkpoints = 2;
  int enemyGroups = 2;

 private:
  int installedAt_ = 0;
};

}  // namespace wb::test
