// The main menu seen from outside: from a fresh install the bot wins level 1 through the menu,
// the menu then shows the pay and the opened level, the pay buys the next fighter and level 2
// starts with that fighter; and a bot game of several levels goes back through the menu each time.
#include <gtest/gtest.h>

#include <fstream>

#include "Run.h"

namespace wb::e2e {
namespace {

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
    if (line.rfind("action ", 0) == 0 && at != std::string::npos) out.push_back(line.substr(at + 8, line.size() - at - 9));
  }
  return out;
}

TEST(Menu, AfterTheFirstLevelWonThroughTheMenuItsPayBuysTheNextFighterWhoStartsLevelTwo) {
  TempFolder data;
  RunResult bot = runGame({"--headless", "--bot", "--levels", "1", "--data-dir", data.path()}, "");
  ASSERT_EQ(bot.exitCode, 0);
  ASSERT_EQ(bot.lines.size(), 1u);
  ASSERT_EQ(bot.lines[0].rfind("level 1: complete", 0), 0u) << bot.lines[0];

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
  const int price = std::stoi(a[9]);
  EXPECT_LE(price, 200);
  EXPECT_EQ(a[11], std::to_string(200 - price));
  EXPECT_EQ(a[12], a[11]);
  EXPECT_EQ(a[14], "1");
  EXPECT_EQ(a[17], "MainMenu 0") << "held behind the loading display";
  EXPECT_EQ(a[19].rfind("Level ", 0), 0u);
  EXPECT_EQ(a[20], "2");
  EXPECT_EQ(a[21], "scifiFighter") << "the second fighter's template";
}

TEST(Menu, ABotGameOfTwoLevelsGoesMenuLevelMenuLevel) {
  TempFolder data;
  const std::string recording = data.path() + "/game.rec";
  RunResult bot = runGame({"--headless", "--bot", "--levels", "1-2", "--data-dir", data.path(), "--record", recording}, "");
  ASSERT_EQ(bot.exitCode, 0);
  ASSERT_EQ(bot.lines.size(), 2u);
  std::vector<std::string> menu;
  for (const std::string& c : clicks(recording)) {
    if (c.rfind("UI/MainMenuPanel/", 0) == 0 || c.rfind("UI/CharacterSelectionPanel/", 0) == 0 ||
        c.rfind("UI/LevelSelectionPanel/", 0) == 0 || c.rfind("UI/LevelCompletePanel/", 0) == 0 ||
        c.rfind("UI/LevelFailedPanel/", 0) == 0) {
      menu.push_back(c);
    }
  }
  const std::vector<std::string> expected = {
      "UI/MainMenuPanel/PlayBtn", "UI/CharacterSelectionPanel/SelectBtn", "UI/LevelSelectionPanel/Levels/Level1",
      "UI/LevelCompletePanel/HomeBtn",
      "UI/MainMenuPanel/PlayBtn", "UI/CharacterSelectionPanel/SelectBtn", "UI/LevelSelectionPanel/Levels/Level2"};
  EXPECT_EQ(menu, expected);
}

}  // namespace
}  // namespace wb::e2e
