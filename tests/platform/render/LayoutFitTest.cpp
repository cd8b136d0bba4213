// The game's screens laid out for a phone held upright (480 x 800), a laptop (1280 x 720) and a
// large monitor (2560 x 1440), and for phones whose notch, rounded corners and home bar take
// the screen's edges: no text, button or on-screen control overlaps another, all lie inside the
// screen's safe area, and every text fits its box in the font the renderer draws it with.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "GameComponents.h"
#include "Platform.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "input/Input.h"
#include "input/TouchControls.h"
#include "prefs/Prefs.h"
#include "render/Font.h"
#include "scenes/SceneDirector.h"
#include "services/Screen.h"
#include "session/GameManager.h"
#include "ui/Button.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

struct WindowSize {
  int width, height;
  ScreenInsets insets{};  // in UI pixels
  const char* name = "";
};

class LayoutFit : public testing::TestWithParam<WindowSize> {
 protected:
  static void SetUpTestSuite() {
    log::setEcho(false);
    registerPlatformTypes();
    game::registerGameTypes();
  }
  void SetUp() override {
    PlatformOptions platform;
    platform.inMemoryPrefs = true;
    installPlatform(engine, platform);
    const ui::Canvas canvas = ui::canvasFor(GetParam().width, GetParam().height);
    Screen::current()->setSize(int(std::lround(canvas.width)), int(std::lround(canvas.height)));
    Screen::current()->setSafeInsets(GetParam().insets);
    font = Font::standard();
    ASSERT_TRUE(font);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
  }
  void startLevel(int character) {
    prefs().setInt("Level", 1);
    prefs().setInt("selectedCharacter", character);
    ASSERT_TRUE(scenes().load("Level"));
    for (int i = 0; i < 600 && scenes().activeName() != "Level"; ++i) frames(1);
    frames(2);
    click("UI/IntroductionPanel/StartBtn");
    frames(60 * 4);  // the start pose ends, the HUD shows
  }
  void click(const std::string& path) {
    SceneObject* o = engine.world().find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_EQ(o->get<Button>()->click(), "") << path;
  }

  // What a person reads or presses on the game's own screens, laid out now (a test ad's
  // overlay covers them on purpose and is the ad network's to lay out).
  static bool matters(const SceneObject& o) {
    if (o.path().rfind("UI/", 0) != 0) return false;
    if (const Text* t = o.get<Text>(); t && t->enabled() && !t->text.empty()) return true;
    return o.get<Button>() || o.get<TouchButton>() || o.get<TouchStick>();
  }
  // Every fault of the screen as it is: "<what>: <object> ..." lines.
  std::string faults(const std::string& screen) {
    std::ostringstream out;
    std::vector<ui::Element> shown;
    for (const ui::Element& e : ui::elements()) {
      if (e.opacity > 0.f && e.area.width > 0 && e.area.height > 0 && matters(*e.object)) shown.push_back(e);
    }
    const ScreenArea whole = ui::safeArea();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const ui::Element& a = shown[i];
      const ScreenArea& r = a.area;
      if (r.x < whole.x - 0.5f || r.y < whole.y - 0.5f || r.x + r.width > whole.x + whole.width + 0.5f ||
          r.y + r.height > whole.y + whole.height + 0.5f) {
        out << screen << ": outside the safe area: " << a.object->path() << "\n";
      }
      if (const Text* t = a.object->get<Text>(); t && t->enabled() && !t->text.empty()) {
        for (const Font::Quad& q : font->layout(t->text, t->fontSize, r, t->alignment)) {
          // A glyph's ink may hang a pixel or two past its advance (a "(" or a "j"): not an overflow.
          if (q.x0 < r.x - 2 || q.x1 > r.x + r.width + 2 || q.y0 < r.y - 2 || q.y1 > r.y + r.height + 2) {
            out << screen << ": text does not fit: " << a.object->path() << " \"" << t->text << "\"\n";
            break;
          }
        }
      }
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        const ui::Element& b = shown[j];
        if (a.object->isDescendantOf(*b.object) || b.object->isDescendantOf(*a.object)) continue;
        const ScreenArea& s = b.area;
        const bool apart = r.x + r.width <= s.x + 0.5f || s.x + s.width <= r.x + 0.5f || r.y + r.height <= s.y + 0.5f ||
                           s.y + s.height <= r.y + 0.5f;
        if (!apart) out << screen << ": overlap: " << a.object->path() << " and " << b.object->path() << "\n";
      }
    }
    return out.str();
  }

  Engine engine;
  std::shared_ptr<Font> font;
};

TEST_P(LayoutFit, TheMenuTheHudOfEachControlSetThePauseAndTheEndScreensFitTheSafeAreaWithoutOverlaps) {
  std::string all;
  ASSERT_TRUE(scenes().load("MainMenu"));
  for (int i = 0; i < 600 && scenes().activeName() != "MainMenu"; ++i) frames(1);
  frames(2);
  all += faults("main menu");
  click("UI/MainMenuPanel/PlayBtn");
  frames(2);
  all += faults("fighters");
  startLevel(0);  // unarmed
  all += faults("unarmed HUD, touch");
  Input::current()->setLastDevice(InputDevice::KeyboardMouse);
  frames(2);
  all += faults("unarmed HUD, keyboard");
  click("UI/GamePlayPanel/PauseBtn");
  frames(2);
  all += faults("pause, keyboard");
  Input::current()->setLastDevice(InputDevice::Gamepad);
  frames(2);
  all += faults("pause, gamepad");
  click("UI/PausePanel/ResumeBtn");
  frames(2);
  GameManager::instance->LevelComplete();
  frames(60 * 6);
  all += faults("level complete");

  Input::current()->setLastDevice(InputDevice::Touch);
  startLevel(3);  // a sword fighter
  all += faults("sword HUD, touch");
  GameManager::instance->LevelFailed();
  frames(60 * 2);
  all += faults("level failed");
  EXPECT_EQ(all, "");
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutFit,
                         testing::Values(WindowSize{480, 800}, WindowSize{1280, 720}, WindowSize{2560, 1440},
                                         // Held upright: a notch above, the home bar below.
                                         WindowSize{480, 800, {0, 80, 0, 56}, "Notched"},
                                         // Turned: the notch at one side, rounded corners at both.
                                         WindowSize{1280, 720, {80, 0, 60, 36}, "Notched"}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                  info.param.name;
                         });

}  // namespace
}  // namespace wb::test
