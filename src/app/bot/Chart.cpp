// Drawing the chart on the CPU: filled boxes and text from the font's glyph atlas, then a PNG.
#include "bot/Chart.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "render/Font.h"
#include "render/Screenshot.h"

namespace wb::app {
namespace {

// Rasterises a grouped bar chart into an RGBA byte buffer in memory, then hands that buffer to the
// PNG writer. Boxes and glyphs both end in one blending routine that clips to the picture, so
// callers may pass coordinates partly outside it. Later drawing covers earlier drawing, so the
// order of calls is the layering. The layout comes from fixed pixel sizes, and the picture grows
// taller with each panel.
struct Rgb {
  std::uint8_t r, g, b;
};

const Rgb kBackground{250, 250, 247}, kInk{40, 40, 48}, kGrid{222, 222, 216};
// Legend and bars both index this by series number modulo its length, so they agree, and a fifth
// series takes the first colour again.
const Rgb kSeries[] = {{66, 120, 200}, {232, 132, 46}, {84, 170, 98}, {190, 70, 90}};

class Picture {
 public:
  // The buffer starts at 255 because blend writes only the three colour bytes: this is what makes
  // every pixel opaque.
  Picture(int w, int h) : w_(w), h_(h), rgba_(std::size_t(w) * std::size_t(h) * 4, 255) { fill(0, 0, w, h, kBackground); }

  // x1 and y1 are excluded, so a box from y to y + 1 is a line one pixel thick, and an empty or
  // reversed box draws nothing.
  void fill(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) blend(x, y, c, 1.f);
    }
  }

  // `text` in a box, aligned; nothing when the standard font is missing.
  void write(const std::string& text, int px, float x, float y, float w, float h, TextAlignment align, Rgb c) {
    Font* font = Font::standard().get();
    if (!font) return;
    const Font::Atlas& atlas = font->atlas(px);
    for (const Font::Quad& q : font->layout(text, px, ScreenArea{x, y, w, h}, align)) {
      // A glyph without area skips the loops, so the divisions by qw and qh never meet zero. Half
      // a pixel is added to sample at pixel centres: s from 0.25 to 0.5 of a 64 wide atlas, drawn
      // 8 wide, reads columns 17, 19 and so on to 31.
      const int qw = int(q.x1 - q.x0 + 0.5f), qh = int(q.y1 - q.y0 + 0.5f);
      for (int j = 0; j < qh; ++j) {
        for (int i = 0; i < qw; ++i) {
          // The atlas may be baked at a nearby size: sample it across the glyph's box.
          const int ax = int((q.s0 + (q.s1 - q.s0) * (float(i) + 0.5f) / float(qw)) * float(atlas.width));
          const int ay = int((q.t0 + (q.t1 - q.t0) * (float(j) + 0.5f) / float(qh)) * float(atlas.height));
          if (ax < 0 || ay < 0 || ax >= atlas.width || ay >= atlas.height) continue;
          const float a = float(atlas.coverage[std::size_t(ay) * std::size_t(atlas.width) + std::size_t(ax)]) / 255.f;
          blend(int(q.x0) + i, int(q.y0) + j, c, a);
        }
      }
    }
  }

  const std::vector<std::uint8_t>& rgba() const { return rgba_; }

 private:
  // Adding 0.5 rounds to the nearest byte: 250 under 40 at a = 0.25 gives 198.
  void blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0.f) return;
    std::uint8_t* p = &rgba_[(std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 4];
    auto mix = [a](std::uint8_t under, std::uint8_t over) {
      return std::uint8_t(float(under) + (float(over) - float(under)) * std::min(a, 1.f) + 0.5f);
    };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
  }

  int w_, h_;
  std::vector<std::uint8_t> rgba_;
};

// Whole values lose their decimals: 50 gives "50", 12.5 gives "12.5".
std::string label(float v) {
  char text[32];
  std::snprintf(text, sizeof text, v == float(int(v)) ? "%.0f" : "%.1f", double(v));
  return text;
}

}  // namespace

std::string writeChart(const Chart& chart, const std::string& path) {
  const int width = 1000, panelHeight = 250, top = 70, left = 70, right = 20, gap = 50, bottomLabels = 24;
  // Two panels give 70 + 2 * 300 + 10 = 680 pixels.
  const int height = top + int(chart.panels.size()) * (panelHeight + gap) + 10;
  Picture pic(width, height);
  pic.write(chart.title, 24, 0, 8, float(width), 34, TextAlignment::Centre, kInk);
  // The legend, under the title.
  float lx = float(left);
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    const Rgb c = kSeries[s % std::size(kSeries)];
    pic.fill(int(lx), 48, int(lx) + 14, 62, c);
    pic.write(chart.series[s], 15, lx + 20, 45, 220, 20, TextAlignment::Left, kInk);
    lx += 240;
  }

  const int plotWidth = width - left - right;
  // At least one, so that a chart without categories does not divide by zero.
  const std::size_t n = std::max<std::size_t>(1, chart.categories.size());
  const float slot = float(plotWidth) / float(n);
  for (std::size_t p = 0; p < chart.panels.size(); ++p) {
    const ChartPanel& panel = chart.panels[p];
    const int y0 = top + int(p) * (panelHeight + gap) + 24;  // the plot's top
    const int plotHeight = panelHeight - 24 - bottomLabels;
    const int y1 = y0 + plotHeight;                           // its baseline
    pic.write(panel.title, 17, float(left), float(y0 - 24), float(plotWidth), 22, TextAlignment::Left, kInk);
    for (int t = 0; t <= 4; ++t) {
      const float v = panel.maximum * float(t) / 4.f;
      const int y = y1 - int(float(plotHeight) * float(t) / 4.f);
      pic.fill(left, y, width - right, y + 1, kGrid);
      pic.write(label(v), 13, 0, float(y - 9), float(left - 8), 18, TextAlignment::Right, kInk);
    }
    const std::size_t series = std::max<std::size_t>(1, panel.values.size());
    // The bars share the middle 80% of a slot. With 7 categories a slot is 130 wide, so two series
    // get bars of 52 after a margin of 13.
    const float bar = slot * 0.8f / float(series);
    for (std::size_t c = 0; c < chart.categories.size(); ++c) {
      const float x = float(left) + slot * float(c) + slot * 0.1f;
      for (std::size_t s = 0; s < panel.values.size(); ++s) {
        // A missing value counts as zero and a larger one is cut at the plot's top. The maximum
        // must not be negative, as clamp needs its bounds in order.
        const float v = c < panel.values[s].size() ? std::clamp(panel.values[s][c], 0.f, panel.maximum) : 0.f;
        const int h = panel.maximum > 0 ? int(float(plotHeight) * v / panel.maximum + 0.5f) : 0;
        const int bx = int(x + bar * float(s));
        // One pixel is left off the right side to part neighbouring bars.
        pic.fill(bx, y1 - h, int(x + bar * float(s + 1)) - 1, y1, kSeries[s % std::size(kSeries)]);
      }
      pic.write(chart.categories[c], 14, float(left) + slot * float(c), float(y1 + 4), slot, 18, TextAlignment::Centre,
                kInk);
    }
    // Drawn last, over the grid line for zero.
    pic.fill(left, y1, width - right, y1 + 1, kInk);
  }
  std::string why;
  return writePng(path, width, height, pic.rgba(), &why) ? "" : why;
}

}  // namespace wb::app
