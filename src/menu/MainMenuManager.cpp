// The main menu's handlers, its first frame and the easing of the stat bars.
#include "menu/MainMenuManager.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Saturating.h"
#include "core/SceneObject.h"
#include "menu/CharactersData.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "services/DeviceServices.h"
#include "session/Helper.h"
#include "session/SoundManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

using ObjectRef = MainMenuManager::ObjectRef;

// The title the share sheet shows.
constexpr const char* applicationName = "Wavebreaker";

// Runs the menu as a set of panels whose buttons call handlers with a number. The handlers switch
// panels, change stored preferences and refresh the display from them. currentCharacter ties the
// fighter screen together: the arrows move it, and the models, shop records, purchase and stat
// bars are all looked up by it, so characters and charactersData must keep the same order. Picking
// a level stores its number and starts a background load that is held back until the loading
// display releases it.
void show(const ObjectRef& o, bool on) {
  if (o) o->setActive(on);
}

// Hides one panel and shows the other in the same call, as every panel change does.
void SetActive(const ObjectRef& panelToHide, const ObjectRef& panelToShow) {
  show(panelToHide, false);
  show(panelToShow, true);
}

void interactable(const wb::Ref<wb::Button>& b, bool on) {
  if (b) b->interactable = on;
}

void setText(const wb::Ref<wb::Text>& t, const std::string& s) {
  if (t) t->text = s;
}

// The element at `index` of a list configured in content, or a null reference outside it.
template <class T>
T at(const std::vector<T>& list, int index) {
  // The sign is tested before the cast, which would turn -1 into a huge index. A null reference is
  // a usable answer because show ignores it.
  return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : T();
}

// The menu's links come from content: only web pages are opened, anything else is refused.
void openWebPage(const std::string& link) {
  // Each search is pinned to position 0, so the scheme must open the link, in lower case; an empty
  // link is refused too.
  if (link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0) {
    wb::log::line("menu: not opening \"" + link + "\": only http and https links are opened");
    return;
  }
  wb::device::openLink(link);
}

// Gives nullptr when there is no sound manager or it has no music source, so callers test the
// result before using it.
wb::AudioSource* backgroundMusic() {
  SoundManager* sounds = SoundManager::Instance.get();
  return sounds ? sounds->backgroundMusic_audioSoruce.get() : nullptr;
}

}  // namespace

void MainMenuManager::describe(wb::Describe<MainMenuManager>& d) {
  d.field("mainMenuPanel", &MainMenuManager::mainMenuPanel)
      .field("characterSelectionPanel", &MainMenuManager::characterSelectionPanel)
      .field("levelSelectionPanel", &MainMenuManager::levelSelectionPanel)
      .field("loadingPanel", &MainMenuManager::loadingPanel)
      .field("settingsPanel", &MainMenuManager::settingsPanel)
      .field("exitPanel", &MainMenuManager::exitPanel)
      .field("rateUsLink", &MainMenuManager::rateUsLink)
      .field("moreGamesLink", &MainMenuManager::moreGamesLink)
      .field("privacyPolicyLink", &MainMenuManager::privacyPolicyLink)
      .field("coinTxt_MainMenu", &MainMenuManager::coinTxt_MainMenu)
      .field("coinTxt_CharacterSelection", &MainMenuManager::coinTxt_CharacterSelection)
      .field("priceTxt", &MainMenuManager::priceTxt)
      .field("nameTxt", &MainMenuManager::nameTxt)
      .field("lockImg", &MainMenuManager::lockImg)
      .field("selectBtn", &MainMenuManager::selectBtn)
      .field("buyBtn", &MainMenuManager::buyBtn)
      .field("messageTxt", &MainMenuManager::messageTxt)
      .field("previousBtn", &MainMenuManager::previousBtn)
      .field("nextBtn", &MainMenuManager::nextBtn)
      .field("_powerImg", &MainMenuManager::_powerImg)
      .field("_healthImg", &MainMenuManager::_healthImg)
      .field("_staminaImg", &MainMenuManager::_staminaImg)
      .field("characters", &MainMenuManager::characters)
      .field("charactersData", &MainMenuManager::charactersData)
      .field("priceBg", &MainMenuManager::priceBg)
      .field("coinTxt_LevelSelection", &MainMenuManager::coinTxt_LevelSelection)
      .field("levelButtons", &MainMenuManager::levelButtons)
      .field("selectImagies", &MainMenuManager::selectImagies)
      .field("soundOn", &MainMenuManager::soundOn)
      .field("soundOff", &MainMenuManager::soundOff)
      .field("musicOn", &MainMenuManager::musicOn)
      .field("musicOff", &MainMenuManager::musicOff)
      .field("currentCharacter", &MainMenuManager::currentCharacter)
      .field("currentlevel", &MainMenuManager::currentlevel)
      .field("mainMenuCharacter", &MainMenuManager::mainMenuCharacter);
  d.op("MainMenu", &MainMenuManager::MainMenu)
      .op("CharacterSelection", &MainMenuManager::CharacterSelection)
      .op("Buy", &MainMenuManager::Buy)
      .op("LevelSelection", &MainMenuManager::LevelSelection)
      .op("LevelSelection_SelectBtn", &MainMenuManager::LevelSelection_SelectBtn)
      .op("LevelSelection_BackBtn", &MainMenuManager::LevelSelection_BackBtn)
      .op("SettingsPanel", &MainMenuManager::SettingsPanel)
      .op("ExitPanel", &MainMenuManager::ExitPanel)
      .op("OpenLink", &MainMenuManager::OpenLink)
      .op("UpdateCoinText", &MainMenuManager::UpdateCoinText)
      .op("SoundStartSettings", &MainMenuManager::SoundStartSettings)
      .op("UnlockLevels", &MainMenuManager::UnlockLevels)
      .op("CharacterStatus", &MainMenuManager::CharacterStatus);
}

void MainMenuManager::onBegin() {
  UpdateCoinText();
  SoundStartSettings();
  UnlockLevels();
  if (AdManager* ads = AdManager::Instance.get()) ads->Google_Hide_Banner();
  // The level's complete screen asks for the fighters through "panel"; the request is honoured once.
  if (wb::prefs().getString(Helper::PlayerPerfs::PANEL) == "Character") {
    // Called directly rather than through MainMenu(1), which would play a button click nobody
    // pressed.
    openCharacterSelection();
    wb::prefs().setString(Helper::PlayerPerfs::PANEL, "");
  } else {
    show(mainMenuCharacter, true);
  }
}

// Moves each bar part of the way to the shown fighter's value every frame, so the bars glide when
// the fighter changes. Without a record for the current index they stay where they are.
void MainMenuManager::onFrame() {
  const CharactersData* table = charactersData.get();
  const CharactersData::Data* shown = table ? table->at(currentCharacter) : nullptr;
  if (!shown) return;
  // The share is capped at 1 because a frame longer than a third of a second would otherwise carry
  // the bar past its target.
  const float t = std::clamp(3.f * float(wb::clock().deltaTime()), 0.f, 1.f);
  auto ease = [t](const wb::Ref<wb::Image>& bar, float target) {
    // With a frame of 0.02 s the share is 0.06, so a bar at 0.5 with a target of 1 moves to 0.53;
    // the steps shrink as the gap closes.
    if (bar) bar->setFill(bar->fill + (target - bar->fill) * t);
  };
  ease(_powerImg, shown->_power);
  ease(_healthImg, shown->_health);
  ease(_staminaImg, shown->_Stamina);
}

void MainMenuManager::click() {
  if (SoundManager* sounds = SoundManager::Instance.get()) sounds->PlayButtonClick();
}

// Works on whatever currentCharacter is now, so a move must hide the old fighter before changing
// the index and show the new one after.
void MainMenuManager::showCharacter(bool on) { show(at(characters, currentCharacter), on); }

// Shared by the menu button and the request handled in onBegin. The status comes last and sets the
// buttons, lock, price and name for the fighter just shown.
void MainMenuManager::openCharacterSelection() {
  SetActive(mainMenuPanel, characterSelectionPanel);
  show(mainMenuCharacter, false);
  showCharacter(true);
  CharacterStatus();
}

void MainMenuManager::MainMenu(int btn) {
  click();
  switch (btn) {
    case 1: openCharacterSelection(); break;
    case 2: openWebPage(rateUsLink); break;
    case 3: openWebPage(moreGamesLink); break;
    case 4: SetActive(mainMenuPanel, settingsPanel); break;
    case 5: openWebPage(privacyPolicyLink); break;
    case 6: SetActive(mainMenuPanel, exitPanel); break;
    case 7: wb::device::share(applicationName, rateUsLink); break;
    default: break;
  }
}

void MainMenuManager::CharacterSelection(int btn) {
  if (btn != 5) click();  // Buy plays the click itself
  switch (btn) {
    case 1:
      SetActive(characterSelectionPanel, mainMenuPanel);
      showCharacter(false);
      show(mainMenuCharacter, true);
      break;
    case 2: previousCharacter(); break;
    case 3: nextCharacter(); break;
    case 4:
      // The select button is interactable only for an owned fighter; nothing is checked here.
      wb::prefs().setInt(Helper::PlayerPerfs::SELECTED_CHARCATER, currentCharacter);
      // Only the model is hidden; currentCharacter stays, so the back button of the level panel
      // can show the same fighter again.
      showCharacter(false);
      SetActive(characterSelectionPanel, levelSelectionPanel);
      break;
    case 5: Buy(); break;
    default: break;
  }
}

// The arrow whose move reaches the first or the last fighter is disabled by that move. An index
// put out of range from outside (the console) is brought back in before moving.
void MainMenuManager::previousCharacter() {
  // The highest index a step back may start from, at least 1 so that the step never ends below 0.
  // With five fighters it is 4, and a stray index of 9 is brought to 4 and moves to 3.
  const int last = std::max(1, int(characters.size()) - 1);
  // From index 1 the step lands on fighter 0, so the arrow is switched off now; an index of 0 or
  // less is raised to 1 and also ends on 0.
  if (currentCharacter <= 1) {
    currentCharacter = 1;
    interactable(previousBtn, false);
  }
  currentCharacter = std::min(currentCharacter, last);
  interactable(nextBtn, true);
  showCharacter(false);
  currentCharacter -= 1;
  showCharacter(true);
  CharacterStatus();
}

void MainMenuManager::nextCharacter() {
  // The index from which one step reaches the final fighter: with five fighters it is 3, and the
  // step from 3 to 4 switches the arrow off.
  const int last = int(characters.size()) - 2;
  if (currentCharacter >= last) {
    currentCharacter = last;
    interactable(nextBtn, false);
  }
  // A stray index below -1 is raised to -1, so the step forward lands on the first fighter. This
  // also covers an empty list, where last is -2.
  currentCharacter = std::max(currentCharacter, -1);
  interactable(previousBtn, true);
  showCharacter(false);
  currentCharacter += 1;
  showCharacter(true);
  CharacterStatus();
}

void MainMenuManager::Buy() {
  click();
  const CharactersData* table = charactersData.get();
  const CharactersData::Data* entry = table ? table->at(currentCharacter) : nullptr;
  const ObjectRef character = at(characters, currentCharacter);
  // Both the record and the model are needed before any cash is touched: one gives the price, the
  // other the name under which ownership is stored.
  if (!entry || !character) return;
  // A negative price in content would pay the player for buying.
  const int price = std::max(entry->price, 0);
  wb::PreferenceStore& p = wb::prefs();
  // Cash equal to the price is enough.
  if (p.getInt(Helper::PlayerPerfs::CASH) < price) {
    // A second press while the message is up starts its animation again instead of stacking.
    if (messageTxt && messageTxt->activeInHierarchy()) {
      if (auto* anim = messageTxt->get<wb::Animator>()) anim->play("");
    } else {
      show(messageTxt, true);
    }
  } else {
    // The fighter and its price are one commit: a crash keeps both or neither.
    p.inOneCommit([&] {
      // The object's name is the ownership key, and CharacterStatus looks for that same key.
      // Renaming a fighter's object in content would therefore make an earlier purchase
      // unrecognised.
      p.setInt(character->name(), 1);
      // The price is at least 0 here, so negating it cannot overflow; 500 in cash and a price of
      // 300 leave 200.
      p.setInt(Helper::PlayerPerfs::CASH, wb::saturatingAdd(p.getInt(Helper::PlayerPerfs::CASH), -price));
    });
    UpdateCoinText();
  }
  // Run after a refusal as well as a purchase; after a purchase it finds the new key and swaps the
  // buy button for the select button.
  CharacterStatus();
}

// Marks the chosen level and remembers it in currentlevel; the stored preference is left to
// LevelSelection_SelectBtn, which takes its own number. Levels count from 1 and the highlights
// from 0, so level 3 lights entry 2, and a number outside the list leaves every highlight off.
void MainMenuManager::LevelSelection(int level) {
  click();
  currentlevel = level;
  for (const ObjectRef& highlight : selectImagies) show(highlight, false);
  show(at(selectImagies, level - 1), true);
}

void MainMenuManager::LevelSelection_SelectBtn(int level) {
  click();
  if (AdManager* ads = AdManager::Instance.get()) ads->Intrestitial_Facebook_First();
  // Stored before the load starts, so the level scene finds the new number whenever it reads it.
  wb::prefs().setInt(Helper::PlayerPerfs::LEVEL, level);
  SetActive(levelSelectionPanel, loadingPanel);
  // The handle is kept in a member because the load outlives this call and is released from
  // elsewhere.
  asyncOperation = wb::scenes().loadInBackground(Helper::Scenes::LEVEL);
  // The loading display lets it through when it has run (Loading.LoadScene).
  if (asyncOperation) asyncOperation->allowActivation = false;
}

void MainMenuManager::LevelSelection_BackBtn() {
  SetActive(levelSelectionPanel, characterSelectionPanel);
  // The select button hid the model on the way to the level panel, so it has to be shown again.
  // Its status needs no refresh, as the index has not changed.
  showCharacter(true);
}

void MainMenuManager::SettingsPanel(int btn) {
  click();
  switch (btn) {
    case 1: toggleSound(); break;
    case 2: toggleMusic(); break;
    case 3: SetActive(settingsPanel, mainMenuPanel); break;
    default: break;
  }
}

void MainMenuManager::toggleSound() {
  // The preference is stored the other way round: 0 means on and anything else off. A press with 1
  // stored writes 0 and sets the volume back to 1.
  const bool wasOff = wb::prefs().getInt(Helper::PlayerPerfs::SOUND) != 0;
  wb::prefs().setInt(Helper::PlayerPerfs::SOUND, wasOff ? 0 : 1);
  // This acts on the listener and so on all sound, while the music switch changes only the music
  // source's own volume.
  wb::AudioListener::setGlobalVolume(wasOff ? 1.f : 0.f);
  show(soundOn, wasOff);
  show(soundOff, !wasOff);
}

// Uses the same reversed preference as the sound. Switching off here only sets the volume to 0 and
// leaves the source playing, so switching on again usually needs no restart.
void MainMenuManager::toggleMusic() {
  const bool wasOff = wb::prefs().getInt(Helper::PlayerPerfs::MUSIC) != 0;
  wb::prefs().setInt(Helper::PlayerPerfs::MUSIC, wasOff ? 0 : 1);
  if (wb::AudioSource* music = backgroundMusic()) {
    music->volume = wasOff ? 1.f : 0.f;
    // Music switched on in a menu that began with it off was stopped, not only silenced: a
    // player who turns it on expects to hear it.
    if (wasOff && !music->isPlaying()) music->play();
  }
  show(musicOn, wasOff);
  show(musicOff, !wasOff);
}

// Button 1 quits and button 2 returns to the main menu; other numbers only click.
void MainMenuManager::ExitPanel(int btn) {
  click();
  if (btn == 1) wb::device::quit();
  else if (btn == 2) SetActive(exitPanel, mainMenuPanel);
}

// Takes its link from the caller but goes through the same check for web pages as the menu's own
// links.
void MainMenuManager::OpenLink(std::string link) { openWebPage(link); }

void MainMenuManager::UpdateCoinText() {
  // Read once, so the three panels show the same amount even though only one is in view.
  const std::string cash = std::to_string(wb::prefs().getInt(Helper::PlayerPerfs::CASH));
  setText(coinTxt_MainMenu, cash);
  setText(coinTxt_LevelSelection, cash);
  setText(coinTxt_CharacterSelection, cash);
}

// Brings the volumes and the paired on and off icons in line with the stored preferences without
// changing them.
void MainMenuManager::SoundStartSettings() {
  const bool muted = wb::prefs().getInt(Helper::PlayerPerfs::SOUND) != 0;
  wb::AudioListener::setGlobalVolume(muted ? 0.f : 1.f);
  show(soundOff, muted);
  show(soundOn, !muted);

  const bool silent = wb::prefs().getInt(Helper::PlayerPerfs::MUSIC) != 0;
  if (wb::AudioSource* music = backgroundMusic()) {
    music->volume = silent ? 0.f : 1.f;
    // Unlike toggleMusic this stops a silent source, which is why that method may have to start it
    // again.
    if (silent) music->stop();
    else music->play();
  }
  show(musicOff, silent);
  show(musicOn, !silent);
}

// Only ever unlocks: a button without a stored 1 keeps the state it has in content, so locked
// levels must start out locked there.
void MainMenuManager::UnlockLevels() {
  for (std::size_t i = 0; i < levelButtons.size(); ++i) {
    // The keys count from 0 like the list, so the first button reads the key ending in 0.
    if (wb::prefs().getInt(Helper::PlayerPerfs::UNLOCKLEVEL + std::to_string(i)) != 1) continue;
    wb::Button* button = levelButtons[i].get();
    if (!button) continue;
    button->interactable = true;
    // The lock picture must be the button's first child, since whatever stands there is hidden.
    if (wb::SceneObject* lock = button->object().child(0)) lock->setActive(false);
  }
}

void MainMenuManager::CharacterStatus() {
  const ObjectRef character = at(characters, currentCharacter);
  // The first fighter is owned without a key. For the others the key's presence decides, not its
  // value, so storing 0 would not take a fighter away.
  const bool owned = currentCharacter == 0 || (character && wb::prefs().has(character->name()));
  // Selecting and buying exclude each other, which is what lets the select handler store the
  // fighter without checking ownership.
  interactable(selectBtn, owned);
  interactable(buyBtn, !owned);
  show(lockImg, !owned);
  show(priceBg, !owned);
  const CharactersData* table = charactersData.get();
  const CharactersData::Data* entry = table ? table->at(currentCharacter) : nullptr;
  // Without a record the buttons and the lock are already right, and the price and name keep their
  // earlier text.
  if (!entry) return;
  if (!owned) setText(priceTxt, std::to_string(entry->price));
  setText(nameTxt, entry->name);
}
