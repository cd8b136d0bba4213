// Screen rectangles of UI objects: the ScreenRect component, the areas it yields, the order in
// which UI objects are drawn and hit, and hit testing of a screen point. Draws nothing.
#pragma once

#include <glm/vec2.hpp>

#include <vector>

#include "core/Describe.h"
#include "core/SceneObject.h"

namespace wb {

// Pixels on the screen: x to the right, y downwards, (0, 0) at the top-left corner, as window
// and touch events report them.
struct ScreenArea {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  glm::vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// Where a UI object sits: anchors are fractions of the parent's area ((0,0) top-left, (1,1)
// bottom-right; only x and y are used), offsets are pixels added to the anchored corners. The
// parent is the nearest ancestor with a ScreenRect, else the whole screen. The defaults fill
// the parent, so an object without a ScreenRect counts as one that covers its parent.
// The object's local scale (x, y) scales the area about its centre, which is what a "show"
// tween that scales a panel up from nothing needs.
class ScreenRect : public Component {
  WB_TYPE(ScreenRect, Component)
 public:
  glm::vec3 anchorMin{0.f, 0.f, 0.f};
  glm::vec3 anchorMax{1.f, 1.f, 0.f};
  glm::vec3 offsetMin{0.f};
  glm::vec3 offsetMax{0.f};
  // Opacity of the whole subtree, multiplied down the hierarchy (what a fade tween changes).
  float opacity = 1.f;
  // Anchored to the parent's whole area, under the screen's unsafe edges too (a background, a
  // fade). Everything else is anchored within the part of its parent inside the safe area.
  bool edgeToEdge = false;

  static void describe(Describe<ScreenRect>& d) {
    d.field("anchorMin", &ScreenRect::anchorMin)
        .field("anchorMax", &ScreenRect::anchorMax)
        .field("offsetMin", &ScreenRect::offsetMin)
        .field("offsetMax", &ScreenRect::offsetMax)
        .field("opacity", &ScreenRect::opacity)
        .field("edgeToEdge", &ScreenRect::edgeToEdge);
  }

  // A fixed-size box anchored at one point of the parent (a button at the bottom-right corner:
  // anchor (1,1), centre offset (-100,-80), size (120,120)).
  void place(glm::vec2 anchor, glm::vec2 centreOffset, glm::vec2 size);
};

class Widget;

namespace ui {

// The UI's own pixels for a window: the layout is made for a screen 720 UI pixels high and at
// least 800 wide. A window of another size shows it scaled by `scale` (window pixels per UI
// pixel), the smaller of the two fits, so a wide window gets more room at the sides and a tall
// one (a phone held upright) more room above and below, and nothing ever has to overlap.
struct Canvas {
  float width = 1280, height = 720, scale = 1;
};
constexpr float canvasHeight = 720.f;
constexpr float canvasMinWidth = 800.f;
Canvas canvasFor(int windowWidth, int windowHeight);

// The whole screen (the Screen service's size; 1280 x 720 when there is none).
ScreenArea screenArea();
// The part of the screen inside its safe insets (never less than nothing).
ScreenArea safeArea();
// An object's area on the screen now.
ScreenArea areaOf(const SceneObject& object);
// Product of the ScreenRect opacities of the object and its ancestors.
float opacityOf(const SceneObject& object);

struct Element {
  SceneObject* object;
  ScreenArea area;
  float opacity;
};
// Every active UI object (one with a ScreenRect or a widget) in drawing order: scene roots in
// order, each tree depth first, parents before children. Later elements are drawn on top.
std::vector<Element> elements();

// The topmost active object at a screen point whose enabled widgets catch the pointer (images
// and texts that block it, buttons, scroll bars, on-screen controls), or nullptr. For the mouse
// (`mouse`), widgets that take touches only are passed through.
SceneObject* hitTest(glm::vec2 point, bool mouse = false);
// The widget that handles a pointer pressed on `hit`: the first on it or its nearest ancestor.
Widget* pointerHandlerFor(SceneObject* hit);

}  // namespace ui
}  // namespace wb
