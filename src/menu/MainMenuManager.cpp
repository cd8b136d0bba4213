// Starting a level from the menu.
#include "menu/MainMenuManager.h"

#include "core/SceneObject.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/Helper.h"

void MainMenuManager::LevelSelection_SelectBtn() {
  wb::prefs().setInt(Helper::PlayerPerfs::LEVEL, selectedLevel);
  if (loadingPanel) loadingPanel->setActive(true);
  asyncOperation = wb::scenes().loadInBackground(Helper::Scenes::LEVEL);
  asyncOperation->allowActivation = false;
}
