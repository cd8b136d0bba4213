// The screen's size, orientation and pointer state, and the layout-change notices.
// The pointer state reaches SDL only when a video subsystem is up (a window exists).
#include "services/Screen.h"

#include <SDL.h>

#include <cmath>
#include <exception>
#include <utility>

#include "core/Failure.h"
#include "core/Log.h"

namespace wb {

// Keeps the screen's size, orientation, insets and pointer state, and turns changes to the first
// three into one deferred notice to components. The layout setters drop values that change
// nothing, then raise a shared pending flag, which deliverEvents later consumes. The pointer
// setters skip that flag: they store their value and push the combined lock, visibility and focus
// state to SDL at once.
const EnumTable& enumTable(ScreenOrientation) {
  static const EnumTable table("ScreenOrientation", {{"Portrait", 0},
                                                     {"PortraitUpsideDown", 1},
                                                     {"LandscapeLeft", 2},
                                                     {"LandscapeRight", 3}});
  return table;
}

namespace {
bool isLandscape(ScreenOrientation o) {
  return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}
bool videoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

Screen* Screen::current() { return Engine::exists() ? Engine::current().find<Screen>() : nullptr; }

Screen::Screen(int width, int height)
    : width_(width),
      height_(height),
      orientation_(width >= height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait) {}

Screen::~Screen() = default;

bool Screen::landscape() const { return isLandscape(orientation_); }

void Screen::setSize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
  width_ = width;
  height_ = height;
  // A square counts as landscape. Going from 1280x720 to 720x1280 turns LandscapeLeft into
  // Portrait, while PortraitUpsideDown survives a resize that stays tall.
  if (width >= height && !isLandscape(orientation_)) orientation_ = ScreenOrientation::LandscapeLeft;
  if (width < height && isLandscape(orientation_)) orientation_ = ScreenOrientation::Portrait;
  changed();
}

void Screen::setOrientation(ScreenOrientation orientation) {
  if (orientation == orientation_) return;
  // At 1280x720, Portrait swaps the size to 720x1280; LandscapeLeft to LandscapeRight keeps it,
  // yet still counts as a layout change.
  if (isLandscape(orientation) != (width_ >= height_) && width_ != height_) std::swap(width_, height_);
  orientation_ = orientation;
  changed();
}

void Screen::setSafeInsets(ScreenInsets insets) {
  for (float* side : {&insets.left, &insets.top, &insets.right, &insets.bottom}) {
    // Must come before the comparison: a NaN never equals itself, so every report holding one
    // would look like a change.
    if (!std::isfinite(*side) || *side < 0) *side = 0;
  }
  if (insets == insets_) return;
  insets_ = insets;
  changed();
}

void Screen::setPointerLocked(bool locked) {
  pointerLocked_ = locked;
  applyPointer();
}

void Screen::setPointerVisible(bool visible) {
  pointerVisible_ = visible;
  applyPointer();
}

void Screen::setFocused(bool focused) {
  focused_ = focused;
  applyPointer();
}

void Screen::applyPointer() const {
  if (!videoUp()) return;
  SDL_SetRelativeMouseMode(pointerCaptured() ? SDL_TRUE : SDL_FALSE);
  // Without focus the cursor is shown even if the game hid it.
  SDL_ShowCursor(pointerVisible_ || !focused_ ? SDL_ENABLE : SDL_DISABLE);
}

void Screen::changed() { layoutPending_ = true; }

void Screen::deliverEvents() {
  if (!layoutPending_) return;
  // Cleared before the handlers run, so a change made inside one is kept for the next call.
  layoutPending_ = false;
  // A handler may create or destroy components; the handles keep the walk safe.
  std::vector<Ref<Component>> targets;
  for (Component* c : Engine::current().world().findAll<Component>()) targets.emplace_back(c);
  for (const Ref<Component>& r : targets) {
    Component* c = r.get();
    // Checked at its turn, since an earlier handler may have destroyed or disabled this component.
    if (!c || !c->isActiveAndEnabled()) continue;
    guarded(c->object().name() + "/" + c->type().name + " layout change", [&] { c->onLayoutChanged(); });
  }
}

}  // namespace wb
