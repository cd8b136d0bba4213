// The game in a real X window (a private Xvfb) played with real input events from xdotool: the
// mouse is captured while the fight runs and looks only then, the left button punches, the right
// button blocks while held, Escape frees the mouse and opens the pause screen with the controls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "RealDisplay.h"
#include "Run.h"

namespace wb::e2e {
namespace {

class RealWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  }
  std::string x(const std::vector<std::string>& args) {
    bool ok = false;
    std::string out = xdotool(display, args, &ok);
    EXPECT_TRUE(ok) << "xdotool " << args.front();
    return out;
  }
  float number(const std::string& answer) { return std::strtof(answer.c_str(), nullptr); }

  VirtualDisplay display{1280, 800};
  TempFolder data;
};

TEST_F(RealWindow, TheMouseLooksOnlyWhileCapturedClicksPunchAndBlockAndEscapePauses) {
  WindowedSession game(display, {"--data-dir", data.path()});
  ASSERT_TRUE(game.ok());
  const std::string yaw = "get @ThirdPersonCamera ThirdPersonCamera mouseX";
  ASSERT_EQ(game.ask("prefs.set Level int 1"), "ok");
  ASSERT_EQ(game.ask("load Level"), "ok");
  EXPECT_EQ(game.ask("pointer"), "free") << "the mission screen has a button to reach";
  const std::string window = x({"search", "--name", "Wavebreaker"});
  ASSERT_FALSE(window.empty());
  x({"mousemove", "--window", window.substr(0, window.find('\n')), "640", "400"});
  EXPECT_EQ(game.ask("device"), "KeyboardMouse");
  EXPECT_EQ(game.ask("frames 2"), "ok");

  // A free pointer moving over the mission screen turns nothing (with the lock-on's own turning
  // held off for the comparison).
  ASSERT_EQ(game.ask("set @ThirdPersonCamera LockOn enabled false"), "ok");
  EXPECT_EQ(game.ask("frames 2"), "ok");
  const float still = number(game.ask(yaw));
  x({"mousemove_relative", "--", "120", "0"});
  EXPECT_EQ(game.ask("frames 2"), "ok");
  EXPECT_FLOAT_EQ(number(game.ask(yaw)), still);

  ASSERT_EQ(game.ask("set @ThirdPersonCamera LockOn enabled true"), "ok");
  ASSERT_EQ(game.ask("click UI/IntroductionPanel/StartBtn"), "ok");
  ASSERT_EQ(game.ask("step 4"), "ok");  // the start pose ends and the fight's HUD shows
  ASSERT_EQ(game.ask("active UI/GamePlayPanel"), "true");
  EXPECT_EQ(game.ask("pointer"), "captured");
  EXPECT_EQ(game.ask("active UI/GamePlayPanel/Controls"), "false") << "no touch buttons over a desktop fight";

  // Captured, the mouse looks.
  const float before = number(game.ask(yaw));
  x({"mousemove_relative", "--", "150", "0"});
  EXPECT_EQ(game.ask("frames 2"), "ok");
  EXPECT_GT(number(game.ask(yaw)) - before, 10.f);

  // The left button punches, wherever the hidden pointer was left.
  EXPECT_EQ(game.ask("param @MeleeCombatInput AttackID"), "0");
  x({"click", "1"});
  EXPECT_EQ(game.ask("frames 3"), "ok");
  EXPECT_EQ(game.ask("param @MeleeCombatInput AttackID"), "1");

  // The right button blocks while it is held.
  x({"mousedown", "3"});
  EXPECT_EQ(game.ask("frames 3"), "ok");
  EXPECT_EQ(game.ask("get @MeleeCombatInput MeleeCombatInput isBlocking"), "true");
  x({"mouseup", "3"});
  EXPECT_EQ(game.ask("frames 3"), "ok");
  EXPECT_EQ(game.ask("get @MeleeCombatInput MeleeCombatInput isBlocking"), "false");

  // Escape opens the pause screen and frees the pointer; moving it then turns nothing.
  ASSERT_EQ(game.ask("set @ThirdPersonCamera LockOn enabled false"), "ok");
  x({"key", "Escape"});
  EXPECT_EQ(game.ask("frames 2"), "ok");
  EXPECT_EQ(game.ask("active UI/PausePanel"), "true");
  EXPECT_EQ(game.ask("pointer"), "free");
  // The pause screen lists the controls of the keyboard and mouse in use.
  const std::string controls = game.ask("text UI/PausePanel/Controls");
  EXPECT_NE(controls.find("Punch: Left mouse button"), std::string::npos) << controls;
  EXPECT_NE(controls.find("Block (hold): T or Right mouse button"), std::string::npos) << controls;
  const float paused = number(game.ask(yaw));
  x({"mousemove_relative", "--", "150", "0"});
  EXPECT_EQ(game.ask("frames 2"), "ok");
  EXPECT_FLOAT_EQ(number(game.ask(yaw)), paused);

  // Escape again resumes, and the fight holds the pointer again.
  x({"key", "Escape"});
  EXPECT_EQ(game.ask("frames 2"), "ok");
  EXPECT_EQ(game.ask("active UI/PausePanel"), "false");
  EXPECT_EQ(game.ask("pointer"), "captured");
}

}  // namespace
}  // namespace wb::e2e

namespace wb::e2e {
namespace {

// Processor seconds the process has used so far, all its threads (the software rasteriser's too).
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  double user = 0, system = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) user = std::stod(field);
    if (i == 15) system = std::stod(field);
  }
  return (user + system) / double(sysconf(_SC_CLK_TCK));
}

// The window's own loop (the console's `play`), paced as a person sees it. A small window makes
// frames cheap, so a loop that did not sleep would run far past the caps.
TEST(RealWindowPacing, IdleScreensSleepToTheirRateTheFightToTheDisplaysAndAClickStillLands) {
  if (!haveProgram("Xvfb") || !haveProgram("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
  VirtualDisplay display(800, 500);
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  TempFolder data;
  WindowedSession game(display, {"--data-dir", data.path(), "--window", "640x360"});
  ASSERT_TRUE(game.ok());
  ASSERT_EQ(game.ask("frames 3"), "ok");

  auto played = [&](const char* screen, double seconds) {
    const double cpu = cpuSeconds(game.pid());
    const long frames = std::strtol(game.ask("play " + std::to_string(seconds)).c_str(), nullptr, 10);
    std::printf("%s: %.1f frames a second, %.0f %% of a core\n", screen, double(frames) / seconds,
                100 * (cpuSeconds(game.pid()) - cpu) / seconds);
    return frames;
  };
  EXPECT_LE(played("main menu", 3), 3 * 30 + 3);

  // A click during the idle loop's wait is taken: the fighters' screen opens.
  const std::string window = xdotool(display, {"search", "--name", "Wavebreaker"});
  ASSERT_FALSE(window.empty());
  const std::string area = game.ask("area UI/MainMenuPanel/PlayBtn");  // UI pixels
  const std::string screen = game.ask("screen");                      // UI pixels across the window
  float x = 0, y = 0, w = 0, h = 0, uiWidth = 0;
  ASSERT_EQ(std::sscanf(area.c_str(), "%f,%f,%f,%f", &x, &y, &w, &h), 4) << area;
  ASSERT_EQ(std::sscanf(screen.c_str(), "%f", &uiWidth), 1) << screen;
  const float toWindow = 640.f / uiWidth;
  xdotool(display, {"mousemove", "--window", window.substr(0, window.find('\n')), std::to_string(int((x + w / 2) * toWindow)),
                    std::to_string(int((y + h / 2) * toWindow))});
  std::thread person([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    xdotool(display, {"click", "1"});
  });
  played("main menu, clicked", 1.5);
  person.join();
  EXPECT_EQ(game.ask("active UI/CharacterSelectionPanel"), "true");

  ASSERT_EQ(game.ask("prefs.set Level int 1"), "ok");
  ASSERT_EQ(game.ask("load Level"), "ok");
  EXPECT_LE(played("mission", 2), 2 * 30 + 3);
  ASSERT_EQ(game.ask("click UI/IntroductionPanel/StartBtn"), "ok");
  ASSERT_EQ(game.ask("step 4"), "ok");
  // Xvfb's swaps wait for nothing; the loop still keeps to the display's 60 a second.
  EXPECT_LE(played("fight", 2), 2 * 60 + 3);
  ASSERT_EQ(game.ask("click UI/GamePlayPanel/PauseBtn"), "ok");
  EXPECT_LE(played("pause", 2), 2 * 30 + 3);
  ASSERT_EQ(game.ask("click UI/PausePanel/ResumeBtn"), "ok");
  ASSERT_EQ(game.ask("call @GameManager GameManager LevelFailed"), "ok");
  ASSERT_EQ(game.ask("step 3"), "ok");
  ASSERT_EQ(game.ask("active UI/LevelFailedPanel"), "true");
  EXPECT_LE(played("level failed", 2), 2 * 30 + 3);
}

}  // namespace
}  // namespace wb::e2e
