// Gathering the UI pass: images in their rectangles scaled to the window, fill amounts, hidden
// panels, texts laid out in their boxes, the pressed and disabled looks, a stick's knob. No GL.
#include <gtest/gtest.h>

#include <algorithm>

#include "input/TouchControls.h"
#include "render/Font.h"
#include "render/UiDraw.h"
#include "services/ServicesSetup.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layout.h"
#include "ui/ScrollBar.h"
#include "ui/Sprite.h"
#include "ui/Text.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Builds widgets in a test world, gathers them into a list of vertices and batches, and checks
// where those vertices fall and what colour they have. The fixture's helpers place widgets by
// their top-left corner in layout units, while gather() takes the window scale and returns a new
// list each time. bounds() then reduces the batches of one texture kind to the rectangle they
// cover, which keeps glyphs apart from plain images. Most checks compare that rectangle with one
// worked out by hand, so a change in the vertex order matters only where a test indexes vertices
// directly.
struct Box {
  // Starts inside out, so the first vertex sets all four sides. With no vertices it stays that way
  // and cannot match a real rectangle.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void add(const UiVertex& v) {
    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
  }
};

class UiDraw : public SceneFixture {
 protected:
  UiDraw() { installServices(engine()); }

  UiDrawList gather(float scale = 1.f) {
    // The font is passed on as a plain pointer and may be null, so the text test asserts that
    // there is one before it relies on glyphs.
    UiDrawList l;
    gatherUi(scale, Font::standard().get(), l);
    return l;
  }
  // A widget object placed as a fixed box: anchored at the top-left, `at` its top-left corner.
  SceneObject& placed(const std::string& name, glm::vec2 at, glm::vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = world().create(name, parent);
    // place() takes the anchor, then the centre's offset from it, then the size. A box at (100,
    // 50) of 200 by 80 therefore gets the centre (200, 90).
    o.add<ScreenRect>()->place({0, 0}, at + size * 0.5f, size);
    return o;
  }
  Image& image(const std::string& name, glm::vec2 at, glm::vec2 size, SceneObject* parent = nullptr) {
    Image* i = placed(name, at, size, parent).add<Image>();
    i->colour = {0.2f, 0.4f, 0.6f};
    return *i;
  }
  static Box bounds(const UiDrawList& l, UiTexture kind) {
    Box b;
    for (const UiBatch& batch : l.batches) {
      // A batch is a run of the shared vertex array, from first for count entries. Runs with
      // another texture are left out of the box.
      if (batch.texture != kind) continue;
      for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) b.add(l.vertices[i]);
    }
    return b;
  }
};

TEST_F(UiDraw, AnImageFillsItsRectangleScaledToTheWindowInItsColourAndOpacity) {
  Image& img = image("Panel", {100, 50}, {200, 80});
  img.alpha = 0.5f;
  img.object().get<ScreenRect>()->opacity = 0.5f;
  const UiDrawList l = gather(2.f);
  ASSERT_EQ(l.vertices.size(), 6u);
  // The rectangle runs from (100, 50) to (300, 130) in layout units, and the scale of 2 doubles
  // each of these numbers.
  const Box b = bounds(l, UiTexture::White);
  EXPECT_FLOAT_EQ(b.x0, 200);
  EXPECT_FLOAT_EQ(b.y0, 100);
  EXPECT_FLOAT_EQ(b.x1, 600);
  EXPECT_FLOAT_EQ(b.y1, 260);
  EXPECT_FLOAT_EQ(l.vertices[0].b, 0.6f);
  // The image's alpha and the rectangle's opacity multiply: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(l.vertices[0].a, 0.25f);
}

TEST_F(UiDraw, AFillAmountKeepsThePartItsDirectionSays) {
  // The expected rectangles are a quarter of a 400 by 100 bar: 100 wide for the horizontal
  // directions and 25 high for the vertical ones, at the end where the fill starts.
  struct Case {
    FillDirection direction;
    float x0, y0, x1, y1;
  } cases[] = {{FillDirection::LeftToRight, 0, 0, 100, 100},
               {FillDirection::RightToLeft, 300, 0, 400, 100},
               {FillDirection::BottomToTop, 0, 75, 400, 100},
               {FillDirection::TopToBottom, 0, 0, 400, 25}};
  Image& bar = image("Bar", {0, 0}, {400, 100});
  bar.setFill(0.25f);
  for (const Case& c : cases) {
    bar.fillDirection = c.direction;
    const Box b = bounds(gather(), UiTexture::White);
    EXPECT_FLOAT_EQ(b.x0, c.x0) << int(c.direction);
    EXPECT_FLOAT_EQ(b.y0, c.y0) << int(c.direction);
    EXPECT_FLOAT_EQ(b.x1, c.x1) << int(c.direction);
    EXPECT_FLOAT_EQ(b.y1, c.y1) << int(c.direction);
  }
  bar.fillDirection = FillDirection::Radial;
  bar.setFill(0.5f);
  const Box half = bounds(gather(), UiTexture::White);
  EXPECT_NEAR(half.x0, 200, 0.01f) << "half a turn clockwise from the top is the right half";
  EXPECT_NEAR(half.x1, 400, 0.01f);
  bar.setFill(0.f);
  EXPECT_TRUE(gather().vertices.empty()) << "an empty bar draws nothing";
}

TEST_F(UiDraw, InactivePanelsAndInvisibleWidgetsDrawNothing) {
  SceneObject& panel = placed("PausePanel", {0, 0}, {1280, 720});
  // The panel has no image of its own, so the vertices below come from this child, and the panel's
  // state has to reach it.
  image("Back", {10, 10}, {50, 50}, &panel);
  panel.setActive(false);
  EXPECT_TRUE(gather().vertices.empty());
  panel.setActive(true);
  EXPECT_FALSE(gather().vertices.empty());
  panel.get<ScreenRect>()->opacity = 0.f;
  EXPECT_TRUE(gather().vertices.empty()) << "faded out";
  // The opacity goes back to full first, so that the disabled image alone explains the empty list.
  panel.get<ScreenRect>()->opacity = 1.f;
  panel.find("Back")->get<Image>()->setEnabled(false);
  EXPECT_TRUE(gather().vertices.empty()) << "a disabled image";
}

TEST_F(UiDraw, TextsAreLaidOutInTheirBoxAsAligned) {
  ASSERT_TRUE(Font::standard()) << "fonts-dejavu-core provides the font";
  // The box spans x 100 to 500 and y 100 to 160, so its centre is (300, 130). The tolerances leave
  // room for the shapes of the letters, which do not fill their line evenly.
  Text* t = placed("Title", {100, 100}, {400, 60}).add<Text>();
  t->text = "PAUSED";
  t->fontSize = 40;
  const Box centred = bounds(gather(), UiTexture::Glyphs);
  EXPECT_NEAR((centred.x0 + centred.x1) * 0.5f, 300, 3) << "centred across";
  EXPECT_NEAR((centred.y0 + centred.y1) * 0.5f, 130, 6) << "and down";
  EXPECT_GT(centred.x1 - centred.x0, 100);
  t->alignment = TextAlignment::Right;
  EXPECT_NEAR(bounds(gather(), UiTexture::Glyphs).x1, 500, 4);
  t->alignment = TextAlignment::Left;
  EXPECT_NEAR(bounds(gather(), UiTexture::Glyphs).x0, 100, 4);
  // The height of one line's glyphs is the measure for the wrapped text below, so it is taken
  // before the text changes.
  const float oneLine = bounds(gather(), UiTexture::Glyphs).y1 - bounds(gather(), UiTexture::Glyphs).y0;
  t->text = "KILL ALL THE ENEMIES BEFORE THE CLOCK RUNS OUT";  // too wide for one line
  const Box wrapped = bounds(gather(), UiTexture::Glyphs);
  EXPECT_LE(wrapped.x1, 501);
  EXPECT_GT(wrapped.y1 - wrapped.y0, oneLine * 2) << "wrapped onto more lines";
  t->text = "A\nB";
  const Box two = bounds(gather(2.f), UiTexture::Glyphs);
  EXPECT_GT(two.y1 - two.y0, 80) << "a line break, at twice the size in a window twice as large";
}

TEST_F(UiDraw, PressedAndDisabledButtonsLookDarkerThanReadyOnes) {
  Image& img = image("PauseBtn", {0, 0}, {100, 100});
  img.colour = {1, 1, 1};
  Button* b = img.object().add<Button>();
  // The image is white, so the red of its first vertex is the tint itself. at() throws if nothing
  // was drawn.
  auto brightness = [&] { return gather().vertices.at(0).r; };
  const float ready = brightness();
  b->pointerDown(PointerEvent{0, {50, 50}, {50, 50}, {0, 0}});
  const float pressed = brightness();
  // The press is ended before the button is disabled, so the last reading shows the disabled look
  // and not a leftover pressed one.
  b->pointerCancel();
  b->interactable = false;
  const float disabled = brightness();
  EXPECT_FLOAT_EQ(ready, 1.f);
  EXPECT_LT(pressed, ready);
  EXPECT_LT(disabled, ready);
}

TEST_F(UiDraw, AStickKnobFollowsTheStickAndAScrollBarShowsItsHandle) {
  SceneObject& stickObject = placed("MoveStick", {100, 400}, {200, 200});
  TouchStick* stick = stickObject.add<TouchStick>();
  stick->radius = 80;
  SceneObject& knob = world().create("Knob", &stickObject);
  // Anchored at the stick's centre, (200, 500), the 60 wide knob rests between x 170 and 230.
  knob.add<ScreenRect>()->place({0.5f, 0.5f}, {0, 0}, {60, 60});
  knob.add<Image>();
  const Box rest = bounds(gather(), UiTexture::White);
  EXPECT_FLOAT_EQ(rest.x0, 170);
  stick->pointerDown(PointerEvent{1, {200, 500}, {200, 500}, {0, 0}});
  // The pointer goes 200 to the right, far past the radius of 80, so the knob must stop at 170 +
  // 80 = 250.
  stick->pointerMove(PointerEvent{1, {400, 500}, {200, 500}, {200, 0}});
  const Box pushed = bounds(gather(), UiTexture::White);
  EXPECT_FLOAT_EQ(pushed.x0, 250) << "pushed fully right: the knob moved by the stick's radius";
  stick->pointerUp(PointerEvent{1, {400, 500}, {200, 500}, {0, 0}}, true);
  // The stick is put away because the next check counts the vertices of the whole list.
  stickObject.setActive(false);

  ScrollBar* bar = placed("Volume", {0, 0}, {400, 40}).add<ScrollBar>();
  bar->size = 0.25f;
  bar->value = 1.f;
  const UiDrawList l = gather();
  ASSERT_EQ(l.vertices.size(), 12u) << "the track and the handle";
  Box handle;
  // The track's six vertices come first and the handle's follow. Both have the same texture, so
  // bounds() could not separate them.
  for (std::size_t i = 6; i < 12; ++i) handle.add(l.vertices[i]);
  EXPECT_NEAR(handle.x1, 398, 0.01f) << "at the far end";
  // A quarter of 400 is 100, less a margin of 2 on either side: at the far end the handle covers
  // 302 to 398.
  EXPECT_NEAR(handle.x1 - handle.x0, 96, 0.01f);
}

TEST_F(UiDraw, RoundedSpritesKeepTheirCornersAtAnySize) {
  Image& img = image("Button", {0, 0}, {300, 60});
  img.sprite = std::make_shared<Sprite>("button", 64, 64, glm::vec4(1), SpritePattern::RoundedBox);
  const UiDrawList l = gather();
  ASSERT_EQ(l.batches.size(), 1u);
  EXPECT_EQ(l.batches[0].texture, UiTexture::Sprite);
  ASSERT_EQ(l.vertices.size(), 54u) << "nine slices";
  // The first two vertices span the top of the corner slice. Its width is the sprite's detail,
  // however far the 300 by 60 button stretches the middle.
  EXPECT_FLOAT_EQ(l.vertices[1].x - l.vertices[0].x, img.sprite->detail()) << "the corner keeps the sprite's radius";
}

}  // namespace
}  // namespace wb::test
