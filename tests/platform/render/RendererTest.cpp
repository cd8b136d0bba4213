// Pictures drawn through Mesa in a hidden window (SDL's offscreen driver): what a camera sees,
// cameras in depth order with the far clip that blanks one, the UI on top, screenshots, and the
// window's events reaching the game (clicks land on buttons, Escape pauses, closing quits).
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "RenderFixture.h"
#include "core/Commands.h"
#include "input/InputSetup.h"
#include "render/Appearance.h"
#include "render/Camera.h"
#include "render/Lamp.h"
#include "render/RenderModule.h"
#include "render/RenderSetup.h"
#include "render/Screenshot.h"
#include "services/Screen.h"
#include "services/ServicesSetup.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layout.h"
#include "ui/UiSetup.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// The background a camera leaves where it sees nothing. The tests do not set it, so it has to
// follow the renderer's own sky colour.
const glm::vec3 sky(0.53f, 0.68f, 0.84f);
// Pure primaries lie far apart, so the small tolerances below cannot take one for another.
const glm::vec3 red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);

// Hears the buttons' calls.
class Heard : public Component {
  // Buttons reach this component through the type name "Heard" and an operation name, both plain
  // strings. The type must be registered, which the fixture does, and its operations described
  // below.
  WB_TYPE(Heard, Component)
 public:
  // Kept in the order heard, with repeats, so a click that fires twice shows up as two entries.
  std::vector<std::string> calls;
  void Pause() { calls.push_back("Pause"); }
  void Resume() { calls.push_back("Resume"); }
  void Hit() { calls.push_back("Hit"); }
  static void describe(Describe<Heard>& d) { d.op("Pause", &Heard::Pause).op("Resume", &Heard::Resume).op("Hit", &Heard::Hit); }
};

// A world with input, services, UI and renderer behind a small hidden window. Scene tests place
// cameras and blocks and call `picture`; event tests push SDL events and run frames so that the
// engine takes them in.
class Pictures : public SceneFixture {
 protected:
  // One pixel is four UI units each way: the UI point (640, 360) falls on pixel (160, 90), the
  // centre of the picture.
  static constexpr int W = 320, H = 180;  // a quarter of the UI's 1280 x 720

  Pictures() {
    // Has to come before the window is opened, since SDL reads the variable when its video starts.
    useOffscreenVideo();
    types::add(typeOf<Heard>());
    installInput(engine());
    installServices(engine());
    installUi(engine());
    installRender(engine());
    WindowSettings settings;
    settings.width = W;
    settings.height = H;
    settings.hidden = true;
    settings.vsync = false;
    std::string why;
    view = startWindow(engine(), settings, &why);
    // A failure in a constructor does not keep the test body from running, so `view` may be null
    // there. That is why the tests on this fixture begin by asserting it.
    if (!view) ADD_FAILURE() << why;
  }

  // Draws the world now and reads the picture back.
  Picture picture() {
    Picture p;
    p.width = W;
    p.height = H;
    view->renderer().draw(world(), engine().clock().time(), view->frameSize());
    p.rgba = view->renderer().readPixels(W, H);
    return p;
  }

  // No rotation is set, so the camera looks along +z. That is why the tests put cameras at z = -5
  // and their subjects at z = 0.
  Camera& camera(const std::string& name, glm::vec3 at, float depth) {
    SceneObject& o = world().create(name);
    o.setPosition(at);
    Camera* c = o.add<Camera>();
    c->depth = depth;
    return *c;
  }
  SceneObject& block(const std::string& name, glm::vec3 at, glm::vec3 size, glm::vec3 colour) {
    SceneObject& o = world().create(name);
    o.setPosition(at);
    Appearance* a = o.add<Appearance>();
    a->primitive = Primitive::Box;
    a->size = size;
    a->colour = colour;
    a->lit = false;  // plain colours, whatever the light
    return o;
  }
  // `at` is the top-left corner in UI units, while `place` wants the centre, so half the size is
  // added. A button at (640, 360) with size (640, 360) is centred on (960, 540).
  Button& button(const std::string& name, glm::vec2 at, glm::vec2 size, const std::string& call) {
    // One listener serves all buttons and is made with the first of them. `heard` is null until
    // then, so a test must create a button before it reads the calls.
    if (!heard) heard = world().create("Listener").add<Heard>();
    SceneObject& o = world().create(name);
    o.add<ScreenRect>()->place({0, 0}, at + size * 0.5f, size);
    o.add<Image>();
    Button* b = o.add<Button>();
    NamedCall c;
    c.object = Ref<SceneObject>(&heard->object());
    c.component = "Heard";
    c.operation = call;
    b->calls.push_back(c);
    return *b;
  }
  // SDL copies the event into its queue, so passing a local is fine. Nothing reacts until a frame
  // runs and takes it out.
  static void push(SDL_Event e) { SDL_PushEvent(&e); }
  static void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    push(e);
  }
  // Takes window pixels, not the UI units that `button` takes: pixel (240, 135) is the UI point
  // (960, 540).
  static void mouse(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }

  // Null when the window could not be opened.
  RenderModule* view = nullptr;
  Heard* heard = nullptr;
};

TEST_F(Pictures, ACameraShowsWhatItLooksAtAgainstTheSky) {
  ASSERT_TRUE(view);
  camera("Main Camera", {0, 1, -5}, 0);
  block("Crate", {0, 1, 0}, {1, 1, 1}, red);
  const Picture p = picture();
  EXPECT_GT(p.share(W / 2 - 5, H / 2 - 5, W / 2 + 5, H / 2 + 5, red, 0.02f), 0.99f);
  EXPECT_GT(p.share(0, 0, 20, 20, sky, 0.03f), 0.99f);
  EXPECT_EQ(view->renderer().stats().cameras, 1);
  // The object's right (+x) is the picture's right, and its up the picture's up.
  block("Marker", {1.5f, 2.f, 0}, {0.5f, 0.5f, 0.5f}, green);
  const Picture q = picture();
  EXPECT_GT(q.share(W / 2 + 20, 0, W, H / 2 - 10, green, 0.02f), 0.02f);
  // Exactly zero: a single green pixel in the left half or the lower half would mean a mirrored or
  // upside-down picture.
  EXPECT_EQ(q.share(0, 0, W / 2, H, green, 0.02f), 0.f);
  EXPECT_EQ(q.share(0, H / 2, W, H, green, 0.02f), 0.f);
}

TEST_F(Pictures, TheSunLightsTheFacesTurnedToItAndOnlyTheNearFacesShow) {
  ASSERT_TRUE(view);
  Camera& eye = camera("Main Camera", {0, 1, -5}, 0);
  SceneObject& crate = block("Crate", {0, 1, 0}, {2, 2, 2}, {0.8f, 0.8f, 0.8f});
  crate.get<Appearance>()->lit = true;
  // The sun stands high behind the camera, to its right, so the front face (towards -z)
  // is lit and the back face is not; drawing far faces instead of near ones would swap them.
  const float front = picture().at(W / 2, H / 2).r;
  // Moves the eye to the other side of the crate and turns it half round to look along -z, so the
  // same centre pixel now falls on the back face.
  eye.object().setPosition({0, 1, 5});
  eye.object().setEulerAngles({0, 180, 0});
  const float back = picture().at(W / 2, H / 2).r;
  EXPECT_GT(front, back + 0.15f);
}

TEST_F(Pictures, ALampWarmsWhatIsWithinItsReachAndNothingWhenSwitchedOff) {
  ASSERT_TRUE(view);
  camera("Main Camera", {0, 1, -5}, 0);
  SceneObject& wall = block("Wall", {0, 1, 0}, {40, 40, 1}, {0.5f, 0.5f, 0.5f});
  wall.get<Appearance>()->lit = true;
  SceneObject& bulb = world().create("Bulb");
  // The wall is 1 thick, so its front is at z = -0.5 and the bulb hangs 0.3 before it. With a
  // reach of 2.5 from x = -1.5, the light ends before x = 1.
  bulb.setPosition({-1.5f, 1, -0.8f});
  Lamp* lamp = bulb.add<Lamp>();
  lamp->colour = {1.f, 0.7f, 0.4f};
  lamp->reach = 2.5f;
  // The lamp stands before the wall's left half; its right half is out of reach.
  const auto left = [](const Picture& p) { return p.at(W / 2 - 40, H / 2); };
  const auto right = [](const Picture& p) { return p.at(W - 20, H / 2); };

  const Picture on = picture();
  EXPECT_EQ(view->renderer().stats().lights, 1);
  bulb.setActive(false);
  const Picture off = picture();
  EXPECT_EQ(view->renderer().stats().lights, 0);

  EXPECT_GT(left(on).r, left(off).r + 0.15f);
  // Compares what the lamp added, not the final colour. Its red is 2.5 times its blue, so a gain
  // in red above 1.5 times the gain in blue leaves room for shading but still fails a white light.
  EXPECT_GT(left(on).r - left(off).r, 1.5f * (left(on).b - left(off).b)) << "in the lamp's warm colour";
  EXPECT_LT(left(on).r, 0.99f) << "lit, not burnt out";
  // One step of an 8-bit channel: beyond the lamp's reach nothing may change except rounding.
  EXPECT_NEAR(right(on).r, right(off).r, 1.f / 255.f);
  EXPECT_NEAR(left(off).r, right(off).r, 2.f / 255.f) << "switched off, the wall is one colour again";

  // The lamp has two switches, its object's active flag and its own enabled flag. The bulb is made
  // active again first, so that the second is tested alone.
  bulb.setActive(true);
  lamp->setEnabled(false);
  EXPECT_NEAR(left(picture()).r, left(off).r, 1.f / 255.f) << "a disabled lamp is dark too";
}

TEST_F(Pictures, CamerasDrawInDepthOrderAndAFarClipOfOneBlanksACamerasPicture) {
  ASSERT_TRUE(view);
  // The main camera faces a red wall that fills its view; the action camera, drawn later, sees
  // a small green box against the sky.
  Camera& main = camera("Main Camera", {0, 1, -5}, 0);
  block("Wall", {0, 1, 0}, {40, 40, 1}, red);
  // The greater depth makes this camera draw second. Its scene stands at x = 100, far from the
  // wall, which ends at x = 20, so no red in its picture can come from its own view.
  Camera& action = camera("ShakeCamera", {100, 1, -5}, 2);
  block("Target", {100, 1, 0}, {1, 1, 1}, green);

  Picture p = picture();
  EXPECT_EQ(view->renderer().stats().cameras, 2);
  EXPECT_GT(p.share(W / 2 - 3, H / 2 - 3, W / 2 + 3, H / 2 + 3, green, 0.02f), 0.99f) << "the later camera covers";
  EXPECT_GT(p.share(0, 0, 20, 20, red, 0.02f), 0.99f) << "where it sees only sky, the earlier picture shows";

  // The wall's front is 4.5 units ahead of the camera, well past a far clip of 1. The corner turns
  // from red to sky, while the action camera's green box is unaffected.
  main.farClip = 1;
  p = picture();
  EXPECT_GT(p.share(W / 2 - 3, H / 2 - 3, W / 2 + 3, H / 2 + 3, green, 0.02f), 0.99f);
  EXPECT_GT(p.share(0, 0, 20, 20, sky, 0.03f), 0.99f) << "the main camera's picture is blanked";

  action.object().setActive(false);
  // Brings the wall back into range, so the red expected in the centre can appear once the green
  // box no longer covers it.
  main.farClip = 200;
  EXPECT_GT(picture().share(W / 2 - 3, H / 2 - 3, W / 2 + 3, H / 2 + 3, red, 0.02f), 0.99f) << "an inactive camera draws nothing";
}

TEST_F(Pictures, TheUiIsDrawnOverTheSceneScaledToTheWindow) {
  ASSERT_TRUE(view);
  camera("Main Camera", {0, 1, -5}, 0);
  block("Crate", {0, 1, 0}, {1, 1, 1}, red);
  SceneObject& panel = world().create("Panel");
  // `place` takes the centre and the size in UI units, so the panel covers pixels 0 to 160 across
  // and 0 to 90 down. The checks stay a few pixels off its edges.
  panel.add<ScreenRect>()->place({0, 0}, {320, 180}, {640, 360});  // the top-left quarter of 1280 x 720
  panel.add<Image>()->colour = blue;
  const Picture p = picture();
  EXPECT_GT(p.share(2, 2, W / 2 - 2, H / 2 - 2, blue, 0.02f), 0.99f);
  EXPECT_LT(p.share(W / 2 + 2, H / 2 + 2, W, H, blue, 0.1f), 0.01f);
  // The crate sits in the middle of the picture and the panel hides its upper-left part. This
  // strip starts just right of the panel's edge, where the crate must still show.
  EXPECT_GT(p.share(W / 2 + 1, H / 2 - 4, W / 2 + 4, H / 2 + 4, red, 0.02f), 0.9f) << "the scene beside it";
}

TEST_F(Pictures, TheScreenshotCommandWritesThePictureOfTheFrame) {
  ASSERT_TRUE(view);
  camera("Main Camera", {0, 1, -5}, 0);
  block("Crate", {0, 1, 0}, {1, 1, 1}, red);
  frames(2);
  const auto dir = std::filesystem::temp_directory_path() / "wb-render-shot";
  const std::string file = (dir / "shot.png").string();
  // The test never creates the directory, so an "ok" also depends on the command making it.
  EXPECT_EQ(render::screenshotCommand({file}), "ok");
  Picture p;
  ASSERT_TRUE(readPng(file, p.width, p.height, p.rgba));
  EXPECT_EQ(p.width, W);
  EXPECT_GT(p.share(W / 2 - 3, H / 2 - 3, W / 2 + 3, H / 2 + 3, red, 0.02f), 0.99f);
  EXPECT_EQ(render::screenshotCommand({}), "error: usage: screenshot <file.png>");

  // One scheduled by time is written in the first frame drawn at or after it.
  const std::string later = (dir / "later.png").string();
  // At 60 frames a second, 0.1 s is six frames. After three (0.05 s) the file must not exist, and
  // after seven (about 0.117 s) it must; the seventh keeps rounding at the boundary from
  // mattering.
  view->screenshotAt(engine().clock().unscaledTime() + 0.1, later);
  frames(3);
  EXPECT_FALSE(std::filesystem::exists(later));
  frames(4);
  EXPECT_TRUE(std::filesystem::exists(later));
  EXPECT_FALSE(view->screenshotPending());
  // Also needed by the next run: a leftover later.png would fail the check that it is not written
  // early.
  std::filesystem::remove_all(dir);
}

TEST(HeadlessPictures, AHeadlessEngineAnswersTheScreenshotCommandWithWhy) {
  Engine engine;
  installRender(engine);
  // Finding the text at position 0 is a prefix test, so the rest of the message can change freely.
  EXPECT_EQ(render::screenshotCommand({"x.png"}).rfind("error: no window", 0), 0u);
}

TEST_F(Pictures, ClicksInTheWindowLandOnTheButtonsUnderThem) {
  ASSERT_TRUE(view);
  button("Hit", {640, 360}, {640, 360}, "Hit");  // the bottom-right quarter
  frames(1);
  // Pixel (80, 45) is the UI point (320, 180), outside the button, which starts at (640, 360).
  mouse(W / 4, H / 4, true);  // top-left: nothing there
  mouse(W / 4, H / 4, false);
  frames(2);
  EXPECT_TRUE(heard->calls.empty());
  mouse(W * 3 / 4, H * 3 / 4, true);
  mouse(W * 3 / 4, H * 3 / 4, false);
  frames(2);
  // A press and its release together make exactly one call.
  EXPECT_EQ(heard->calls, std::vector<std::string>{"Hit"});
}

TEST_F(Pictures, EscapePressesThePauseButtonOrElseTheResumeButton) {
  ASSERT_TRUE(view);
  Button& pause = button("PauseBtn", {1180, 10}, {80, 80}, "Pause");
  // Starts inactive, so the pause button is the one Escape can press.
  button("ResumeBtn", {500, 300}, {200, 80}, "Resume").object().setActive(false);
  frames(1);
  key(SDL_SCANCODE_ESCAPE, true);
  key(SDL_SCANCODE_ESCAPE, false);
  frames(1);
  EXPECT_EQ(heard->calls, std::vector<std::string>{"Pause"});
  // The listener just records calls and does not swap the buttons, so the test does it by hand.
  // The earlier key release makes the next key down a new press.
  pause.object().setActive(false);
  world().find("ResumeBtn")->setActive(true);
  key(SDL_SCANCODE_ESCAPE, true);
  frames(1);
  // The list is not cleared between the presses, so the first call is still in it.
  EXPECT_EQ(heard->calls, (std::vector<std::string>{"Pause", "Resume"}));
}

TEST_F(Pictures, ResizingTheWindowResizesTheScreenAndClosingItQuits) {
  ASSERT_TRUE(view);
  // The screen is measured in UI units, not pixels: the window of 320 x 180 reports 1280 x 720.
  EXPECT_EQ(Screen::current()->width(), 1280);
  EXPECT_EQ(Screen::current()->height(), 720);
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 2 * W, H);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  push(e);
  frames(1);
  // The window is now 640 x 180. Its height still stands for 720 units, four to a pixel, so the
  // width becomes 640 * 4 = 2560.
  EXPECT_EQ(Screen::current()->width(), 2560) << "twice as wide, as tall: the UI keeps its height";
  EXPECT_EQ(Screen::current()->height(), 720);
  // Checked before the quit event is pushed, so the request seen at the end can be put down to
  // that event and not to the resize.
  EXPECT_FALSE(engine().quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  frames(1);
  EXPECT_TRUE(engine().quitRequested());
}

}  // namespace
}  // namespace wb::test
