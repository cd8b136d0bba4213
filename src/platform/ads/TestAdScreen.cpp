// Building and updating the test ads' objects.
#include "ads/TestAdScreen.h"

#include <cmath>

#include "ads/AdNetworks.h"
#include "core/World.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace wb::ads {
namespace {

// Draws the simulated ads with ordinary UI objects. create() builds the tree once under a
// persistent root, and refresh() then copies the networks' state into it, finding the objects by
// name, so the names in both must agree. The full-screen part is switched on and off, while banner
// strips are rebuilt when the set of banners changes and placed anew on each refresh. The close
// button goes the other way, through Close() to the networks.
SceneObject& uiChild(SceneObject& parent, const char* name) {
  SceneObject& o = parent.world().create(name, &parent);
  o.add<ScreenRect>();
  return o;
}

Text& label(SceneObject& parent, const char* name, glm::vec2 centre, int size) {
  SceneObject& o = uiChild(parent, name);
  // The box is 900 wide and 1.6 times the font size high, so size 56 gives 89.6.
  o.get<ScreenRect>()->place({0.5f, 0.5f}, centre, {900.f, float(size) * 1.6f});
  Text* t = o.add<Text>();
  t->fontSize = size;
  return *t;
}

}  // namespace

SceneObject& TestAdScreen::create(World& world) {
  SceneObject& root = world.create("Test ads");
  // The full-screen ad's backdrop covers the whole screen; its texts and buttons keep to the safe area.
  root.add<ScreenRect>()->edgeToEdge = true;
  world.makePersistent(root);
  root.add<TestAdScreen>();

  // Banners first: a full-screen ad is drawn over them, its close button included.
  uiChild(root, "Banners");
  SceneObject& full = uiChild(root, "FullScreen");
  full.get<ScreenRect>()->edgeToEdge = true;
  Image* dark = full.add<Image>();
  dark->setColour({0.05f, 0.05f, 0.08f, 0.96f});
  label(full, "Title", {0.f, -90.f}, 56).text = "TEST AD";
  label(full, "Network", {0.f, 0.f}, 28);
  label(full, "Countdown", {0.f, 70.f}, 32).colour = {1.f, 0.85f, 0.3f};

  SceneObject& close = uiChild(full, "Close");
  close.get<ScreenRect>()->place({1.f, 0.f}, {-50.f, 50.f}, {64.f, 64.f});
  close.add<Image>()->setColour({0.3f, 0.3f, 0.35f, 1.f});
  Button* button = close.add<Button>();
  NamedCall call;
  // The button reaches Close() by name, so these strings must match the component's type name and
  // the operation listed in describe().
  call.object = Ref<SceneObject>(root);
  call.component = "TestAdScreen";
  call.operation = "Close";
  button->calls.push_back(call);
  label(close, "X", {0.f, 0.f}, 32).text = "X";
  // label() made a box 900 wide; this cuts it down to the button's 64 by 64.
  close.find("X")->get<ScreenRect>()->place({0.5f, 0.5f}, {0.f, 0.f}, {64.f, 64.f});

  return root;
}

bool TestAdScreen::coveredBySceneUi(const SceneObject& screen) {
  const auto& roots = screen.world().roots();
  // Roots later in the list count as drawn on top. Only active ones with a ScreenRect matter, and
  // a `screen` that is not a root gives false.
  bool after = false;
  for (const SceneObject* r : roots) {
    if (r == &screen) after = true;
    else if (after && r->activeSelf() && r->get<ScreenRect>()) return true;
  }
  return false;
}

void TestAdScreen::refresh(const AdNetworks& ads) {
  SceneObject* full = object().find("FullScreen");
  const Showing* s = ads.showing();
  if (full) {
    full->setActive(s != nullptr);
    if (s) {
      if (auto* t = full->find("Network")->get<Text>()) t->text = nameOf(s->network) + " " + s->kind;
      // Rounds up, so 2.3 seconds left reads 3 and 0 appears only at the end. The small
      // subtraction keeps a rounding error such as 3.0000001 from reading 4, and the maximum keeps
      // a late refresh from going negative.
      const int left = std::max(0, int(std::ceil(s->endsAt - ads.now() - 1e-6)));
      const char* what = s->kind == "rewarded" ? "Reward in " : "Ends in ";
      if (auto* t = full->find("Countdown")->get<Text>()) t->text = what + std::to_string(left);
    }
  }

  SceneObject* strips = object().find("Banners");
  if (!strips) return;
  std::vector<std::uint64_t> ids;
  for (const BannerStrip& b : ads.banners()) ids.push_back(b.id);
  // Comparing ids keeps the objects between refreshes while the banners stay the same; a banner
  // that only moved is handled by the placing loop below.
  if (ids != bannersDrawn_) {
    while (strips->childCount() > 0) world().destroyNow(*strips->child(0));
    for (const BannerStrip& b : ads.banners()) {
      SceneObject& strip = uiChild(*strips, "Banner");
      Image* img = strip.add<Image>();
      img->setColour({0.95f, 0.95f, 0.9f, 1.f});
      // A banner here is a picture only: the screens it covers keep their buttons.
      img->blocksPointer = false;
      label(strip, "Text", {0.f, 0.f}, 22).text = "Test banner (" + nameOf(b.network) + ")";
      strip.find("Text")->get<Text>()->colour = {0.1f, 0.1f, 0.1f};
    }
    bannersDrawn_ = ids;
  }
  // Strips were made in the order of the banner list, so child i belongs to banner i.
  for (std::size_t i = 0; i < ads.banners().size() && i < strips->childCount(); ++i) {
    const BannerStrip& b = ads.banners()[i];
    auto* rect = strips->child(i)->get<ScreenRect>();
    if (!rect) continue;
    // The strip's edge sits on its anchor, inside the screen: a top banner hangs down from the
    // top, a bottom one stands on the bottom.
    const float y = b.offsetY + b.height * (0.5f - b.anchorY);
    // No width means stretching between the left and right anchors. A 50-high strip at the bottom
    // has y = -25, so its offsets run from -50 to 0, just inside the edge.
    if (b.width <= 0.f) {
      rect->anchorMin = {0.f, b.anchorY, 0.f};
      rect->anchorMax = {1.f, b.anchorY, 0.f};
      rect->offsetMin = {0.f, y - b.height * 0.5f, 0.f};
      rect->offsetMax = {0.f, y + b.height * 0.5f, 0.f};
    } else {
      // The same rule sideways: a 320-wide strip gets x = 160 at the left edge, -160 at the right
      // and 0 in the middle.
      const float x = b.width * (0.5f - b.anchorX);
      rect->place({b.anchorX, b.anchorY}, {x, y}, {b.width, b.height});
    }
  }
}

void TestAdScreen::Close() {
  // Nothing is hidden here; refresh() does that once showing() returns null.
  if (AdNetworks* ads = AdNetworks::current()) ads->closeShowing();
}

}  // namespace wb::ads
