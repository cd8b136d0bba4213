// Choosing the layout, spawning the fighter, the ten-level table and the typing routine.
#include "session/LevelManager.h"

#include "audio/AudioSource.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"
#include "ui/Text.h"

// Sets a level up in one pass and then types its mission text. The pass turns the stored level
// number into a layout index, activates that layout, spawns the chosen fighter in it and hands
// both to the session controller, then copies the table row of the same index into the public
// fields. Those fields hold the level's values only once the pass has run. The typing routine is
// started last because it reads the text copied from the row.
void LevelManager::describe(wb::Describe<LevelManager>& d) {
  d.field("levels", &LevelManager::levels)
      .field("levelScore", &LevelManager::levelScore)
      .field("waves", &LevelManager::waves)
      .field("time", &LevelManager::time)
      .field("mainString", &LevelManager::mainString)
      .field("stringIndex", &LevelManager::stringIndex)
      .field("t", &LevelManager::t)
      .field("x", &LevelManager::x)
      .op("levelManger_Function", &LevelManager::levelManger_Function);
}

const std::vector<LevelManager::LevelValues>& LevelManager::table() {
  static const std::vector<LevelValues> values = {
      {180, 200, 1,
       "Hello Gladiator!\n The Enemies have grown to show you power,Your here to fight with them and defeat them "
       "with your sword\n GOOD LUCK"},
      {200, 100, 1, "Enemies will use different tactics to defeat you, be ready to cut them with your blade.\n GOOD LUCK"},
      {200, 100, 1, "Enimies forces are getting stronger and building thier army fight them"},
      {150, 200, 1, "You doing great, we are near to our goal but this is not the last fight,  \n GOOD LUCK"},
      {200, 200, 2, "You are true knight of your clan, The enemies wear shield to protect their self.\n GOOD LUCK"},
      {200, 200, 2, "Fight with enemies at the petrol pump, make sure to clear the pump as soon as possible.\n GOOD LUCK"},
      {200, 200, 2,
       "Now you are in ruined city destoryed by these blade warriors, You must have to protect your self till the "
       "last fight. \n GOOD LUCK"},
      {200, 200, 2,
       "Good job!\nThat's what i want now you have to fight with ninjas places in the city. If you feel they are "
       "strong in this level just upgarde your played."},
      {300, 300, 3,
       " GOOD LUCK!\nThat's what i want now you have to fight with ninjas places in the city. If you feel they are "
       "strong in this level just upgarde your played."},
      {300, 300, 3,
       "Good Gladiator!\nThat's what i want now you have to fight with ninjas places in the city. If you feel they "
       "are strong in this level just upgarde your played."},
  };
  return values;
}

void LevelManager::levelManger_Function() {
  GameManager* game = GameManager::instance.get();
  const int level = wb::prefs().getInt(Helper::PlayerPerfs::LEVEL);
  // Stored levels count from 1 and layouts from 0, so level 4 plays levels[3]. Scene index 3
  // ignores the stored number and takes layout 0.
  int a = wb::scenes().activeIndex() == 3 ? 0 : level - 1;
  // A fresh install opening the level scene directly has "Level" 0, and a damaged store may hold
  // anything: play the first layout rather than none (the unlock key still follows "Level").
  if (a < 0 || a >= int(levels.size())) {
    wb::log::line("level " + std::to_string(level) + " has no layout; playing the first");
    a = 0;
  }
  // Null when `levels` is empty or the entry is unset: nothing is activated or spawned then, but
  // the table row below still applies.
  wb::SceneObject* layout = a < int(levels.size()) ? levels[std::size_t(a)].get() : nullptr;
  if (layout) {
    layout->setActive(true);
    if (game) game->levelObject = wb::Ref<wb::SceneObject>(layout);
  }

  DataScript* registry = DataScript::Instance.get();
  // The layout's first child is its spawn point, so reordering a layout's children changes where
  // the fighter appears.
  if (layout && layout->child(0) && registry && !registry->players.empty()) {
    int chosen = wb::prefs().getInt(Helper::PlayerPerfs::SELECTED_CHARCATER);
    if (chosen < 0 || chosen >= int(registry->players.size())) {
      wb::log::line("fighter " + std::to_string(chosen) + " does not exist; the first one plays");
      chosen = 0;
    }
    if (const auto& fighter = registry->players[std::size_t(chosen)]) {
      wb::SceneObject* spawnPoint = layout->child(0);
      wb::SceneObject& player = wb::spawn(*fighter, spawnPoint->position(), spawnPoint->rotation());
      if (game) game->player = wb::Ref<wb::SceneObject>(player);
    }
  }

  // The row follows the corrected index: with ten layouts, a stored level 25 plays layout 0 with
  // row 0's limit of 180. A layout past the last row keeps the configured field values and types
  // no text.
  if (a >= 0 && a < int(table().size())) {
    const LevelValues& v = table()[std::size_t(a)];
    time = v.time;
    levelScore = v.levelScore;
    waves = v.waves;
    mainString = v.mainString;
    startRoutine(MainText());
  }
}

wb::Routine LevelManager::MainText() {
  if (t) co_return;
  co_await wb::seconds(0.1);
  for (;;) {
    // Looked up again at each step, since the routine spans many frames. The count advances even
    // when there is no text to write to.
    GameManager* game = GameManager::instance.get();
    wb::Text* text = game ? game->introductionTxt.get() : nullptr;
    // Shows the count as it was before the increment. A three-character text is shown as 0, 1, 2
    // and 3 characters; the count then becomes 4, exceeds the length and ends the typing.
    if (text) text->text = mainString.substr(0, std::size_t(std::min<int>(stringIndex, int(mainString.size()))));
    ++stringIndex;
    wb::AudioSource* typing = text ? text->object().get<wb::AudioSource>() : nullptr;
    // The count reaches 2 in the step that shows the first character, so the sound starts with it.
    // `x` keeps later steps from starting it again.
    if (stringIndex >= 2 && !x) {
      x = true;
      if (typing) typing->play();
    }
    if (stringIndex > int(mainString.size())) {
      t = true;
      if (typing) typing->stop();
    }
    if (t) co_return;
    co_await wb::seconds(0.1);
  }
}
