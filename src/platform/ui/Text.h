// The Text widget: a line or block of text with colour, alpha, size and alignment, drawn by
// the renderer inside its object's screen area. It has no behaviour beyond its fields.
#pragma once

#include <glm/vec4.hpp>

#include <string>

#include "ui/Widget.h"

namespace wb {

enum class TextAlignment { Left, Centre, Right };
const EnumTable& enumTable(TextAlignment);

class Text : public Widget {
  WB_TYPE(Text, Widget)
 public:
  std::string text;
  glm::vec3 colour{1.f};
  float alpha = 1.f;
  int fontSize = 24;  // pixels
  TextAlignment alignment = TextAlignment::Centre;
  // Texts let presses through by default: a label on a button must not hide the button.
  bool blocksPointer = false;

  static void describe(Describe<Text>& d) {
    d.field("text", &Text::text)
        .field("colour", &Text::colour)
        .field("alpha", &Text::alpha)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("blocksPointer", &Text::blocksPointer);
  }

  glm::vec4 colourWithAlpha() const { return {colour, alpha}; }
  void setColour(glm::vec4 c) {
    colour = glm::vec3(c);
    alpha = c.a;
  }
  bool catchesPointer() const override { return blocksPointer; }
};

}  // namespace wb
