// The game's own main-menu scene for tests: loaded from the shipped content with the saved
// values a test sets first, and read the way a player sees it.
#pragma once

#include <string>
#include <vector>

#include "TestKit.h"
#include "core/SceneObject.h"
#include "menu/MainMenuManager.h"

namespace wb::test {

class MenuFixture : public SceneFixture {
 protected:
  static void SetUpTestSuite();
  MenuFixture();

  // Loads the main menu and runs its first frame; set saved values before.
  void openMenu();

  MainMenuManager& menu() { return *MainMenuManager::Instance; }
  SceneObject* find(const std::string& path) { return world().find(path); }
  bool shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
  bool shown(const std::string& path) {
    SceneObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  // The clips played since the last call.
  std::vector<std::string> sounds();
  // The indices of the fighters on show.
  std::vector<int> shownCharacters();
};

}  // namespace wb::test
