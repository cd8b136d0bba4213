// Gathering the UI pass: every active image (sprite or colour, alpha, fill amount), text, button
// look, scroll bar and on-screen stick in drawing order, as textured triangles in window pixels.
// Reads the widgets only; the renderer uploads the triangles and the textures they name.
#pragma once

#include <memory>
#include <vector>

#include "render/Font.h"

namespace wb {

class Sprite;

struct UiVertex {
  float x, y;  // window pixels, y down
  float u, v;
  float r, g, b, a;
};

enum class UiTexture { White, Sprite, Glyphs };

// A run of triangles drawn with one texture.
struct UiBatch {
  UiTexture texture = UiTexture::White;
  std::shared_ptr<const Sprite> sprite;  // UiTexture::Sprite
  const Font::Atlas* atlas = nullptr;    // UiTexture::Glyphs
  std::size_t first = 0;                 // vertices
  std::size_t count = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;
  void clear() {
    vertices.clear();
    batches.clear();
  }
};

// Adds the UI of the current engine's world. `scale` turns UI pixels (the Screen's size) into
// window pixels; `font` may be null (texts are then left out).
void gatherUi(float scale, Font* font, UiDrawList& out);

}  // namespace wb
