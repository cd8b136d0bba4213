// Screen areas from anchors and offsets, drawing and hit order, scroll bars, and sprites made
// from content: what the renderer draws and where a finger lands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "UiFixture.h"
#include "content/AssetLibrary.h"
#include "services/Screen.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ScrollBar.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

// The tests build small trees of objects with a ScreenRect and compare the pixel areas computed
// for them with numbers worked out by hand. The origin is the top left and y grows downwards; an
// object without a parent is measured against the safe area, which is the whole 1280 by 720 screen
// while no insets are set. Drawing lists and hit tests follow the same tree, with parents before
// children and later siblings in front. The other tests cover scroll bars moved by a pointer,
// images, and sprites read from content.
class Layout : public UiFixture {};

TEST_F(Layout, AnchorsAndOffsetsPlaceAnAreaInsideItsParent) {
  struct Case {
    const char* what;
    glm::vec3 anchorMin, anchorMax, offsetMin, offsetMax;
    ScreenArea area;
  };
  // The screen is 1280 x 720; the parent panel is inset by 40 pixels on every side.
  SceneObject& panel = world().create("Panel");
  ScreenRect* p = panel.add<ScreenRect>();
  p->offsetMin = {40, 40, 0};
  p->offsetMax = {-40, -40, 0};
  // Anchors are fractions of the parent and offsets are pixels added to them. The panel spans 40
  // to 1240 by 40 to 680, so the corner box starts at 1240 - 110 = 1130 and 680 - 60 = 620. In the
  // inverted case the left edge, 40 + 0.6 * 1200 = 760, lies beyond the right edge at 520, and the
  // area shrinks to no width at their middle, 640.
  for (const Case& c : {
           Case{"fills its parent", {0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {40, 40, 1200, 640}},
           Case{"a bottom-right corner box", {1, 1, 0}, {1, 1, 0}, {-110, -60, 0}, {-10, -10, 0}, {1130, 620, 100, 50}},
           Case{"the top half", {0, 0, 0}, {1, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}, {40, 40, 1200, 320}},
           Case{"centred", {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-50, -20, 0}, {50, 20, 0}, {590, 340, 100, 40}},
           Case{"inverted collapses", {0.6f, 0, 0}, {0.4f, 1, 0}, {0, 0, 0}, {0, 0, 0}, {640, 40, 0, 640}}}) {
    SceneObject& o = world().create(c.what, &panel);
    ScreenRect* r = o.add<ScreenRect>();
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->offsetMin = c.offsetMin;
    r->offsetMax = c.offsetMax;
    EXPECT_EQ(ui::areaOf(o), c.area) << c.what;
  }
}

TEST_F(Layout, AScaledPanelShrinksAboutItsCentreWithItsChildren) {
  SceneObject& panel = world().create("Panel");
  panel.add<ScreenRect>()->place({0.5f, 0.5f}, {0, 0}, {400, 200});  // (440,260)-(840,460)
  SceneObject& child = world().create("Child", &panel);
  // The offset given to place is that of the area's centre: 50, 50 with a size of 100 by 100
  // starts exactly at the panel's corner, 440, 260.
  child.add<ScreenRect>()->place({0, 0}, {50, 50}, {100, 100});  // top-left quarter-ish
  panel.setLocalScale({0.5f, 0.5f, 1.f});
  EXPECT_EQ(ui::areaOf(panel), (ScreenArea{540, 310, 200, 100}));
  // The child's corner was 200 left of and 100 above the panel's centre at 640, 360. Halved, that
  // is 100 and 50, which gives 540, 310, and its size halves as well.
  EXPECT_EQ(ui::areaOf(child), (ScreenArea{540, 310, 50, 50}));
}

TEST_F(Layout, AreasFollowTheScreensSize) {
  SceneObject& o = world().create("Bar");
  o.add<ScreenRect>()->anchorMax = {1, 0.1f, 0};
  engine().find<Screen>()->setSize(800, 1000);
  // No frame runs after the resize, so the area has to come from the screen's present size: a
  // tenth of 1000 is 100.
  EXPECT_EQ(ui::areaOf(o), (ScreenArea{0, 0, 800, 100}));
}

TEST_F(Layout, ContentKeepsInsideTheSafeAreaAndEdgeToEdgeAreasCoverTheWholeScreen) {
  Screen& screen = *engine().find<Screen>();
  // A phone turned on its side: the notch at the left, rounded corners and the home bar below.
  screen.setSafeInsets({80, 0, 60, 36});
  // The insets are left, top, right and bottom: 1280 - 80 - 60 = 1140 wide and 720 - 36 = 684
  // high.
  EXPECT_EQ(ui::safeArea(), (ScreenArea{80, 0, 1140, 684}));
  SceneObject& backdrop = world().create("Backdrop");
  backdrop.add<ScreenRect>()->edgeToEdge = true;
  SceneObject& corner = world().create("Corner", &backdrop);
  // The parent covers the whole screen, but this child is not edge to edge and is anchored to the
  // safe area's corner at 1220, 684. Its centre is then 1160, 644, and half its size less gives
  // 1110, 614.
  corner.add<ScreenRect>()->place({1, 1}, {-60, -40}, {100, 60});
  SceneObject& fade = world().create("Fade", &backdrop);
  fade.add<ScreenRect>()->edgeToEdge = true;
  SceneObject& column = world().create("Column", &corner);
  column.add<ScreenRect>()->anchorMax = {0.5f, 1, 0};
  EXPECT_EQ(ui::areaOf(backdrop), (ScreenArea{0, 0, 1280, 720}));
  EXPECT_EQ(ui::areaOf(fade), (ScreenArea{0, 0, 1280, 720}));
  EXPECT_EQ(ui::areaOf(corner), (ScreenArea{1110, 614, 100, 60})) << "anchored to the safe area's corner";
  EXPECT_EQ(ui::areaOf(column), (ScreenArea{1110, 614, 50, 60})) << "inside a safe parent nothing changes";

  // Nonsense from a platform counts as no inset; insets wider than the screen leave nothing.
  screen.setSafeInsets({-5, std::nanf(""), 0, 0});
  EXPECT_EQ(screen.safeInsets(), (ScreenInsets{}));
  // With the insets back at zero the same sum starts from 1280, 720: 1280 - 60 - 50 = 1170 and 720
  // - 40 - 30 = 650.
  EXPECT_EQ(ui::areaOf(corner), (ScreenArea{1170, 650, 100, 60}));
  // Together these take 1800 of 1280 pixels. The width must stop at 0 instead of going negative,
  // and the areas inside must not slide off to the left.
  screen.setSafeInsets({900, 0, 900, 0});
  EXPECT_EQ(ui::safeArea().width, 0.f);
  EXPECT_GE(ui::areaOf(corner).x, 0.f);
}

TEST_F(Layout, HitsGoToTheTopmostCatchingElement) {
  Image& back = widgetAt<Image>("Back", 0, 0, 400, 400);
  Text& label = widgetAt<Text>("Label", 0, 0, 400, 400);  // texts let presses through
  Button& front = widgetAt<Button>("Front", 100, 100, 100, 100);
  EXPECT_EQ(ui::hitTest({150, 150}), &front.object());
  EXPECT_EQ(ui::hitTest({50, 50}), &back.object());
  EXPECT_EQ(ui::hitTest({500, 500}), nullptr);
  // The label lay over Back from the start, so this flag alone moves the hit at 50, 50 from the
  // image to the text.
  label.blocksPointer = true;
  EXPECT_EQ(ui::hitTest({50, 50}), &label.object());
  front.object().setActive(false);
  EXPECT_EQ(ui::hitTest({150, 150}), &label.object());
  front.object().setActive(true);
  front.object().get<ScreenRect>()->opacity = 0.f;  // faded out: gone for the eye and the finger
  EXPECT_EQ(ui::hitTest({150, 150}), &label.object());
}

TEST_F(Layout, ElementsComeParentsFirstAndCarryTheirOpacity) {
  SceneObject& panel = world().create("Panel");
  panel.add<ScreenRect>()->opacity = 0.5f;
  Image& icon = widgetAt<Image>("Icon", 0, 0, 10, 10, &panel);
  icon.object().get<ScreenRect>()->opacity = 0.5f;
  world().create("Scenery");  // not UI: left out
  std::vector<ui::Element> all = ui::elements();
  // The next lines index into the list, so a wrong length has to end the test here.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].object, &panel);
  EXPECT_EQ(all[1].object, &icon.object());
  // Opacity multiplies down the tree: 0.5 of the panel times 0.5 of the icon.
  EXPECT_FLOAT_EQ(all[1].opacity, 0.25f);
}

TEST_F(Layout, AScrollBarFollowsTheFingerAndReportsEachChange) {
  ScrollBar& bar = widgetAt<ScrollBar>("Scroll", 100, 0, 1000, 40);
  bar.size = 0.2f;  // the handle is 200 wide, so it travels 800
  NamedCall changed = callTo("ValueChanged");
  NamedCall moved = callTo("Moved", CallArgument::Value);
  // Both calls run on each change, in this order. The second also passes the bar's new value,
  // which is heard with two decimals.
  bar.calls = {changed, moved};
  PointerRouter pointers;
  pointers.down(1, {200, 20});  // the handle's centre at its leftmost place
  EXPECT_FLOAT_EQ(bar.value, 0.f);
  EXPECT_TRUE(heard().empty()) << "no change, no call";
  // The value is how far the handle's centre has travelled: (600 - 200) / 800 = 0.5. Positions
  // past the end, like 5000 below, are held at 1.
  pointers.move(1, {600, 20});
  EXPECT_FLOAT_EQ(bar.value, 0.5f);
  pointers.move(1, {5000, 20});
  EXPECT_FLOAT_EQ(bar.value, 1.f);
  pointers.up(1, {5000, 20});
  EXPECT_EQ(heard(), (std::vector<std::string>{"ValueChanged", "Moved 0.50", "ValueChanged", "Moved 1.00"}));

  heard().clear();
  bar.setValue(1.f);
  EXPECT_TRUE(heard().empty());
  // Held at 0, which still differs from the 1 before it, so both calls run once. Setting 1 again
  // above changed nothing and called nothing.
  bar.setValue(-3.f);
  EXPECT_FLOAT_EQ(bar.value, 0.f);
  EXPECT_EQ(heard().size(), 2u);
}

TEST_F(Layout, ABottomToTopScrollBarCountsFromTheBottom) {
  ScrollBar& bar = widgetAt<ScrollBar>("Scroll", 0, 0, 40, 1000);
  bar.direction = ScrollDirection::BottomToTop;
  bar.size = 0.f;
  EXPECT_FLOAT_EQ(bar.valueAt({20, 1000}), 0.f);
  // A handle of no size travels the full 1000 pixels, and the distance is taken from the bottom
  // edge: (1000 - 250) / 1000 = 0.75.
  EXPECT_FLOAT_EQ(bar.valueAt({20, 250}), 0.75f);
}

TEST_F(Layout, ImagesClampTheirFill) {
  Image& bar = widgetAt<Image>("healthbar", 0, 0, 100, 10);
  bar.setFill(0.35f);
  EXPECT_FLOAT_EQ(bar.fill, 0.35f);
  bar.setFill(1.5f);  // health above 100
  EXPECT_FLOAT_EQ(bar.fill, 1.f);
  bar.setFill(-0.2f);
  EXPECT_FLOAT_EQ(bar.fill, 0.f);
  bar.setColour({0, 0, 0, 0.4f});
  // The fourth part of the colour is kept in a field of its own.
  EXPECT_FLOAT_EQ(bar.alpha, 0.4f);
}

TEST_F(Layout, SpritesComeFromContentWithTheirPattern) {
  ContentFolder content;
  content.write("sprites/OnSprite.json",
                R"({"kind": "Sprite", "width": 8, "height": 8, "colour": [0, 1, 0], "pattern": "Circle"})");
  content.write("sprites/Bad.json", R"({"kind": "Sprite", "width": 0, "colour": [0.5, 2, 0], "pattern": "Star"})");
  // Ids are paths below the content folder without the .json ending.
  auto on = AssetLibrary::shared().get<Sprite>("sprites/OnSprite");
  ASSERT_TRUE(on);
  EXPECT_EQ(on->name(), "OnSprite");
  const auto& px = on->pixels();
  // Four bytes for each pixel, with green at offset 1 and alpha at offset 3, so px[3] below is the
  // alpha of the top left pixel.
  ASSERT_EQ(px.size(), 8u * 8u * 4u);
  EXPECT_EQ(px[3], 0) << "a circle's corner is transparent";
  // Row 4, column 4 of an image 8 pixels wide is pixel 36, which starts at byte 144.
  const std::size_t centre = (4 * 8 + 4) * 4;
  EXPECT_EQ(px[centre + 1], 255);
  EXPECT_EQ(px[centre + 3], 255);

  log::takeRecent();
  auto bad = AssetLibrary::shared().get<Sprite>("sprites/Bad");
  ASSERT_TRUE(bad) << "a sprite with faults is still drawn, with defaults";
  std::string lines;
  for (const auto& l : log::takeRecent()) lines += l + "\n";
  // One file holds three faults and all three must be reported, so loading cannot stop at the
  // first. The path names the place, counting from zero: /colour/1 is the second number, the 2.
  EXPECT_NE(lines.find("sprites/Bad.json: /width: expected a whole number of pixels from 1 to 4096"), std::string::npos) << lines;
  EXPECT_NE(lines.find("/colour/1: expected a number in 0..1"), std::string::npos) << lines;
  EXPECT_NE(lines.find("/pattern: expected one of Solid"), std::string::npos) << lines;
}

TEST_F(Layout, EveryShippedSpriteLoadsCleanly) {
  namespace fs = std::filesystem;
  const std::string root = AssetLibrary::shared().root();
  int count = 0;
  for (const auto& entry : fs::directory_iterator(root + "/sprites")) {
    if (entry.path().extension() != ".json") continue;
    const std::string id = "sprites/" + entry.path().stem().string();
    // Emptied before each load, so that a line found afterwards belongs to the sprite whose id the
    // failure prints.
    log::takeRecent();
    auto sprite = AssetLibrary::shared().get<Sprite>(id);
    EXPECT_TRUE(log::takeRecent().empty()) << id;
    ASSERT_TRUE(sprite) << id;
    EXPECT_EQ(sprite->pixels().size(), std::size_t(sprite->width() * sprite->height() * 4)) << id;
    ++count;
  }
  // Without this the test would pass on a folder with no sprites, where the loop checks nothing.
  EXPECT_GT(count, 0) << "no sprites under " << root;
}

TEST_F(Layout, ImageFieldsAreWhatTheConsoleReads) {
  ContentFolder content;
  content.write("sprites/OffSprite.json", R"({"kind": "Sprite", "colour": [1, 0, 0, 0.5]})");
  Image& img = widgetAt<Image>("lowSensitivity", 0, 0, 10, 10);
  img.sprite = AssetLibrary::shared().get<Sprite>("sprites/OffSprite");
  img.setFill(0.25f);
  const TypeInfo& t = img.type();
  // The field is looked up by its text name and the result is used at once, so renaming a field
  // breaks this line. The field's type tells format how to write the value; a sprite comes out as
  // its id.
  EXPECT_EQ(commands::format(t.field("fill")->get(fieldTarget(img)), &t.field("fill")->type), "0.25");
  EXPECT_EQ(commands::format(t.field("sprite")->get(fieldTarget(img)), &t.field("sprite")->type), "sprites/OffSprite");
  Button& b = widgetAt<Button>("selectBtn", 0, 0, 10, 10);
  b.interactable = false;
  EXPECT_EQ(commands::format(b.type().field("interactable")->get(fieldTarget(b))), "false");
}

}  // namespace
}  // namespace wb::test
