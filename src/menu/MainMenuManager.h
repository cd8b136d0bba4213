// The main menu's controller. For now only what the level flow needs: the registered instance,
// the pending level load the loading screen releases, and the level select button. The menu's
// panels, fighters, purchases, settings and links come with the main-menu work, which completes it.
#pragma once

#include <memory>

#include "core/Component.h"
#include "core/Describe.h"
#include "core/Routine.h"

namespace wb {
class SceneLoad;
}

class MainMenuManager : public wb::Component {
  WB_TYPE(MainMenuManager, wb::Component)
 public:
  static inline wb::Ref<MainMenuManager> Instance;
  std::shared_ptr<wb::SceneLoad> asyncOperation;
  wb::Ref<wb::SceneObject> loadingPanel;
  int selectedLevel = 1;  // the level the select button starts (1-based)

  static void describe(wb::Describe<MainMenuManager>& d) {
    d.field("loadingPanel", &MainMenuManager::loadingPanel)
        .field("selectedLevel", &MainMenuManager::selectedLevel)
        .op("LevelSelection_SelectBtn", &MainMenuManager::LevelSelection_SelectBtn);
  }

  // Stores the chosen level and loads the level scene behind the loading panel.
  void LevelSelection_SelectBtn();

 protected:
  void onWake() override { Instance = wb::Ref<MainMenuManager>(this); }
};
