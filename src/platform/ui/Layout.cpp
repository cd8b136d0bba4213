// Computing screen areas down the hierarchy, the drawing order, and hit testing.
// Areas are computed on demand from the live transforms; nothing is cached between calls.
#include "ui/Layout.h"

#include <algorithm>

#include "core/Engine.h"
#include "services/Screen.h"
#include "ui/Widget.h"

namespace wb {

// Works out where UI objects lie on the screen, in what order they are drawn and which one a point
// hits. An object's area depends on its parent's, so a single lookup climbs to the root and
// computes back down, while the full listing walks down from the scene roots and hands each result
// to the children. Both share one placement step. Hit testing reads that listing backwards.
void ScreenRect::place(glm::vec2 anchor, glm::vec2 centreOffset, glm::vec2 size) {
  anchorMin = anchorMax = glm::vec3(anchor, 0.f);
  offsetMin = glm::vec3(centreOffset - size * 0.5f, 0.f);
  offsetMax = glm::vec3(centreOffset + size * 0.5f, 0.f);
}

namespace {

// An area with the scale its children's pixel offsets are multiplied by.
struct Placed {
  ScreenArea area;
  glm::vec2 scale{1.f};
  float opacity = 1.f;
};

// The part of `a` inside `b`; an empty area at the nearest point of `b` when they do not meet.
ScreenArea within(const ScreenArea& a, const ScreenArea& b) {
  // The far edge is clamped from x0 up: with b from 40 to 1240, an a from 0 to 30 gives x0 = x1 =
  // 40, a width of 0 rather than -10.
  const float x0 = std::clamp(a.x, b.x, b.x + b.width), y0 = std::clamp(a.y, b.y, b.y + b.height);
  const float x1 = std::clamp(a.x + a.width, x0, b.x + b.width), y1 = std::clamp(a.y + a.height, y0, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

Placed placeIn(const Placed& parent, const SceneObject& o) {
  Placed out;
  const glm::vec2 own(o.localScale().x, o.localScale().y);
  float x0 = parent.area.x, y0 = parent.area.y;
  float x1 = x0 + parent.area.width, y1 = y0 + parent.area.height;
  out.opacity = parent.opacity;
  if (const ScreenRect* r = o.get<ScreenRect>()) {
    const ScreenArea p = r->edgeToEdge ? parent.area : within(parent.area, ui::safeArea());
    const float ax0 = p.x + r->anchorMin.x * p.width, ay0 = p.y + r->anchorMin.y * p.height;
    const float ax1 = p.x + r->anchorMax.x * p.width, ay1 = p.y + r->anchorMax.y * p.height;
    // Offsets follow the ancestors' scale but not the object's own, which is applied below. In an
    // area 1280 wide from 0 at scale 1, anchor 1 with offsets -160 and -40 spans 1120 to 1240.
    x0 = ax0 + r->offsetMin.x * parent.scale.x;
    y0 = ay0 + r->offsetMin.y * parent.scale.y;
    x1 = ax1 + r->offsetMax.x * parent.scale.x;
    y1 = ay1 + r->offsetMax.y * parent.scale.y;
    out.opacity *= std::clamp(r->opacity, 0.f, 1.f);
  }
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  // Scaling keeps the centre: edges 100 and 300 at scale 0.5 give centre 200, width 100 and left
  // edge 150. A negative size becomes 0.
  const float w = std::max(0.f, (x1 - x0) * own.x), h = std::max(0.f, (y1 - y0) * own.y);
  out.area = {cx - w * 0.5f, cy - h * 0.5f, w, h};
  out.scale = parent.scale * own;
  return out;
}

// A root's missing parent stands for the whole screen at scale 1. Unlike collect, this does not
// ask whether the object is active.
Placed placed(const SceneObject* o) {
  if (!o) return {ui::screenArea(), {1.f, 1.f}, 1.f};
  return placeIn(placed(o->parent()), *o);
}

bool isUi(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (dynamic_cast<const ScreenRect*>(c.get()) || dynamic_cast<const Widget*>(c.get())) return true;
  }
  return false;
}

void collect(const SceneObject& o, const Placed& parent, std::vector<ui::Element>& out) {
  if (!o.activeInHierarchy() || o.destroyed()) return;
  const Placed here = placeIn(parent, o);
  if (isUi(o)) out.push_back({const_cast<SceneObject*>(&o), here.area, here.opacity});
  // Children get this placement even when the object itself is not listed, since its local scale
  // still applies to them.
  for (const SceneObject* child : o.children()) collect(*child, here, out);
}

bool catches(const SceneObject& o, bool mouse) {
  for (const auto& c : o.components()) {
    auto* w = dynamic_cast<const Widget*>(c.get());
    if (w && w->enabled() && w->catchesPointer() && (!mouse || w->takesMouse())) return true;
  }
  return false;
}

}  // namespace

namespace ui {

Canvas canvasFor(int windowWidth, int windowHeight) {
  const float w = float(std::max(1, windowWidth)), h = float(std::max(1, windowHeight));
  // A 400 x 720 window takes min(1, 0.5) = 0.5, giving a canvas of 800 x 1440. The floor of 1
  // pixel above keeps the scale from being 0.
  const float scale = std::min(h / canvasHeight, w / canvasMinWidth);
  return {w / scale, h / scale, scale};
}

ScreenArea screenArea() {
  if (const Screen* s = Screen::current()) return {0.f, 0.f, float(s->width()), float(s->height())};
  return {0.f, 0.f, 1280.f, 720.f};
}

ScreenArea safeArea() {
  const ScreenArea whole = screenArea();
  const Screen* s = Screen::current();
  if (!s) return whole;
  const ScreenInsets& i = s->safeInsets();
  const float w = std::max(0.f, whole.width - i.left - i.right), h = std::max(0.f, whole.height - i.top - i.bottom);
  return {whole.x + std::min(i.left, whole.width), whole.y + std::min(i.top, whole.height), w, h};
}

ScreenArea areaOf(const SceneObject& object) { return placed(&object).area; }

float opacityOf(const SceneObject& object) { return placed(&object).opacity; }

std::vector<Element> elements() {
  std::vector<Element> out;
  if (!Engine::exists()) return out;
  const Placed screen{screenArea(), {1.f, 1.f}, 1.f};
  for (const SceneObject* root : Engine::current().world().roots()) collect(*root, screen, out);
  return out;
}

SceneObject* hitTest(glm::vec2 point, bool mouse) {
  const std::vector<Element> all = elements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // A fully faded element is gone for a person's eye, so it must not swallow presses either.
    if (it->opacity <= 0.f || !it->area.contains(point)) continue;
    if (catches(*it->object, mouse)) return it->object;
  }
  return nullptr;
}

Widget* pointerHandlerFor(SceneObject* hit) {
  // The search starts at the hit object itself, so a press on an image inside a button climbs to
  // the button.
  for (SceneObject* o = hit; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* w = dynamic_cast<Widget*>(c.get());
      if (w && w->enabled() && w->handlesPointer()) return w;
    }
  }
  return nullptr;
}

}  // namespace ui
}  // namespace wb
