// The main menu's controller: the cash texts, the saved sound and music switches, the level
// locks, and the six panels the player moves through (main, fighters, levels, loading,
// settings, exit). Button handlers take the code configured on their button; a code outside
// a handler's table only clicks. The panels, fighters and their prices are scene content.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {
class Button;
class Image;
class SceneLoad;
class Text;
}  // namespace wb
class CharactersData;

class MainMenuManager : public wb::Component {
  WB_TYPE(MainMenuManager, wb::Component)
 public:
  using ObjectRef = wb::Ref<wb::SceneObject>;

  // The controller of the menu scene now open; set at wake.
  static inline wb::Ref<MainMenuManager> Instance;

  ObjectRef mainMenuPanel, characterSelectionPanel, levelSelectionPanel, loadingPanel, settingsPanel, exitPanel;
  // The store page (rating and sharing), the more-games page and the privacy page. Only http
  // and https links are opened.
  std::string rateUsLink, moreGamesLink, privacyPolicyLink;
  wb::Ref<wb::Text> coinTxt_MainMenu, coinTxt_CharacterSelection;
  wb::Ref<wb::Text> priceTxt, nameTxt;
  ObjectRef lockImg;
  wb::Ref<wb::Button> selectBtn, buyBtn;
  // The not-enough-cash message: its animator's state ends by calling MessageTxt.DoDisable.
  ObjectRef messageTxt;
  wb::Ref<wb::Button> previousBtn, nextBtn;
  wb::Ref<wb::Image> _powerImg, _healthImg, _staminaImg;
  // One per fighter, in the order of the level scene's fighter templates; each object's name
  // is the fighter's ownership key in the preference store.
  std::vector<ObjectRef> characters;
  wb::Ref<CharactersData> charactersData;
  ObjectRef priceBg;
  wb::Ref<wb::Text> coinTxt_LevelSelection;
  // Entry i opens when "level" + i holds exactly 1, i.e. once level i + 1 has been won; child 0
  // of each is its lock overlay.
  std::vector<wb::Ref<wb::Button>> levelButtons;
  // Entry (level - 1) marks the highlighted level.
  std::vector<ObjectRef> selectImagies;
  ObjectRef soundOn, soundOff, musicOn, musicOff;
  int currentCharacter = 0;  // shown or last selected; the saved selection is not read back
  std::shared_ptr<wb::SceneLoad> asyncOperation;  // the level load, held for the loading display
  int currentlevel = 0;
  // The fighter behind the main panel; hidden while the fighters or levels are open.
  ObjectRef mainMenuCharacter;

  static void describe(wb::Describe<MainMenuManager>& d);

  // Button handlers (the spellings are the buttons' contract).
  void MainMenu(int btn);
  void CharacterSelection(int btn);
  void Buy();
  void LevelSelection(int level);
  void LevelSelection_SelectBtn(int level);
  void LevelSelection_BackBtn();
  void SettingsPanel(int btn);
  void ExitPanel(int btn);
  void OpenLink(std::string link);

  void UpdateCoinText();
  void SoundStartSettings();
  void UnlockLevels();
  void CharacterStatus();

 protected:
  void onWake() override { Instance = wb::Ref<MainMenuManager>(this); }
  void onBegin() override;
  void onFrame() override;

 private:
  void click();
  void previousCharacter();
  void nextCharacter();
  void toggleSound();
  void toggleMusic();
  void showCharacter(bool on);
  void openCharacterSelection();
};
