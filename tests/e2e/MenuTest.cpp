// The main menu seen from outside: a window opens on it and real clicks move through it; every
// handler and its codes driven through the console; from a
// fresh install the bot wins level 1 through the menu, the menu then shows the pay and the opened
// level, the pay buys the next fighter and level 2 starts with that fighter; and a bot game of
// several levels goes back through the menu each time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "RealDisplay.h"
#include "Run.h"

namespace wb::e2e {
namespace {

// The folder comes from the caller, unlike a helper that makes its own, so a script can start from
// what an earlier run or a bot game left in the prefs.
std::vector<std::string> console(const std::string& dataDir, const std::string& script) {
  RunResult r = runGame({"--headless", "--data-dir", dataDir, "--exec", "-"}, script);
  EXPECT_EQ(r.exitCode, 0);
  return r.lines;
}

// The screen buttons the bot pressed, in order, from its recording.
std::vector<std::string> clicks(const std::string& recording) {
  std::ifstream in(recording);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(" click \"");
    // The searched text is 8 characters long, so the name starts at at + 8, and the 9 also takes
    // off the closing quote, which must be the last character of the line. In a line such as
    // action 12 click "A/B", at is 9 and the size 21, which leaves 21 - 9 - 9 = 3 characters.
    if (line.rfind("action ", 0) == 0 && at != std::string::npos) out.push_back(line.substr(at + 8, line.size() - at - 9));
  }
  return out;
}

// Put in front of a method name and its code, as in MainMenu 8. These three strings must stay
// above menuSession, which is built from them at start-up: globals in one source file are
// initialised in the order they are written.
const std::string handler = "call @MainMenuManager MainMenuManager ";
const std::string fighters = "UI/CharacterSelectionPanel/";
// The lock keys count from 0 and name the level that was finished, so level0 opens the button
// Level2. In the session level1 is 2 and level2 is -1, which keeps Level3 and Level4 shut, while
// level3 is 1 and opens Level5 even though the level before it is locked.
const std::string levels = "UI/LevelSelectionPanel/Levels/";

// Commands and the answers the menu must give, in order, from a fresh install.
const std::vector<std::pair<std::string, std::string>> menuSession = {
    // A code outside its handler's table only clicks.
    {"sounds", "menuMusic"},
    {handler + "MainMenu 8", "ok"},
    {handler + "CharacterSelection 6", "ok"},
    {handler + "SettingsPanel 4", "ok"},
    {handler + "ExitPanel 3", "ok"},
    {"sounds", "click | click | click | click"},
    {"active UI/MainMenuPanel", "true"},
    {"active MainMenuFighter", "true"},
    {"prefs.has sound", "false"},
    // The links and the share sheet.
    {"log", ""},
    {handler + "MainMenu 2", "ok"},
    {handler + "MainMenu 3", "ok"},
    {handler + "MainMenu 5", "ok"},
    {handler + "MainMenu 7", "ok"},
    {handler + "OpenLink file:///etc/passwd", "ok"},
    {"log", "open link: https://wavebreaker.example/store | open link: https://wavebreaker.example/more-games | "
            "open link: https://wavebreaker.example/privacy | share: Wavebreaker | https://wavebreaker.example/store | "
            "menu: not opening \"file:///etc/passwd\": only http and https links are opened"},
    // Settings: the switches store, set the music's volume and swap the icons; saved values
    // are applied at the next menu's first frame.
    {handler + "MainMenu 4", "ok"},
    {"active UI/SettingsPanel", "true"},
    {"active UI/MainMenuPanel", "false"},
    {"click UI/SettingsPanel/SoundBtn", "ok"},
    {"prefs.get sound int", "1"},
    {"active UI/SettingsPanel/SoundBtn/SoundOff", "true"},
    {"active UI/SettingsPanel/SoundBtn/SoundOn", "false"},
    {"click UI/SettingsPanel/MusicBtn", "ok"},
    {"prefs.get music int", "1"},
    {"get SoundManager/BackgroundMusic AudioSource volume", "0"},
    {"active UI/SettingsPanel/MusicBtn/MusicOff", "true"},
    {handler + "SettingsPanel 3", "ok"},
    {"active UI/MainMenuPanel", "true"},
    {handler + "MainMenu 6", "ok"},
    {"active UI/ExitPanel", "true"},
    {handler + "ExitPanel 2", "ok"},
    {"active UI/MainMenuPanel", "true"},
    {"load MainMenu", "ok"},
    {"active UI/SettingsPanel/SoundBtn/SoundOff", "true"},
    {"active UI/SettingsPanel/MusicBtn/MusicOff", "true"},
    {"get SoundManager/BackgroundMusic AudioSource volume", "0"},
    // The shop: the first fighter is owned with no key; one short shows the message and stores
    // nothing, a second press restarts it, exact cash buys and leaves 0.
    {"click UI/MainMenuPanel/PlayBtn", "ok"},
    {"active UI/CharacterSelectionPanel", "true"},
    {"active MainMenuFighter", "false"},
    {"active Characters/Fighter", "true"},
    {"text " + fighters + "Stats/NameTxt", "MARLO"},
    {"get " + fighters + "SelectBtn Button interactable", "true"},
    {"active " + fighters + "LockImg", "false"},
    {"prefs.set Cash int 199", "ok"},
    {"click " + fighters + "NextBtn", "ok"},
    {"get @MainMenuManager MainMenuManager currentCharacter", "1"},
    {"active Characters/Fighter", "false"},
    {"active Characters/scifiFighter", "true"},
    {"text " + fighters + "PriceBg/PriceTxt", "200"},
    {"get " + fighters + "SelectBtn Button interactable", "false"},
    {"active " + fighters + "LockImg", "true"},
    {"click " + fighters + "BuyBtn", "ok"},
    {"active " + fighters + "MessageTxt", "true"},
    {"prefs.get Cash int", "199"},
    {"prefs.has scifiFighter", "false"},
    {"step 1.5", "ok"},
    {"click " + fighters + "BuyBtn", "ok"},
    {"step 1.5", "ok"},
    {"active " + fighters + "MessageTxt", "true"},
    {"step 0.6", "ok"},
    {"active " + fighters + "MessageTxt", "false"},
    {"prefs.set Cash int 200", "ok"},
    {"click " + fighters + "BuyBtn", "ok"},
    {"prefs.get Cash int", "0"},
    {"prefs.get scifiFighter int", "1"},
    {"text " + fighters + "Cash/CoinTxt", "0"},
    {"get " + fighters + "SelectBtn Button interactable", "true"},
    {"active " + fighters + "LockImg", "false"},
    // Browsing: the arrow that reaches an end disables itself and the index stays in range.
    {"get " + fighters + "PreviousBtn Button interactable", "true"},
    {"click " + fighters + "NextBtn", "ok"},
    {"click " + fighters + "NextBtn", "ok"},
    {"click " + fighters + "NextBtn", "ok"},
    {"click " + fighters + "NextBtn", "ok"},
    {"click " + fighters + "NextBtn", "ok"},
    {"get " + fighters + "NextBtn Button interactable", "true"},
    {"click " + fighters + "NextBtn", "ok"},
    {"get " + fighters + "NextBtn Button interactable", "false"},
    {"click " + fighters + "NextBtn", "error: the button " + fighters + "NextBtn is not interactable"},
    {handler + "CharacterSelection 3", "ok"},
    {"get @MainMenuManager MainMenuManager currentCharacter", "7"},
    {"active Characters/scifiSwordFighter", "true"},
    {"set @MainMenuManager MainMenuManager currentCharacter 1", "ok"},
    {"click " + fighters + "PreviousBtn", "ok"},
    {"get @MainMenuManager MainMenuManager currentCharacter", "0"},
    {"get " + fighters + "PreviousBtn Button interactable", "false"},
    {handler + "CharacterSelection 2", "ok"},
    {"get @MainMenuManager MainMenuManager currentCharacter", "0"},
    {"active Characters/Fighter", "true"},
    {"click " + fighters + "SelectBtn", "ok"},
    {"prefs.get selectedCharacter int", "0"},
    {"active UI/LevelSelectionPanel", "true"},
    {"active Characters/Fighter", "false"},
    // A level button opens only for exactly 1 under its key.
    {"prefs.set level0 int 1", "ok"},
    {"prefs.set level1 int 2", "ok"},
    {"prefs.set level2 int -1", "ok"},
    {"prefs.set level3 int 1", "ok"},
    {"load MainMenu", "ok"},
    {"get " + levels + "Level2 Button interactable", "true"},
    {"active " + levels + "Level2/Lock", "false"},
    {"get " + levels + "Level3 Button interactable", "false"},
    {"active " + levels + "Level3/Lock", "true"},
    {"get " + levels + "Level4 Button interactable", "false"},
    {"get " + levels + "Level5 Button interactable", "true"},
    // "panel": "Character" opens the fighters once and is cleared; any other text stays.
    {"prefs.set panel string Character", "ok"},
    {"load MainMenu", "ok"},
    {"active UI/CharacterSelectionPanel", "true"},
    {"active UI/MainMenuPanel", "false"},
    {"active MainMenuFighter", "false"},
    {"active Characters/Fighter", "true"},
    {"prefs.get panel string", ""},
    {"load MainMenu", "ok"},
    {"active UI/MainMenuPanel", "true"},
    {"prefs.set panel string Level", "ok"},
    {"load MainMenu", "ok"},
    {"active UI/MainMenuPanel", "true"},
    {"active MainMenuFighter", "true"},
    {"prefs.get panel string", "Level"},
};

// The whole table runs in one process, and its entries lean on the ones before them: asking for
// sounds gives those since the last time it was asked, panels stay as the last command left them,
// and prefs survive each load of the menu. A new entry therefore has to fit the state at its
// place. In the settings part a stored 1 means switched off, which is why the off icons show and
// the music's volume is 0.
TEST(Menu, EveryHandlerAndCodeAnswersThroughTheConsoleAsAPlayerSeesIt) {
  TempFolder data;
  std::string script;
  for (const auto& [command, answer] : menuSession) script += command + "\n";
  const auto a = console(data.path(), script);
  // Answers are matched to commands by position, so the table may hold no command without an
  // answer. This check stops the test before a shifted list is compared entry by entry.
  ASSERT_EQ(a.size(), menuSession.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], menuSession[i].second) << menuSession[i].first;
}

// The menu camera glides between its spots and takes back its start rotation in the very frame
// the main-menu fighter is shown again, while its position still glides.
TEST(Menu, TheCameraSnapsBackToItsStartRotationInTheFrameTheMenuFighterReappears) {
  TempFolder data;
  // One script reads the camera at four moments: at the start, after three seconds at the
  // fighters, right after the click on Back, and one frame later, with a last look at the position
  // after four more seconds. The two camera spots are read from the scene, so moving them in the
  // content does not break the test.
  const auto a = console(data.path(),
                         "get \"Main Camera\" transform rotation\n"
                         "click UI/MainMenuPanel/PlayBtn\n"
                         "step 3\n"
                         "get \"Main Camera\" transform rotation\n"
                         "get \"Main Camera\" transform position\n"
                         "get SelectionCameraPosition transform position\n"
                         "click UI/CharacterSelectionPanel/BackBtn\n"
                         "get \"Main Camera\" transform rotation\n"
                         "frames 1\n"
                         "get \"Main Camera\" transform rotation\n"
                         "get \"Main Camera\" transform position\n"
                         "get MainMenuCameraPosition transform position\n"
                         "step 4\n"
                         "get \"Main Camera\" transform position\n");
  ASSERT_EQ(a.size(), 14u);
  auto vec = [](const std::string& s) {
    std::vector<float> v;
    for (const char* p = s.c_str(); *p;) {
      char* end = nullptr;
      v.push_back(std::strtof(p, &end));
      p = *end == ',' ? end + 1 : end;
    }
    return v;
  };
  // Straight-line distance between two printed positions. Both texts must hold three numbers.
  auto far = [&](const std::string& x, const std::string& y) {
    const auto p = vec(x), q = vec(y);
    float d = 0;
    for (std::size_t i = 0; i < 3; ++i) d += (p[i] - q[i]) * (p[i] - q[i]);
    return std::sqrt(d);
  };
  const std::string start = a[0];
  EXPECT_NE(a[3], start) << "turned toward the fighter on show";
  EXPECT_LT(far(a[4], a[5]), 0.01f) << "at the selection spot";
  // The click is handled between frames, so the camera still has its old rotation here. It takes
  // the frames 1 command for the camera to react, which is why the next rotation check can tie the
  // snap to exactly one frame.
  EXPECT_EQ(a[7], a[3]) << "nothing moves before the frame";
  EXPECT_EQ(a[9], start) << "the start rotation, at once";
  EXPECT_GT(far(a[10], a[11]), 0.5f) << "the position glides";
  // One frame has already brought the camera a little nearer to the menu spot than it was at the
  // selection spot. Together with the check above, this shows a glide under way and rules out both
  // a jump to the end and a camera that stands still.
  EXPECT_LT(far(a[10], a[11]), far(a[4], a[11]));
  EXPECT_LT(far(a[13], a[11]), 0.01f);
}

// The game started with a display, as the play command starts it, and played with the mouse.
TEST(Menu, AWindowOpensOnTheMainMenuAndRealClicksLeadThroughTheFightersToALevel) {
  // On a machine without these two programs the test counts as skipped, not failed. GTEST_SKIP
  // returns from the test at once, so nothing below runs.
  if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
  VirtualDisplay display{1280, 800};
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  TempFolder data;
  // The display and the data folder are declared before the game, so they are destroyed after it
  // and the session never outlives the screen and the files it uses.
  WindowedSession game(display, {"--data-dir", data.path()});
  ASSERT_TRUE(game.ok());
  EXPECT_EQ(game.ask("scene"), "MainMenu 0");
  EXPECT_EQ(game.ask("active UI/MainMenuPanel"), "true");
  bool ok = false;
  const std::string found = xdotool(display, {"search", "--name", "Wavebreaker"}, &ok);
  ASSERT_TRUE(ok && !found.empty());
  // The search prints one window id per line and can find more than one, so the first is taken.
  // With no line break in the text, find gives npos and the whole text is used.
  const std::string window = found.substr(0, found.find('\n'));
  // Where the buttons sit in the default 1280 x 720 window.
  auto clickAt = [&](const char* x, const char* y) {
    // With --window the coordinates count from the window's own corner, so it does not matter
    // where on the 1280 by 800 display the window opened. Button 1 is the left one.
    xdotool(display, {"mousemove", "--window", window, x, y, "click", "1"}, &ok);
    EXPECT_TRUE(ok) << "click at " << x << ", " << y;
    // The click reaches the game as a window event, so a few frames are run before the caller asks
    // what changed.
    EXPECT_EQ(game.ask("frames 3"), "ok");
  };
  // These points are read off the layout and are not looked up, so moving a button or changing the
  // default window size means changing the numbers here too.
  clickAt("1080", "137");  // PLAY
  EXPECT_EQ(game.ask("active UI/CharacterSelectionPanel"), "true");
  clickAt("840", "360");  // next fighter
  EXPECT_EQ(game.ask("get @MainMenuManager MainMenuManager currentCharacter"), "1");
  clickAt("440", "360");  // previous fighter
  EXPECT_EQ(game.ask("get @MainMenuManager MainMenuManager currentCharacter"), "0");
  clickAt("770", "630");  // SELECT
  EXPECT_EQ(game.ask("active UI/LevelSelectionPanel"), "true");
  // Level 1 can be chosen on a fresh install, with no key stored for it.
  clickAt("280", "290");  // level 1
  EXPECT_EQ(game.ask("active UI/LoadingPanel"), "true");
  EXPECT_EQ(game.ask("step 1.5"), "ok");
  // Just the start of the answer is compared, so the test does not depend on the index at which
  // the level scene sits.
  EXPECT_EQ(game.ask("scene").rfind("Level ", 0), 0u);
  EXPECT_EQ(game.ask("prefs.get Level int"), "1");
}

TEST(Menu, AfterTheFirstLevelWonThroughTheMenuItsPayBuysTheNextFighterWhoStartsLevelTwo) {
  TempFolder data;
  // The bot plays and wins a real level here, and its prefs stay in the folder for the console run
  // below. Were the level lost, there would be no pay and no opened level, so its result line is
  // checked before going on.
  RunResult bot = runGame({"--headless", "--bot", "--levels", "1", "--data-dir", data.path()}, "");
  ASSERT_EQ(bot.exitCode, 0);
  ASSERT_EQ(bot.lines.size(), 1u);
  ASSERT_EQ(bot.lines[0].rfind("level 1: complete", 0), 0u) << bot.lines[0];

  // This script makes one pass from menu to level, and its 22 answers are checked by index. The
  // texts of the three cash displays are read before a button is clicked, so each panel must have
  // its amount filled in when the menu starts, even while it is not the one on show.
  const auto a = console(data.path(),
                         "scene\n"
                         "text UI/MainMenuPanel/Cash/CoinTxt\n"
                         "text UI/CharacterSelectionPanel/Cash/CoinTxt\n"
                         "text UI/LevelSelectionPanel/Cash/CoinTxt\n"
                         "get UI/LevelSelectionPanel/Levels/Level2 Button interactable\n"
                         "active UI/LevelSelectionPanel/Levels/Level2/Lock\n"
                         "get UI/LevelSelectionPanel/Levels/Level3 Button interactable\n"
                         "click UI/MainMenuPanel/PlayBtn\n"
                         "click UI/CharacterSelectionPanel/NextBtn\n"
                         "text UI/CharacterSelectionPanel/PriceBg/PriceTxt\n"
                         "click UI/CharacterSelectionPanel/BuyBtn\n"
                         "prefs.get Cash int\n"
                         "text UI/CharacterSelectionPanel/Cash/CoinTxt\n"
                         "click UI/CharacterSelectionPanel/SelectBtn\n"
                         "prefs.get selectedCharacter int\n"
                         "click UI/LevelSelectionPanel/Levels/Level2\n"
                         "step 0.5\n"
                         "scene\n"
                         "step 1\n"
                         "scene\n"
                         "prefs.get Level int\n"
                         "get @GameManager GameManager player\n");
  ASSERT_EQ(a.size(), 22u);
  EXPECT_EQ(a[0], "MainMenu 0");
  EXPECT_EQ(a[1], "200");
  EXPECT_EQ(a[2], "200");
  EXPECT_EQ(a[3], "200");
  EXPECT_EQ(a[4], "true") << "level 2 is open";
  EXPECT_EQ(a[5], "false") << "its lock is gone";
  EXPECT_EQ(a[6], "false") << "level 3 is still locked";
  // The price is read from the screen rather than written here, so a new price in the content
  // keeps the test valid as long as level 1's pay of 200 covers it. At a price of 200 the cash
  // left is 0.
  const int price = std::stoi(a[9]);
  EXPECT_LE(price, 200);
  EXPECT_EQ(a[11], std::to_string(200 - price));
  EXPECT_EQ(a[12], a[11]);
  EXPECT_EQ(a[14], "1");
  // The click on level 2 does not change the scene at once: after 0.5 seconds the menu is still
  // loaded, and after 1.5 seconds in all the level is. Both steps must stay on their side of that
  // delay.
  EXPECT_EQ(a[17], "MainMenu 0") << "held behind the loading display";
  EXPECT_EQ(a[19].rfind("Level ", 0), 0u);
  EXPECT_EQ(a[20], "2");
  EXPECT_EQ(a[21], "scifiFighter") << "the second fighter's template";
}

TEST(Menu, ABotGameOfTwoLevelsGoesMenuLevelMenuLevel) {
  TempFolder data;
  const std::string recording = data.path() + "/game.rec";
  // Both levels are played in one run, so the second visit to the menu happens in the same process
  // and not after a restart. The recording goes into the data folder and is removed along with it.
  RunResult bot = runGame({"--headless", "--bot", "--levels", "1-2", "--data-dir", data.path(), "--record", recording}, "");
  ASSERT_EQ(bot.exitCode, 0);
  ASSERT_EQ(bot.lines.size(), 2u);
  std::vector<std::string> menu;
  for (const std::string& c : clicks(recording)) {
    // Keeps the presses on the menu and end-of-level panels and drops the rest, such as those made
    // during the fight. The failed panel is on the list so that a lost level would show up as an
    // extra entry and break the comparison.
    if (c.rfind("UI/MainMenuPanel/", 0) == 0 || c.rfind("UI/CharacterSelectionPanel/", 0) == 0 ||
        c.rfind("UI/LevelSelectionPanel/", 0) == 0 || c.rfind("UI/LevelCompletePanel/", 0) == 0 ||
        c.rfind("UI/LevelFailedPanel/", 0) == 0) {
      menu.push_back(c);
    }
  }
  // Home is pressed once, between the two levels. After the last level the list ends with no press
  // on its end screen, so the bot does not go back to the menu when no level is left to play.
  const std::vector<std::string> expected = {
      "UI/MainMenuPanel/PlayBtn", "UI/CharacterSelectionPanel/SelectBtn", "UI/LevelSelectionPanel/Levels/Level1",
      "UI/LevelCompletePanel/HomeBtn",
      "UI/MainMenuPanel/PlayBtn", "UI/CharacterSelectionPanel/SelectBtn", "UI/LevelSelectionPanel/Levels/Level2"};
  EXPECT_EQ(menu, expected);
}

}  // namespace
}  // namespace wb::e2e
