// The UI walk: ui::elements() gives the order; each element draws its image, then its scroll
// bar's handle, then its text. Rounded-box sprites are drawn in nine slices so a button keeps
// round corners at any size; the other patterns stretch.
#include "render/UiDraw.h"

#include <algorithm>
#include <cmath>

#include "input/TouchControls.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layout.h"
#include "ui/ScrollBar.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace wb {
namespace {

// Walks the UI elements in their given order and appends triangles in window pixels, grouped into
// batches that share a texture. Each element's area is scaled to a rectangle, and its button state
// becomes a tint for its image. The draw functions then choose a batch through Painter and add
// vertices to it. Order matters twice: a texture must be chosen before any vertex is added, and
// later elements come after earlier ones in the list.
constexpr float pi = 3.14159265f;

struct Rect {
  float x0, y0, x1, y1;
};

// Appends to the caller's list without clearing it. The last batch is the open one, and its
// vertices run from its first to the end of the list.
class Painter {
 public:
  explicit Painter(UiDrawList& out) : out_(out) {}

  // Starts a batch only when the texture, sprite or atlas differs from the last one, so neighbours
  // with the same look share a batch. Earlier batches are not searched, since joining them would
  // change the drawing order. The batch shares ownership of its sprite but only points at the
  // atlas, which must outlive the list.
  void use(UiTexture t, std::shared_ptr<const Sprite> sprite = nullptr, const Font::Atlas* atlas = nullptr) {
    if (!out_.batches.empty()) {
      const UiBatch& last = out_.batches.back();
      if (last.texture == t && last.sprite == sprite && last.atlas == atlas) return;
    }
    UiBatch b;
    b.texture = t;
    b.sprite = std::move(sprite);
    b.atlas = atlas;
    b.first = out_.vertices.size();
    out_.batches.push_back(std::move(b));
  }

  // Counts the vertex into the last batch, so use() must have been called before.
  void vertex(float x, float y, float u, float v, const glm::vec4& c) {
    out_.vertices.push_back({x, y, u, v, c.r, c.g, c.b, c.a});
    ++out_.batches.back().count;
  }

  // Two triangles sharing the diagonal from top left to bottom right. Empty or inverted rectangles
  // are dropped, which lets callers pass slices or handles that have shrunk to nothing.
  void quad(Rect p, Rect uv, const glm::vec4& c) {
    if (p.x1 <= p.x0 || p.y1 <= p.y0) return;
    vertex(p.x0, p.y0, uv.x0, uv.y0, c);
    vertex(p.x1, p.y0, uv.x1, uv.y0, c);
    vertex(p.x1, p.y1, uv.x1, uv.y1, c);
    vertex(p.x0, p.y0, uv.x0, uv.y0, c);
    vertex(p.x1, p.y1, uv.x1, uv.y1, c);
    vertex(p.x0, p.y1, uv.x0, uv.y1, c);
  }

 private:
  UiDrawList& out_;
};

Rect rectOf(const ScreenArea& a, float scale) {
  return {a.x * scale, a.y * scale, (a.x + a.width) * scale, (a.y + a.height) * scale};
}

// The part of `p` (and of its texture) a linear fill keeps.
void cutFill(Rect& p, Rect& uv, FillDirection d, float fill) {
  // The texture is cut by the same share as the rectangle, so the picture is uncovered rather than
  // squeezed. For example, RightToLeft at 0.25 on x from 10 to 110 keeps 85 to 110 and u from 0.75
  // to 1.
  const float w = p.x1 - p.x0, h = p.y1 - p.y0;
  const float uw = uv.x1 - uv.x0, vh = uv.y1 - uv.y0;
  switch (d) {
    case FillDirection::LeftToRight: p.x1 = p.x0 + w * fill, uv.x1 = uv.x0 + uw * fill; break;
    case FillDirection::RightToLeft: p.x0 = p.x1 - w * fill, uv.x0 = uv.x1 - uw * fill; break;
    case FillDirection::BottomToTop: p.y0 = p.y1 - h * fill, uv.y0 = uv.y1 - vh * fill; break;
    case FillDirection::TopToBottom: p.y1 = p.y0 + h * fill, uv.y1 = uv.y0 + vh * fill; break;
    case FillDirection::Radial: break;
  }
}

// A pie from twelve o'clock, clockwise, cut to the rectangle.
void radial(Painter& paint, Rect p, const glm::vec4& c, float fill) {
  const float cx = (p.x0 + p.x1) * 0.5f, cy = (p.y0 + p.y1) * 0.5f;
  const float hw = (p.x1 - p.x0) * 0.5f, hh = (p.y1 - p.y0) * 0.5f;
  // Follows a ray from the centre to the nearer of the side it meets across and the one it meets
  // up or down. Angle 0 gives the middle of the top edge; with y down, growing angles turn
  // clockwise. The 1e9 stands in for a side the ray runs parallel to.
  auto edge = [&](float angle, float& x, float& y) {
    const float dx = std::sin(angle), dy = -std::cos(angle);
    const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
    x = cx + dx * t;
    y = cy + dy * t;
  };
  // A full turn would take 64 triangles, so a fill of 0.25 takes 16; even a sliver gets one.
  const int steps = std::max(1, int(std::ceil(fill * 64)));
  float px, py;
  edge(0, px, py);
  for (int i = 1; i <= steps; ++i) {
    float x, y;
    edge(2 * pi * fill * float(i) / float(steps), x, y);
    auto uv = [&](float vx, float vy) { return std::pair{(vx - p.x0) / (2 * hw), (vy - p.y0) / (2 * hh)}; };
    auto [u0, v0] = uv(cx, cy);
    auto [u1, v1] = uv(px, py);
    auto [u2, v2] = uv(x, y);
    paint.vertex(cx, cy, u0, v0, c);
    paint.vertex(px, py, u1, v1, c);
    paint.vertex(x, y, u2, v2, c);
    px = x, py = y;
  }
}

// Nine slices: corners keep their size, edges stretch one way, the middle both.
void sliced(Painter& paint, Rect p, float border, float uvBorderX, float uvBorderY, const glm::vec4& c) {
  // The border is held to half the rectangle: a border of 20 on a width of 30 becomes 15, and the
  // middle column, now zero wide, is dropped by quad().
  const float bx = std::min(border, (p.x1 - p.x0) * 0.5f), by = std::min(border, (p.y1 - p.y0) * 0.5f);
  const float xs[4] = {p.x0, p.x0 + bx, p.x1 - bx, p.x1};
  const float ys[4] = {p.y0, p.y0 + by, p.y1 - by, p.y1};
  const float us[4] = {0, uvBorderX, 1 - uvBorderX, 1};
  const float vs[4] = {0, uvBorderY, 1 - uvBorderY, 1};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) paint.quad({xs[i], ys[j], xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, c);
  }
}

void drawImage(Painter& paint, const Image& img, Rect p, float opacity, float tint, float scale) {
  glm::vec4 c(img.colour * tint, img.alpha * opacity);
  if (c.a <= 0.002f) return;
  const float fill = img.fillAmount();
  if (fill <= 0.f) return;
  std::shared_ptr<const Sprite> sprite = img.sprite;
  if (sprite) {
    paint.use(UiTexture::Sprite, sprite);
  } else {
    paint.use(UiTexture::White);
  }
  // A full radial fill needs no pie and goes on to the slices or the plain quad below.
  if (img.fillDirection == FillDirection::Radial && fill < 1.f) {
    radial(paint, p, c, fill);
    return;
  }
  // Only a full box is sliced, as cutFill() handles a single rectangle. The border is scaled to
  // window pixels, while its texture share is not: detail 12 at scale 2 on a sprite 48 wide gives
  // 24 pixels and a u border of 0.25.
  if (sprite && sprite->pattern() == SpritePattern::RoundedBox && fill >= 1.f && sprite->detail() > 0.f) {
    sliced(paint, p, sprite->detail() * scale, sprite->detail() / float(sprite->width()),
           sprite->detail() / float(sprite->height()), c);
    return;
  }
  Rect uv{0, 0, 1, 1};
  if (fill < 1.f) cutFill(p, uv, img.fillDirection, fill);
  paint.quad(p, uv, c);
}

void drawScrollBar(Painter& paint, const ScrollBar& bar, bool hasImage, Rect p, float opacity) {
  paint.use(UiTexture::White);
  if (!hasImage) paint.quad(p, {0, 0, 1, 1}, {0.15f, 0.15f, 0.2f, 0.6f * opacity});
  const bool horizontal = bar.direction == ScrollDirection::LeftToRight || bar.direction == ScrollDirection::RightToLeft;
  const float length = horizontal ? p.x1 - p.x0 : p.y1 - p.y0;
  // The handle's length is the visible share of the track, and the value places it in what is
  // left. A track of 200 with size 0.25 has a handle of 50, and value 0.5 starts it at 75. The
  // floor of 0.05 keeps the handle from vanishing.
  const float handle = length * std::clamp(bar.size, 0.05f, 1.f);
  float t = std::clamp(bar.value, 0.f, 1.f);
  // Positions are measured from the left or top, so the two reversed directions flip the value.
  if (bar.direction == ScrollDirection::RightToLeft || bar.direction == ScrollDirection::BottomToTop) t = 1.f - t;
  const float start = (length - handle) * t;
  Rect h = p;
  if (horizontal) h.x0 = p.x0 + start, h.x1 = h.x0 + handle;
  else h.y0 = p.y0 + start, h.y1 = h.y0 + handle;
  const float inset = 2.f;
  h = {h.x0 + inset, h.y0 + inset, h.x1 - inset, h.y1 - inset};
  const float shade = bar.interactable ? 0.92f : 0.6f;
  paint.quad(h, {0, 0, 1, 1}, {shade, shade, shade + 0.03f, 0.9f * opacity});
}

void drawText(Painter& paint, Font& font, const Text& text, Rect p, float opacity, float scale) {
  if (text.text.empty()) return;
  const glm::vec4 c(text.colour, text.alpha * opacity);
  if (c.a <= 0.002f) return;
  // Glyphs are laid out at their final window size, so the quads need no further scaling: size 18
  // at scale 1.5 asks for 27.
  const int px = std::max(1, int(std::lround(float(text.fontSize) * scale)));
  const ScreenArea box{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
  const std::vector<Font::Quad> quads = font.layout(text.text, px, box, text.alignment);
  if (quads.empty()) return;
  paint.use(UiTexture::Glyphs, nullptr, &font.atlas(px));
  for (const Font::Quad& q : quads) paint.quad({q.x0, q.y0, q.x1, q.y1}, {q.s0, q.t0, q.s1, q.t1}, c);
}

// A disabled widget counts as a missing one; a scroll bar whose Image is disabled therefore draws
// its own track.
template <class W>
const W* enabledOn(const SceneObject& o) {
  const W* w = o.get<W>();
  return w && w->enabled() ? w : nullptr;
}

}  // namespace

void gatherUi(float scale, Font* font, UiDrawList& out) {
  Painter paint(out);
  for (const ui::Element& e : ui::elements()) {
    const SceneObject& o = *e.object;
    ScreenArea area = e.area;
    // A stick's knob follows the stick's deflection (y up on the stick, down on the screen).
    if (const SceneObject* parent = o.parent()) {
      if (const TouchStick* stick = enabledOn<TouchStick>(*parent)) {
        // The shift is in UI pixels and has to come before rectOf() scales the area.
        area.x += stick->deflection().x * stick->radius;
        area.y -= stick->deflection().y * stick->radius;
      }
    }
    const Rect p = rectOf(area, scale);
    float tint = 1.f;
    if (const Button* b = enabledOn<Button>(o)) {
      if (!b->interactable) tint = 0.55f;
      else if (b->pressed()) tint = 0.75f;
    }
    // A held touch button replaces whatever tint the Button chose. The tint reaches only the
    // image's colour, not its alpha, the scroll bar or the text.
    if (const TouchButton* t = enabledOn<TouchButton>(o); t && t->held()) tint = 0.7f;

    const Image* img = enabledOn<Image>(o);
    if (img) drawImage(paint, *img, p, e.opacity, tint, scale);
    if (const ScrollBar* bar = enabledOn<ScrollBar>(o)) drawScrollBar(paint, *bar, img != nullptr, p, e.opacity);
    if (const Text* text = enabledOn<Text>(o); text && font) drawText(paint, *font, *text, p, e.opacity, scale);
  }
}

}  // namespace wb
