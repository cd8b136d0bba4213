// The windowed game's own loop: real frame time, the screenshot asked for on the command line,
// and closing the window ending the run cleanly.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "RenderFixture.h"
#include "WindowedGame.h"
#include "core/Engine.h"
#include "input/InputSetup.h"
#include "render/RenderSetup.h"
#include "services/ServicesSetup.h"
#include "ui/UiSetup.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Stands for a person: closes the window once half a second of real time has gone by.
class Closer : public Component {
  WB_TYPE(Closer, Component)
 public:
  int frames = 0;
  double lastStep = -1;

 protected:
  void onFrame() override {
    ++frames;
    lastStep = clock().unscaledDeltaTime();
    if (clock().unscaledTime() >= 0.5 && !closed_) {
      SDL_Event e{};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
      closed_ = true;
    }
  }

 private:
  bool closed_ = false;
};

TEST(WindowedGame, PlaysInRealTimeWritesTheAskedForScreenshotAndEndsWhenTheWindowCloses) {
  useOffscreenVideo();
  Engine engine;
  installInput(engine);
  installServices(engine);
  installUi(engine);
  installRender(engine);
  Closer* closer = engine.world().create("Person").add<Closer>();
  const auto dir = std::filesystem::temp_directory_path() / "wb-render-play";
  const std::string file = (dir / "at.png").string();

  app::WindowOptions options;
  options.hidden = true;
  options.width = 320;
  options.height = 180;
  options.screenshotAt = 0.2;
  options.screenshotFile = file;
  EXPECT_TRUE(app::windowAvailable()) << "SDL_VIDEODRIVER=offscreen asks for pictures without a display";
  EXPECT_EQ(app::runWindowed(engine, options), 0);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_GE(engine.clock().unscaledTime(), 0.5) << "frames advance by the real time they took";
  EXPECT_GT(closer->lastStep, 0.0);
  EXPECT_GT(closer->frames, 2);
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace wb::test
