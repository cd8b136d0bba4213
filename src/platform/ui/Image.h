// The Image widget: a sprite (or a plain box) tinted by a colour with alpha and cut by a fill
// amount, as health bars and stat bars use it. The renderer draws it; this holds the fields.
#pragma once

#include <glm/vec4.hpp>

#include <algorithm>
#include <memory>

#include "ui/Sprite.h"
#include "ui/Widget.h"

namespace wb {

// Which part stays visible as the fill shrinks: a LeftToRight bar keeps its left part.
enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom, Radial };
const EnumTable& enumTable(FillDirection);

class Image : public Widget {
  WB_TYPE(Image, Widget)
 public:
  std::shared_ptr<Sprite> sprite;  // none: a plain box of the colour
  glm::vec3 colour{1.f};
  float alpha = 1.f;
  float fill = 1.f;  // 0..1
  FillDirection fillDirection = FillDirection::LeftToRight;
  // Images stop presses by default, so a panel's background keeps presses off the scene below.
  bool blocksPointer = true;

  static void describe(Describe<Image>& d) {
    d.field("sprite", &Image::sprite)
        .field("colour", &Image::colour)
        .field("alpha", &Image::alpha)
        .field("fill", &Image::fill)
        .field("fillDirection", &Image::fillDirection)
        .field("blocksPointer", &Image::blocksPointer);
  }

  // Values outside 0..1 (a health above 100, a stat bar easing past its target) are clamped.
  void setFill(float amount) { fill = std::clamp(amount, 0.f, 1.f); }
  float fillAmount() const { return std::clamp(fill, 0.f, 1.f); }
  glm::vec4 colourWithAlpha() const { return {colour, alpha}; }
  void setColour(glm::vec4 c) {
    colour = glm::vec3(c);
    alpha = c.a;
  }
  void setAlpha(float a) { alpha = a; }
  bool catchesPointer() const override { return blocksPointer; }
};

}  // namespace wb
