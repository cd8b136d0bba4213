// The shipped main menu: its first frame from the saved values, the "panel" hand-off, the shop
// (buying, the not-enough-cash message, ownership), browsing, the switches, links and sharing,
// codes outside a handler's table, the level locks and a level start behind the loading display.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "animation/Animator.h"
#include "audio/AudioSource.h"
#include "menu/CharactersData.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "services/DeviceServices.h"
#include "session/DataScript.h"
#include "session/SoundManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

using MainMenu = MenuFixture;

// The tests write saved values first, then call openMenu(), because the menu reads them as it
// opens. After that they call the controller's handlers directly with integer codes and check four
// things: the panels shown, the widgets, the stored values and the sounds. sounds() hands over
// what was played since its last call, so a test calls it once to drop earlier clicks before it
// counts new ones. Time moves when a test calls frames() or step(), and animations, eased bars and
// the loading display depend on that.
const std::string click = "click";

// A null reference becomes a visible marker, so a missing label fails its comparison with a
// readable value instead of being dereferenced.
std::string text(const Ref<Text>& t) { return t ? t->text : "<no text>"; }

// The order is main menu, fighters, levels. Comparing all three together catches a change of cash
// that refreshes one panel's label and leaves another stale.
std::vector<std::string> cashTexts(MainMenuManager& m) {
  return {text(m.coinTxt_MainMenu), text(m.coinTxt_CharacterSelection), text(m.coinTxt_LevelSelection)};
}

// Dereferences the sound manager's instance, so call it after openMenu(), as the tests here do.
AudioSource& music() { return *SoundManager::Instance->backgroundMusic_audioSoruce; }

TEST_F(MainMenu, AFreshInstallShowsNoCashSoundAndMusicOnAndOnlyTheFirstLevelOpen) {
  openMenu();
  EXPECT_EQ(cashTexts(menu()), (std::vector<std::string>{"0", "0", "0"}));
  // The stored switches are inverted: with no "sound" key the volume is full, and a stored 1 means
  // off.
  EXPECT_EQ(AudioListener::globalVolume(), 1.f);
  EXPECT_TRUE(menu().soundOn->activeSelf());
  EXPECT_FALSE(menu().soundOff->activeSelf());
  EXPECT_TRUE(menu().musicOn->activeSelf());
  EXPECT_FALSE(menu().musicOff->activeSelf());
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(music().volume, 1.f);
  EXPECT_TRUE(shown(menu().mainMenuPanel));
  EXPECT_TRUE(shown(menu().mainMenuCharacter));
  EXPECT_TRUE(shownCharacters().empty());
  // levelButtons holds the levels that can be locked. Level1 is open while every entry here is
  // closed, so it is not in the list and is looked up by path below.
  for (const auto& b : menu().levelButtons) {
    EXPECT_FALSE(b->interactable) << b->object().path();
    EXPECT_TRUE(b->object().child(0)->activeSelf()) << "lock overlay of " << b->object().path();
  }
  EXPECT_TRUE(find("UI/LevelSelectionPanel/Levels/Level1")->get<Button>()->interactable);
}

TEST_F(MainMenu, TheFirstFrameAppliesTheSavedCashSwitchesAndUnlockKeys) {
  prefs().setInt("Cash", 350);
  prefs().setInt("sound", 1);
  // The music key turns the music off with 7 as well, unlike the level keys, where the value has
  // to be 1.
  prefs().setInt("music", 7);
  // The number in the key is the index into levelButtons, so "level0" opens the first lockable
  // button, not Level1.
  prefs().setInt("level0", 1);
  prefs().setInt("level1", 2);  // only exactly 1 opens a level
  prefs().setInt("level3", 1);
  openMenu();
  EXPECT_EQ(cashTexts(menu()), (std::vector<std::string>{"350", "350", "350"}));
  EXPECT_EQ(AudioListener::globalVolume(), 0.f);
  EXPECT_TRUE(menu().soundOff->activeSelf());
  EXPECT_FALSE(menu().soundOn->activeSelf());
  EXPECT_TRUE(menu().musicOff->activeSelf());
  EXPECT_FALSE(menu().musicOn->activeSelf());
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(music().volume, 0.f);
  // Keys 0 and 3 hold 1 and open their buttons. Key 1 holds 2 and the others are absent, so those
  // stay locked.
  const std::vector<bool> open{true, false, false, true, false, false, false, false, false};
  // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(menu().levelButtons.size(), open.size());
  for (std::size_t i = 0; i < open.size(); ++i) {
    SCOPED_TRACE("levelButtons[" + std::to_string(i) + "]");
    EXPECT_EQ(menu().levelButtons[i]->interactable, open[i]);
    EXPECT_EQ(menu().levelButtons[i]->object().child(0)->activeSelf(), !open[i]);
  }
}

TEST_F(MainMenu, TheShopHasAnEntryPerFighterTheFirstFreeAndPricesRisingWithStrength) {
  openMenu();
  const auto& data = menu().charactersData->data;
  // Shop entries and fighter objects are matched by index, so the lists must be equally long.
  ASSERT_EQ(data.size(), menu().characters.size());
  EXPECT_EQ(data[0].price, 0);
  for (std::size_t i = 1; i < data.size(); ++i) {
    SCOPED_TRACE(data[i].name);
    // Prices must rise strictly, while the sum of the three stats may stay equal from one fighter
    // to the next.
    EXPECT_GT(data[i].price, data[i - 1].price);
    EXPECT_GE(data[i]._power + data[i]._health + data[i]._Stamina,
              data[i - 1]._power + data[i - 1]._health + data[i - 1]._Stamina);
  }
}

// "Character" is consumed: the opening that honours it empties the key, so the next one starts on
// the main panel. Another text, such as "Level", is neither acted on nor cleared.
TEST_F(MainMenu, PanelCharacterOpensTheFightersOnceAndAnyOtherTextStays) {
  prefs().setString("panel", "Character");
  openMenu();
  EXPECT_TRUE(shown(menu().characterSelectionPanel));
  EXPECT_FALSE(shown(menu().mainMenuPanel));
  EXPECT_FALSE(shown(menu().mainMenuCharacter));
  EXPECT_EQ(shownCharacters(), std::vector<int>{0});
  EXPECT_EQ(text(menu().nameTxt), "MARLO");
  EXPECT_EQ(prefs().getString("panel"), "");
  // Opening again keeps the saved values, which is what shows that the first opening cleared the
  // key.
  openMenu();
  EXPECT_TRUE(shown(menu().mainMenuPanel)) << "honoured once";

  prefs().setString("panel", "Level");
  openMenu();
  EXPECT_TRUE(shown(menu().mainMenuPanel));
  EXPECT_TRUE(shown(menu().mainMenuCharacter));
  EXPECT_EQ(prefs().getString("panel"), "Level");
}

TEST_F(MainMenu, ExactCashBuysAndLeavesNothingWhileOneLessShowsTheMessageAndStoresNothing) {
  openMenu();
  // MainMenu code 1 opens the fighters' panel. There, code 3 moves to the next fighter, 2 to the
  // previous, 4 selects and 5 buys.
  menu().MainMenu(1);
  menu().CharacterSelection(3);
  ASSERT_EQ(menu().currentCharacter, 1);
  // The fighter object's name is the key under which ownership is stored, so renaming the object
  // would lose a purchase.
  const std::string key = menu().characters[1]->name();
  const int price = menu().charactersData->data[1].price;
  ASSERT_GT(price, 0);
  EXPECT_FALSE(menu().selectBtn->interactable);
  EXPECT_TRUE(menu().buyBtn->interactable);
  EXPECT_TRUE(shown(menu().lockImg));
  EXPECT_TRUE(shown(menu().priceBg));
  EXPECT_EQ(text(menu().priceTxt), std::to_string(price));

  // Cash is changed in the saved values while the menu is open, so the purchase has to read it at
  // the press and not rely on the label.
  prefs().setInt("Cash", price - 1);
  // Drops the clicks of the two moves above, so the next check counts the Buy press alone.
  sounds();
  menu().CharacterSelection(5);
  EXPECT_EQ(sounds(), std::vector<std::string>{click}) << "Buy plays the click once";
  EXPECT_TRUE(shown(menu().messageTxt));
  EXPECT_EQ(prefs().getInt("Cash"), price - 1);
  // Presence is what counts as ownership, so a refused purchase must not create the key with any
  // value, 0 included.
  EXPECT_FALSE(prefs().has(key));
  EXPECT_FALSE(menu().selectBtn->interactable);

  prefs().setInt("Cash", price);
  // With cash equal to the price the comparison must let the purchase through: price minus price
  // leaves 0, and the key is stored as 1.
  menu().Buy();
  EXPECT_EQ(prefs().getInt("Cash"), 0);
  EXPECT_EQ(prefs().getInt(key), 1);
  EXPECT_EQ(cashTexts(menu()), (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_TRUE(menu().selectBtn->interactable);
  EXPECT_FALSE(menu().buyBtn->interactable);
  EXPECT_FALSE(shown(menu().lockImg));
  EXPECT_FALSE(shown(menu().priceBg));
}

TEST_F(MainMenu, TheMessageHidesItselfAndASecondPressRestartsItInsteadOfStacking) {
  openMenu();
  menu().MainMenu(1);
  menu().CharacterSelection(3);
  // A fresh install has no cash and fighter 1 has a price, so each Buy in this test is refused and
  // shows the message.
  menu().Buy();
  ASSERT_TRUE(shown(menu().messageTxt));
  // The second press comes 1.5 s into the first showing. Had it not restarted the animation, the
  // message would be gone by the check 1.5 s later, 3 s after the first press.
  step(1.5);
  menu().Buy();
  frames(1);
  const Animator& anim = *menu().messageTxt->get<Animator>();
  EXPECT_LT(anim.sample(0).normalizedTime(), 0.05) << "started again";
  step(1.5);
  EXPECT_TRUE(shown(menu().messageTxt)) << "the restart gave it its full time again";
  // About 2.1 s have now passed since the restart. With the 1.8 s check further down, this places
  // the hiding between 1.8 and 2.1 s.
  step(0.6);
  EXPECT_FALSE(shown(menu().messageTxt)) << "its animation hid it through MessageTxt.DoDisable";
  // Showing it after it has hidden itself is a separate case from restarting it while visible: the
  // object was inactive, and its animation must run from the start again.
  menu().Buy();
  EXPECT_TRUE(shown(menu().messageTxt));
  step(1.8);
  EXPECT_TRUE(shown(menu().messageTxt));
  step(0.4);
  EXPECT_FALSE(shown(menu().messageTxt)) << "shown again, it hides again after its time";
}

TEST_F(MainMenu, TheFirstFighterIsOwnedWhateverIsStoredAndOwnershipIsTheKeysPresence) {
  openMenu();
  menu().MainMenu(1);
  prefs().setInt(menu().characters[2]->name(), 0);  // present, whatever its value
  // Fighter 0 has no key and fighter 2 has a key holding 0; both must look owned.
  for (int index : {0, 2}) {
    SCOPED_TRACE("fighter " + std::to_string(index));
    // Setting the index alone changes no widget; CharacterStatus() brings the buttons, lock, price
    // and name in line with it.
    menu().currentCharacter = index;
    menu().CharacterStatus();
    EXPECT_TRUE(menu().selectBtn->interactable);
    EXPECT_FALSE(menu().buyBtn->interactable);
    EXPECT_FALSE(shown(menu().lockImg));
    EXPECT_FALSE(shown(menu().priceBg));
    EXPECT_EQ(text(menu().nameTxt), menu().charactersData->data[std::size_t(index)].name);
  }
  // The counterpart: fighter 3 is not the first and has no key, so it stays locked.
  menu().currentCharacter = 3;
  menu().CharacterStatus();
  EXPECT_TRUE(shown(menu().lockImg));
}

TEST_F(MainMenu, TheEndArrowsDisableThemselvesAndTheIndexStaysInRange) {
  openMenu();
  menu().MainMenu(1);
  const int count = int(menu().characters.size());
  // With three fighters or more there is one in the middle, where both arrows are enabled.
  ASSERT_GE(count, 3);
  // Calling the handler directly goes past the disabled button, so the three extra moves show that
  // the handler itself keeps the index in range.
  for (int i = 0; i < count + 3; ++i) menu().CharacterSelection(3);
  EXPECT_EQ(menu().currentCharacter, count - 1);
  EXPECT_EQ(shownCharacters(), std::vector<int>{count - 1});
  EXPECT_FALSE(menu().nextBtn->interactable);
  EXPECT_TRUE(menu().previousBtn->interactable);

  for (int i = 0; i < count + 3; ++i) menu().CharacterSelection(2);
  EXPECT_EQ(menu().currentCharacter, 0);
  EXPECT_EQ(shownCharacters(), std::vector<int>{0});
  EXPECT_FALSE(menu().previousBtn->interactable);
  EXPECT_TRUE(menu().nextBtn->interactable);

  // Previous from the second fighter reaches the first and disables itself in that move.
  menu().CharacterSelection(3);
  EXPECT_TRUE(menu().previousBtn->interactable);
  menu().CharacterSelection(2);
  EXPECT_EQ(menu().currentCharacter, 0);
  EXPECT_FALSE(menu().previousBtn->interactable);

  // An index set out of range from outside comes back in with the next move.
  menu().currentCharacter = 40;
  menu().CharacterSelection(2);
  // The stray index is brought to the last fighter before the step back: 40 becomes count - 1,
  // then count - 2.
  EXPECT_EQ(menu().currentCharacter, count - 2);
  menu().currentCharacter = -9;
  menu().CharacterSelection(3);
  // The low side is not symmetrical: from -9, Next lands on fighter 0 and not on 1.
  EXPECT_EQ(menu().currentCharacter, 0);
}

TEST_F(MainMenu, TheStatBarsEaseTowardTheShownFightersStats) {
  openMenu();
  menu().MainMenu(1);
  const auto& data = menu().charactersData->data;
  // Three seconds are enough for the bars to settle within 0.01 of their targets.
  step(3);
  EXPECT_NEAR(menu()._powerImg->fill, data[0]._power, 0.01f);
  EXPECT_NEAR(menu()._healthImg->fill, data[0]._health, 0.01f);
  EXPECT_NEAR(menu()._staminaImg->fill, data[0]._Stamina, 0.01f);
  menu().CharacterSelection(3);
  menu().CharacterSelection(3);
  // One frame after two moves the bar must have left fighter 0's power without reaching fighter
  // 2's. This needs the two values to differ clearly in the shop data.
  frames(1);
  const float after = menu()._powerImg->fill;
  EXPECT_GT(after, data[0]._power);
  EXPECT_LT(after, data[2]._power) << "eases, does not jump";
  step(3);
  EXPECT_NEAR(menu()._powerImg->fill, data[2]._power, 0.01f);
}

TEST_F(MainMenu, EveryPanelCodeMovesBetweenTheRightPanelsWithAClick) {
  openMenu();
  struct Move {
    void (MainMenuManager::*handler)(int);
    int code;
    const char* from;
    const char* to;
  };
  // The rows form one walk: each starts on the panel where the row before it ended, so they can't
  // be reordered or removed singly. MainMenu code 1 appears twice because the row between goes
  // back.
  const Move moves[] = {
      {&MainMenuManager::MainMenu, 4, "UI/MainMenuPanel", "UI/SettingsPanel"},
      {&MainMenuManager::SettingsPanel, 3, "UI/SettingsPanel", "UI/MainMenuPanel"},
      {&MainMenuManager::MainMenu, 6, "UI/MainMenuPanel", "UI/ExitPanel"},
      {&MainMenuManager::ExitPanel, 2, "UI/ExitPanel", "UI/MainMenuPanel"},
      {&MainMenuManager::MainMenu, 1, "UI/MainMenuPanel", "UI/CharacterSelectionPanel"},
      {&MainMenuManager::CharacterSelection, 1, "UI/CharacterSelectionPanel", "UI/MainMenuPanel"},
      {&MainMenuManager::MainMenu, 1, "UI/MainMenuPanel", "UI/CharacterSelectionPanel"},
      {&MainMenuManager::CharacterSelection, 4, "UI/CharacterSelectionPanel", "UI/LevelSelectionPanel"},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::string(m.from) + " -> " + m.to);
    (menu().*m.handler)(m.code);
    EXPECT_FALSE(shown(m.from));
    EXPECT_TRUE(shown(m.to));
    // Reading the sounds in each round also empties them, so exactly one click per move is
    // checked.
    EXPECT_EQ(sounds(), std::vector<std::string>{click});
  }
  // The last row selected the fighter on show, whose index 0 is stored.
  EXPECT_EQ(prefs().getInt("selectedCharacter"), 0);
  EXPECT_TRUE(shownCharacters().empty()) << "the fighter goes with the fighters' panel";
  EXPECT_FALSE(shown(menu().mainMenuCharacter));
  // Leaving the levels returns to the fighters' panel, not to the main one, and the fighter must
  // come back with it.
  menu().LevelSelection_BackBtn();
  EXPECT_TRUE(sounds().empty()) << "the level panel's back button has no click";
  EXPECT_TRUE(shown("UI/CharacterSelectionPanel"));
  EXPECT_EQ(shownCharacters(), std::vector<int>{0});
  menu().CharacterSelection(1);
  EXPECT_TRUE(shown(menu().mainMenuCharacter));
  EXPECT_TRUE(shownCharacters().empty());
}

TEST_F(MainMenu, ACodeOutsideItsTableOnlyClicks) {
  openMenu();
  struct Call {
    void (MainMenuManager::*handler)(int);
    int code;
  };
  // The codes lie just past the ends of each table: MainMenu uses 1 to 7, CharacterSelection 1 to
  // 5, SettingsPanel 1 to 3 and ExitPanel 1 and 2.
  const Call calls[] = {{&MainMenuManager::MainMenu, 0},           {&MainMenuManager::MainMenu, 8},
                        {&MainMenuManager::CharacterSelection, 0}, {&MainMenuManager::CharacterSelection, 6},
                        {&MainMenuManager::SettingsPanel, 4},      {&MainMenuManager::ExitPanel, 3}};
  for (const Call& c : calls) {
    SCOPED_TRACE(c.code);
    (menu().*c.handler)(c.code);
    EXPECT_EQ(sounds(), std::vector<std::string>{click});
    EXPECT_TRUE(shown(menu().mainMenuPanel));
    EXPECT_TRUE(shown(menu().mainMenuCharacter));
    EXPECT_FALSE(engine().quitRequested());
  }
  // Asks for presence rather than value, so even a switch that stored 0 would be noticed.
  EXPECT_FALSE(prefs().has("sound"));
  EXPECT_FALSE(prefs().has("music"));
  EXPECT_TRUE(DeviceServices::current()->openedLinks().empty());
}

TEST_F(MainMenu, TheSwitchesStoreSetTheVolumesAndIcons) {
  openMenu();
  // Code 1 flips the sound and code 2 the music. The first press stores 1, which means off, and
  // the second stores 0 again.
  menu().SettingsPanel(1);
  EXPECT_EQ(prefs().getInt("sound"), 1);
  EXPECT_EQ(AudioListener::globalVolume(), 0.f);
  EXPECT_TRUE(menu().soundOff->activeSelf());
  EXPECT_FALSE(menu().soundOn->activeSelf());
  menu().SettingsPanel(1);
  EXPECT_EQ(prefs().getInt("sound"), 0);
  EXPECT_EQ(AudioListener::globalVolume(), 1.f);
  EXPECT_TRUE(menu().soundOn->activeSelf());

  menu().SettingsPanel(2);
  EXPECT_EQ(prefs().getInt("music"), 1);
  EXPECT_EQ(music().volume, 0.f);
  EXPECT_TRUE(menu().musicOff->activeSelf());
  EXPECT_FALSE(menu().musicOn->activeSelf());
  menu().SettingsPanel(2);
  EXPECT_EQ(prefs().getInt("music"), 0);
  EXPECT_EQ(music().volume, 1.f);
  EXPECT_TRUE(menu().musicOn->activeSelf());
}

TEST_F(MainMenu, MusicSwitchedOnInAMenuThatBeganWithoutItIsHeard) {
  prefs().setInt("music", 1);
  openMenu();
  ASSERT_FALSE(music().isPlaying());
  menu().SettingsPanel(2);
  // The source was not started when the menu opened, so raising its volume is not enough; the
  // switch must also start playback.
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(music().volume, 1.f);
}

TEST_F(MainMenu, TheLinksOpenTheConfiguredPagesAndShareSendsTheStorePage) {
  openMenu();
  menu().MainMenu(2);
  menu().MainMenu(3);
  menu().MainMenu(5);
  // The links come back in the order opened: codes 2, 3 and 5 are rating, more games and privacy.
  EXPECT_EQ(DeviceServices::current()->openedLinks(),
            (std::vector<std::string>{menu().rateUsLink, menu().moreGamesLink, menu().privacyPolicyLink}));
  // Finding the prefix at position 0 means that the link starts with it.
  for (const std::string& link : DeviceServices::current()->openedLinks()) EXPECT_EQ(link.rfind("https://", 0), 0u);
  menu().MainMenu(7);
  ASSERT_EQ(DeviceServices::current()->shares().size(), 1u);
  EXPECT_EQ(DeviceServices::current()->shares()[0].title, "Wavebreaker");
  EXPECT_EQ(DeviceServices::current()->shares()[0].text, menu().rateUsLink);
  // Drops the clicks of the four codes above, so that the silence of OpenLink can be checked.
  sounds();
  // OpenLink must ignore other schemes and an empty text, while a plain http page is still
  // accepted.
  for (const char* bad : {"market://details?id=x", "file:///etc/passwd", "javascript:alert(1)", ""}) {
    menu().OpenLink(bad);
  }
  menu().OpenLink("http://example.org/page");
  // Three configured links plus the http page make four.
  EXPECT_EQ(DeviceServices::current()->openedLinks().size(), 4u) << "only the web page was opened";
  EXPECT_TRUE(sounds().empty()) << "OpenLink plays no click";
  menu().MainMenu(6);
  // On the exit panel code 1 quits, and code 2 goes back.
  menu().ExitPanel(1);
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(MainMenu, TheHighlightFollowsTheLevelAndALevelArrivesOnlyAfterTheLoadingDisplay) {
  openMenu();
  menu().MainMenu(1);
  menu().CharacterSelection(4);
  menu().LevelSelection(3);
  EXPECT_EQ(menu().currentlevel, 3);
  for (std::size_t i = 0; i < menu().selectImagies.size(); ++i) {
    // Levels count from 1 and the highlight images from 0, so level 3 lights image 2.
    EXPECT_EQ(shown(menu().selectImagies[i]), i == 2) << i;
  }
  std::vector<std::string> names;
  // The names are copied now because the menu's objects are gone once the level scene is active.
  for (const auto& c : menu().characters) names.push_back(c->name());

  menu().LevelSelection_SelectBtn(2);
  EXPECT_EQ(prefs().getInt("Level"), 2) << "its own number, not the highlighted one";
  EXPECT_TRUE(shown(menu().loadingPanel));
  EXPECT_FALSE(shown(menu().levelSelectionPanel));
  ASSERT_TRUE(menu().asyncOperation);
  // The scene loads in the background, but activation is held back until the loading display has
  // finished.
  EXPECT_FALSE(menu().asyncOperation->allowActivation);
  step(0.8);
  EXPECT_EQ(scenes().activeName(), "MainMenu") << "held while the loading display runs";
  // At 0.8 s the menu is still active and at 1.2 s the level is, so the display ends somewhere
  // between.
  step(0.4);
  EXPECT_EQ(scenes().activeName(), "Level");
  EXPECT_FALSE(MainMenuManager::Instance) << "the menu's controller ended with its scene";

  // The fighters on show are the level's templates, in the same order, named by them.
  ASSERT_TRUE(DataScript::Instance);
  const auto& players = DataScript::Instance->players;
  // The sizes must match before the names are compared by index. A chosen fighter is stored as an
  // index, so a different order would start the wrong one.
  ASSERT_EQ(players.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(players[i]->definition().name, names[i]) << i;
}

}  // namespace
}  // namespace wb::test
