// The screen: orientation from shape and rotation, layout notices delivered once at the start
// of the next frame to active components only, the pointer state, and the `screen` command.
#include <gtest/gtest.h>

#include "core/Commands.h"
#include "services/Screen.h"
#include "services/ServicesSetup.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// A component that notes the frame number of each layout notice lets the tests check both how
// often and when notices arrive. The fixture installs the services and keeps a pointer to the
// engine's Screen, which tests change directly or through the console command. Size and
// orientation depend on each other: a new size can turn the orientation, and a new orientation can
// swap the sides. Listeners hear of a change when the next frame runs, so a test must run a frame
// before it looks for a notice.
class LayoutEar : public Component {
  WB_TYPE(LayoutEar, Component)
 public:
  std::vector<std::int64_t> heardAt;  // frame numbers
  void onLayoutChanged() override { heardAt.push_back(clock().frameCount()); }
};

class ScreenTest : public SceneFixture {
 protected:
  ScreenTest() {
    installServices(engine());
    screen_ = engine().find<Screen>();
  }
  Screen& screen() { return *screen_; }
  std::string run(const commands::Args& args) { return (*commands::find("screen"))(args); }

 private:
  Screen* screen_ = nullptr;
};

TEST_F(ScreenTest, OrientationFollowsTheShapeAndRotationSwapsTheSides) {
  EXPECT_EQ(screen().orientation(), ScreenOrientation::LandscapeLeft);
  screen().setOrientation(ScreenOrientation::LandscapeRight);
  EXPECT_EQ(screen().width(), 1280);  // still wide
  screen().setOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(screen().width(), 720);
  EXPECT_EQ(screen().height(), 1280);
  screen().setSize(2000, 1000);
  // 2000 is more than 1000, so the size alone replaces the Portrait set above with LandscapeLeft.
  EXPECT_EQ(screen().orientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_TRUE(screen().landscape());
}

TEST_F(ScreenTest, LayoutNoticesReachActiveComponentsOnceNextFrame) {
  LayoutEar& shown = *world().create("banner").add<LayoutEar>();
  SceneObject& hiddenObject = world().create("hidden");
  LayoutEar& hidden = *hiddenObject.add<LayoutEar>();
  hiddenObject.setActive(false);
  LayoutEar& disabled = *world().create("disabled").add<LayoutEar>();
  disabled.setEnabled(false);
  frames(2);
  screen().setSize(720, 1280);
  // Two changes before the same frame, a new shape and then a turn that keeps that shape, must
  // merge into one notice.
  screen().setOrientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_TRUE(shown.heardAt.empty()) << "not from inside the window's call";
  frames(1);
  EXPECT_EQ(shown.heardAt, std::vector<std::int64_t>{engine().clock().frameCount()});
  EXPECT_TRUE(hidden.heardAt.empty());
  EXPECT_TRUE(disabled.heardAt.empty());
  screen().setSize(720, 1280);  // no change, no notice
  frames(3);
  EXPECT_EQ(shown.heardAt.size(), 1u);
}

TEST_F(ScreenTest, PointerLockAndVisibilityAreRemembered) {
  screen().setPointerLocked(true);
  screen().setPointerVisible(false);
  EXPECT_TRUE(screen().pointerLocked());
  EXPECT_FALSE(screen().pointerVisible());
}

TEST_F(ScreenTest, TheConsoleReadsResizesAndRotates) {
  EXPECT_EQ(run({}), "1280 720 LandscapeLeft");
  EXPECT_EQ(run({"1080", "1920"}), "ok");
  // 1080 by 1920 is taller than wide, hence Portrait. LandscapeRight then swaps the sides to 1920
  // by 1080.
  EXPECT_EQ(run({}), "1080 1920 Portrait");
  EXPECT_EQ(run({"LandscapeRight"}), "ok");
  EXPECT_EQ(run({}), "1920 1080 LandscapeRight");
  EXPECT_EQ(run({"Sideways"}), "error: orientations are Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight");
  EXPECT_EQ(run({"0", "10"}), "error: screen needs a width and a height in pixels");
}

}  // namespace
}  // namespace wb::test
