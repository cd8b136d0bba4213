// The Sprite asset: a named picture for UI images, given by size, colour and a generated
// pattern (no image files yet). The renderer uploads its pixels; this file draws nothing.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Asset.h"
#include "core/TypeInfo.h"

namespace wb {

enum class SpritePattern { Solid, RoundedBox, Circle, Ring, Checker, Gradient, Shapes };
const EnumTable& enumTable(SpritePattern);

// What a sprite is made from; content gives it as {"kind": "Sprite", "name": "OnSprite",
// "width": 64, "height": 64, "colour": [r,g,b,a], "pattern": "RoundedBox", "detail": 12,
// "secondColour": [r,g,b,a]} with colours in 0..1 (SpriteParser.h reads it).
// "Shapes" draws icons: "shapes" is a list of polygons, each a flat list [x0, y0, x1, y1, ...]
// across the picture from 0 to 1 (y down), filled in `colour` over a rounded box in
// `secondColour` whose corner radius is `detail` (no box when `detail` is 0).
struct SpriteRecipe {
  std::string name;
  int width = 16;
  int height = 16;
  glm::vec4 colour{1.f};
  glm::vec4 secondColour{0.f, 0.f, 0.f, 1.f};
  SpritePattern pattern = SpritePattern::Solid;
  float detail = 4.f;
  std::vector<std::vector<glm::vec2>> shapes;
};

class Sprite : public Asset {
 public:
  static constexpr const char* assetKind = "Sprite";

  Sprite() = default;
  explicit Sprite(SpriteRecipe recipe);
  Sprite(std::string name, int width, int height, glm::vec4 colour,
         SpritePattern pattern = SpritePattern::Solid);

  // The configured name, else the last part of the asset id ("sprites/OnSprite" -> "OnSprite").
  std::string name() const;
  int width() const { return width_; }
  int height() const { return height_; }
  glm::vec4 colour() const { return colour_; }
  SpritePattern pattern() const { return pattern_; }
  // Corner radius (RoundedBox) or ring thickness (Ring) in pixels; checker square size (Checker).
  float detail() const { return detail_; }
  // Second colour of Checker and Gradient (top to bottom: colour, then this).
  glm::vec4 secondColour() const { return second_; }
  const std::vector<std::vector<glm::vec2>>& shapes() const { return shapes_; }

  // RGBA, 8 bits a channel, rows from the top; made on first use and kept.
  const std::vector<std::uint8_t>& pixels() const;

 private:
  std::string name_;
  int width_ = 16;
  int height_ = 16;
  glm::vec4 colour_{1.f};
  glm::vec4 second_{0.f, 0.f, 0.f, 1.f};
  SpritePattern pattern_ = SpritePattern::Solid;
  float detail_ = 4.f;
  std::vector<std::vector<glm::vec2>> shapes_;
  mutable std::once_flag made_;
  mutable std::vector<std::uint8_t> pixels_;
};

}  // namespace wb
