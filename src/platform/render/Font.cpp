// Baking and laying out text with stb_truetype (Debian's libstb holds the implementation; this
// file only includes the declarations). The atlas holds Latin-1 and a few typographic marks;
// other characters show as "?".
#include "render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/Log.h"

namespace wb {
namespace {

// Turns UTF-8 text into screen quads that sample a glyph atlas. A Font comes only from load, which
// reads the bytes and vertical metrics; bake then packs an atlas for a size when it is first asked
// for and keeps it. Drawing, measuring and layout all pass their size through bucket, so they
// agree on the pixels in use. The order of this table matters too: a mark's position here is its
// index in Baked::marks.
constexpr int extraMarks[] = {0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC};

// Decodes UTF-8; broken sequences read as "?".
std::vector<int> codepoints(std::string_view s) {
  std::vector<int> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; a stray continuation byte (0x80 to 0xBF) matches no
    // pattern and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Only one byte is skipped, so decoding resumes at the very next one: a text cut off after E2
    // 82 ends in two "?".
    if (len == 0 || i + std::size_t(len) > s.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, leaving 3; the loop
    // then makes 3 * 64 + 0x29 = 0xE9.
    int cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
    out.push_back(cp);
    i += std::size_t(len);
  }
  return out;
}

}  // namespace

// `info` points into `data` rather than copying it, so the bytes must stay in place, unchanged,
// for as long as the font is used.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float ascent = 0, descent = 0, gap = 0;  // font units
  struct Baked {
    Atlas atlas;
    std::vector<stbtt_packedchar> latin;  // 32..255
    std::vector<stbtt_packedchar> marks;  // extraMarks
  };
  // Keyed by the bucketed size. Map nodes do not move, so references handed out by atlas() survive
  // later bakes.
  std::map<int, Baked> baked;

  Baked& bake(int px);
  // The packed glyph of a codepoint, or of "?".
  const stbtt_packedchar& glyph(const Baked& b, int cp) const {
    if (cp >= 32 && cp <= 255) return b.latin[std::size_t(cp - 32)];
    for (std::size_t i = 0; i < std::size(extraMarks); ++i) {
      if (extraMarks[i] == cp) return b.marks[i];
    }
    return b.latin[std::size_t('?' - 32)];
  }
};

// Sizes above 40 pixels come in steps (2 up to 80, then 4), so a window dragged through every
// size bakes a bounded number of atlases; a few percent of size cannot be seen at that height.
namespace {
// Gives 75 possible sizes: 6 to 40 singly, 42 to 80 by twos, 84 to 160 by fours. So 41 becomes 42,
// 81 becomes 80 and 82 becomes 84.
int bucket(int px) {
  px = std::clamp(px, 6, 160);
  if (px > 80) return std::min(160, (px + 2) / 4 * 4);
  if (px > 40) return (px + 1) / 2 * 2;
  return px;
}
}  // namespace

Font::Impl::Baked& Font::Impl::bake(int px) {
  px = bucket(px);
  if (auto it = baked.find(px); it != baked.end()) return it->second;
  // Shared by all fonts, so atlases of two fonts never carry the same serial; the first is 1,
  // leaving 0 for an atlas that was not baked.
  static std::uint64_t serials = 0;
  Baked b;
  b.latin.resize(224);
  b.marks.resize(std::size(extraMarks));
  int marks[std::size(extraMarks)];
  std::copy(std::begin(extraMarks), std::end(extraMarks), marks);
  stbtt_pack_range ranges[2] = {};
  // A positive size means the distance from ascent to descent, which is why layout and lineHeight
  // divide by ascent - descent.
  ranges[0].font_size = float(px);
  ranges[0].first_unicode_codepoint_in_range = 32;
  ranges[0].num_chars = 224;
  ranges[0].chardata_for_range = b.latin.data();
  ranges[1].font_size = float(px);
  ranges[1].array_of_unicode_codepoints = marks;
  ranges[1].num_chars = int(std::size(extraMarks));
  ranges[1].chardata_for_range = b.marks.data();
  // Small sizes are packed with horizontal oversampling: sharper at the cost of a wider atlas.
  const int over = px <= 36 ? 2 : 1;
  int w = 256, h = 256;
  // Doubles height and width in turn until everything fits: 256x256, 256x512, 512x512 and so on.
  // The break comes before the doubling, so w and h still describe the buffer that was filled.
  for (int attempt = 0; attempt < 8; ++attempt) {
    b.atlas.coverage.assign(std::size_t(w) * std::size_t(h), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, b.atlas.coverage.data(), w, h, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pc, unsigned(over), 1);
    const int ok = stbtt_PackFontRanges(&pc, data.data(), 0, ranges, 2);
    stbtt_PackEnd(&pc);
    if (ok) break;
    (attempt % 2 == 0 ? h : w) *= 2;
  }
  b.atlas.pixelSize = px;
  b.atlas.width = w;
  b.atlas.height = h;
  b.atlas.serial = ++serials;
  return baked.emplace(px, std::move(b)).first->second;
}

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

// The bytes must be in their final vector before stbtt_InitFont sees them. A failure after the
// Font is created releases it through the shared_ptr.
std::shared_ptr<Font> Font::load(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "cannot read the font " + path;
    return nullptr;
  }
  std::shared_ptr<Font> f(new Font());
  f->impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = stbtt_GetFontOffsetForIndex(f->impl_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->impl_->data.data(), offset)) {
    if (why) *why = path + " is not a TrueType font";
    return nullptr;
  }
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&f->impl_->info, &a, &d, &g);
  f->impl_->ascent = float(a);
  f->impl_->descent = float(d);
  f->impl_->gap = float(g);
  return f;
}

std::shared_ptr<Font> Font::standard() {
  // A failed load is remembered as well, so a font installed while the program runs is not picked
  // up until it restarts.
  static const std::shared_ptr<Font> font = [] {
    std::string why;
    auto f = load(standardPath, &why);
    if (!f) log::once(why + ": texts are not drawn (install fonts-dejavu-core)");
    return f;
  }();
  return font;
}

const Font::Atlas& Font::atlas(int pixelSize) { return impl_->bake(pixelSize).atlas; }

float Font::lineHeight(int pixelSize) const {
  const float px = float(bucket(pixelSize));
  const float scale = px / (impl_->ascent - impl_->descent);
  return (impl_->ascent - impl_->descent + impl_->gap) * scale;
}

// Expects a single line: nothing wraps here, and a "\n" would be measured as "?".
float Font::lineWidth(std::string_view line, int pixelSize) {
  const Impl::Baked& b = impl_->bake(pixelSize);
  float w = 0;
  for (int cp : codepoints(line)) w += impl_->glyph(b, cp).xadvance;
  return w;
}

std::vector<Font::Quad> Font::layout(std::string_view text, int pixelSize, ScreenArea box, TextAlignment alignment) {
  const Impl::Baked& b = impl_->bake(pixelSize);
  const float px = float(b.atlas.pixelSize);
  const float scale = px / (impl_->ascent - impl_->descent);
  const float ascent = impl_->ascent * scale;
  const float step = lineHeight(pixelSize);

  // Lines: explicit breaks first, then words that would run past the box's width.
  std::vector<std::vector<int>> lines;
  std::vector<int> all = codepoints(text);
  std::vector<int> line;
  float width = 0;
  auto advance = [&](int cp) { return impl_->glyph(b, cp).xadvance; };
  // Runs one step past the end to close the last line; an empty text therefore counts as one empty
  // line and yields no quads.
  for (std::size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == '\n') {
      lines.push_back(line);
      line.clear();
      width = 0;
      continue;
    }
    const int cp = all[i];
    if (cp == ' ' && box.width > 0) {
      // Look ahead at the next word: if it does not fit, the line ends at this space.
      float word = advance(' ');
      for (std::size_t j = i + 1; j < all.size() && all[j] != ' ' && all[j] != '\n'; ++j) word += advance(all[j]);
      // The space is dropped at the break. With a box of 100, a line of 80, a space of 5 and a
      // word of 20, 105 is too wide and the word starts a new line. A single word wider than the
      // box is never split.
      if (!line.empty() && width + word > box.width) {
        lines.push_back(line);
        line.clear();
        width = 0;
        continue;
      }
    }
    line.push_back(cp);
    width += advance(cp);
  }

  std::vector<Quad> quads;
  // The last line adds only its own height, not the gap below it: three lines with step 22 and px
  // 20 take 66 - 2 = 64.
  const float blockHeight = step * float(lines.size()) - (step - px);
  float baseline = box.y + (box.height - blockHeight) * 0.5f + ascent;
  for (const auto& l : lines) {
    float w = 0;
    for (int cp : l) w += advance(cp);
    float x = box.x;
    if (alignment == TextAlignment::Centre) x = box.x + (box.width - w) * 0.5f;
    if (alignment == TextAlignment::Right) x = box.x + box.width - w;
    // Whole pixels keep small text crisp.
    x = std::round(x);
    const float y = std::round(baseline);
    for (int cp : l) {
      const stbtt_packedchar& g = impl_->glyph(b, cp);
      // Blank glyphs such as the space add no quad but still advance x.
      if (g.x1 > g.x0) {
        Quad q;
        q.x0 = x + g.xoff;
        q.y0 = y + g.yoff;
        q.x1 = x + g.xoff2;
        q.y1 = y + g.yoff2;
        q.s0 = float(g.x0) / float(b.atlas.width);
        q.t0 = float(g.y0) / float(b.atlas.height);
        q.s1 = float(g.x1) / float(b.atlas.width);
        q.t1 = float(g.y1) / float(b.atlas.height);
        quads.push_back(q);
      }
      x += g.xadvance;
    }
    baseline += step;
  }
  return quads;
}

}  // namespace wb
