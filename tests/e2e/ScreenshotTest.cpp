// The windowed game seen from outside: with offscreen rendering, a console run that starts level 1
// and fights for three seconds takes a screenshot that shows a real picture and the HUD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "Run.h"
#include "render/Screenshot.h"

namespace wb::e2e {
namespace {

TEST(Screenshot, AFightInTheWindowIsAPictureWithItsHud) {
  TempFolder data;
  const std::string png = data.path() + "/fight.png";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  RunResult r = runGame({"--data-dir", data.path(), "--exec", "-"},
                        "prefs.set Level int 1\nload Level\nclick UI/IntroductionPanel/StartBtn\nstep 3\nscreenshot " +
                            png + "\n");
  unsetenv("SDL_VIDEODRIVER");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "ok");
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(readPng(png, w, h, rgba));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 7) {
    colours.insert(std::uint32_t(rgba[i]) << 16 | std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
  }
  EXPECT_GT(colours.size(), 200u) << "not a blank picture";
  // The player's health bar, top left: mostly red.
  int red = 0, total = 0;
  for (int y = 50; y < 66; ++y) {
    for (int x = 30; x < 250; ++x) {
      const std::uint8_t* p = &rgba[std::size_t(y * w + x) * 4];
      red += p[0] > 150 && p[1] < 90 && p[2] < 90;
      ++total;
    }
  }
  EXPECT_GT(red, total * 3 / 4) << "the HUD's health bar";
}

}  // namespace
}  // namespace wb::e2e
