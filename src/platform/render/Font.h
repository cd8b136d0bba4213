// Text for the UI pass: a TrueType font read with stb_truetype, glyph atlases baked per pixel
// size on first use, and the layout of a text into glyph quads inside a box (line breaks, word
// wrap, alignment, vertical centring). No GL: the renderer uploads the atlases.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Layout.h"
#include "ui/Text.h"

namespace wb {

class Font {
 public:
  // DejaVu Sans from fonts-dejavu-core.
  static constexpr const char* standardPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // nullptr with the reason when the file cannot be read or is not a font.
  static std::shared_ptr<Font> load(const std::string& path, std::string* why);
  // The standard font, loaded once; nullptr (logged once) when it is not installed.
  static std::shared_ptr<Font> standard();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // One baked size: 8-bit coverage, rows from the top. `serial` is unique to each bake.
  struct Atlas {
    int pixelSize = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
    std::uint64_t serial = 0;
  };
  // Sizes are clamped to 6..160 pixels; large ones are rounded to a few steps.
  const Atlas& atlas(int pixelSize);

  // A glyph's box on the screen (pixels, y down) and in the atlas (0..1).
  struct Quad {
    float x0, y0, x1, y1;
    float s0, t0, s1, t1;
  };
  // Lays out UTF-8 `text` at `pixelSize` in `box`: lines broken at "\n" and, when the box has a
  // width, between words that would overflow it; each line aligned, the block centred vertically.
  std::vector<Quad> layout(std::string_view text, int pixelSize, ScreenArea box, TextAlignment alignment);
  // Width of one line, and the distance from one baseline to the next.
  float lineWidth(std::string_view line, int pixelSize);
  float lineHeight(int pixelSize) const;

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wb
