// Sprites: reading their JSON and generating their pixels from the pattern.
// Patterns are drawn with a one-pixel soft edge so that scaled-down icons do not shimmer.
#include "ui/Sprite.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "content/AssetLibrary.h"
#include "ui/SpriteParser.h"

namespace wb {

// Turns a sprite's JSON into a recipe, and the recipe into RGBA bytes. parseSprite checks the
// document key by key, reports what it refuses and hands the recipe to the Sprite constructor.
// Nothing is drawn until pixels() is first called; it then walks the picture, asks the distance
// helpers how far each pixel centre lies from the pattern's edge, and lets cover turn that
// distance into alpha. The numbers in this table are cast straight back to SpritePattern by
// parseSprite, so they must follow the enum's order.
const EnumTable& enumTable(SpritePattern) {
  static const EnumTable table("SpritePattern", {{"Solid", 0},
                                                 {"RoundedBox", 1},
                                                 {"Circle", 2},
                                                 {"Ring", 3},
                                                 {"Checker", 4},
                                                 {"Gradient", 5},
                                                 {"Shapes", 6}});
  return table;
}

// Raises both sides to at least 1, so a recipe built in code with width 0 still gives a one-pixel
// column and pixels() never works on an empty buffer. The parser's upper limit of 4096 is not
// applied here.
Sprite::Sprite(SpriteRecipe recipe)
    : name_(std::move(recipe.name)), width_(std::max(1, recipe.width)), height_(std::max(1, recipe.height)),
      colour_(recipe.colour), second_(recipe.secondColour), pattern_(recipe.pattern), detail_(recipe.detail),
      shapes_(std::move(recipe.shapes)) {}

// The second colour and the detail keep their member defaults, so a RoundedBox made this way has a
// corner radius of 4 pixels.
Sprite::Sprite(std::string name, int width, int height, glm::vec4 colour, SpritePattern pattern)
    : name_(std::move(name)), width_(std::max(1, width)), height_(std::max(1, height)), colour_(colour),
      pattern_(pattern) {}

std::string Sprite::name() const {
  if (!name_.empty()) return name_;
  const std::string& full = id();
  const auto slash = full.rfind('/');
  // An id without a slash is returned whole.
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

namespace {

// Coverage of a pixel by a shape whose signed distance (negative inside) is `d`.
float cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

// Folds the point into one quarter around the centre and measures it against the box shrunk by r
// on each side. For 64 x 64 with r 12, the point (0.5, 32) gives qx 11.5 and qy -20, so the
// distance is 11.5 - 12 = -0.5 and cover makes it fully opaque.
float roundedBoxDistance(float px, float py, float w, float h, float r) {
  // A radius over half the shorter side would turn the shrunken box inside out: 12 on a 64 x 16
  // picture becomes 8.
  r = std::min(r, std::min(w, h) * 0.5f);
  const float qx = std::abs(px - w * 0.5f) - (w * 0.5f - r);
  const float qy = std::abs(py - h * 0.5f) - (h * 0.5f - r);
  const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  // The middle term counts only inside the shrunken box, where `outside` is 0; it keeps the
  // distance falling towards the centre.
  return outside + std::min(std::max(qx, qy), 0.f) - r;
}

// Signed distance in pixels (negative inside) to the nearest of `shapes`, scaled to w x h.
float shapesDistance(const std::vector<std::vector<glm::vec2>>& shapes, float px, float py, float w, float h) {
  float best = 1e9f;
  for (const auto& shape : shapes) {
    float edge = 1e9f;
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is measured too.
    for (std::size_t i = 0, j = shape.size() - 1; i < shape.size(); j = i++) {
      const glm::vec2 a{shape[j].x * w, shape[j].y * h}, b{shape[i].x * w, shape[i].y * h};
      // Even-odd rule: each edge crossed to the right of the point flips `inside`. The first test
      // counts a corner shared by two edges once, and skips level edges, for which the division
      // would meet zero.
      if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
      const glm::vec2 ab = b - a, ap{px - a.x, py - a.y};
      const float len = ab.x * ab.x + ab.y * ab.y;
      // The nearest point is held between the edge's ends. Two equal corners give len 0, and the
      // distance is then taken to that corner.
      const float t = len > 0.f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len, 0.f, 1.f) : 0.f;
      edge = std::min(edge, std::hypot(ap.x - ab.x * t, ap.y - ab.y * t));
    }
    // Taking the smallest distance joins the polygons: where two overlap, the overlap stays
    // filled.
    best = std::min(best, inside ? -edge : edge);
  }
  return best;
}

// A missing key counts as success and leaves `out` as it was. Faults carry the path of the bad
// part, such as "/colour/2" for the blue channel.
bool readColour(const nlohmann::json& doc, const char* key, glm::vec4& out, ContentErrors& errors) {
  if (!doc.contains(key)) return true;
  const auto& c = doc[key];
  if (!c.is_array() || (c.size() != 3 && c.size() != 4)) {
    errors.add(std::string("/") + key, "expected a colour [r, g, b] or [r, g, b, a] in 0..1");
    return false;
  }
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (!c[i].is_number() || c[i].get<float>() < 0.f || c[i].get<float>() > 1.f) {
      errors.add(std::string("/") + key + "/" + std::to_string(i), "expected a number in 0..1");
      return false;
    }
    out[int(i)] = std::clamp(c[i].get<float>(), 0.f, 1.f);
  }
  if (c.size() == 3) out.a = 1.f;
  return true;
}

}  // namespace

const std::vector<std::uint8_t>& Sprite::pixels() const {
  // The first caller makes the bytes while others that arrive meanwhile wait, so a const Sprite
  // can be asked from several threads. The result is not made again afterwards.
  std::call_once(made_, [this] {
    pixels_.assign(std::size_t(width_) * height_ * 4, 0);
    const float w = float(width_), h = float(height_);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        glm::vec4 c = colour_;
        float a = 1.f;
        switch (pattern_) {
          case SpritePattern::Solid: break;
          case SpritePattern::RoundedBox: a = cover(roundedBoxDistance(px, py, w, h, detail_)); break;
          case SpritePattern::Circle: {
            const float r = std::min(w, h) * 0.5f;
            a = cover(std::hypot(px - w * 0.5f, py - h * 0.5f) - r);
            break;
          }
          case SpritePattern::Ring: {
            const float r = std::min(w, h) * 0.5f;
            const float d = std::hypot(px - w * 0.5f, py - h * 0.5f);
            // The outer disc times everything outside the inner circle. At 64 x 64 with detail 4
            // the ring is solid from 28.5 to 31.5 pixels from the centre and fades out within one
            // pixel on either side.
            a = cover(d - r) * cover(r - std::max(1.f, detail_) - d);
            break;
          }
          case SpritePattern::Checker: {
            // A detail below 1 truncates to 0, which would divide by zero in the next line.
            const int s = std::max(1, int(detail_));
            if (((x / s) + (y / s)) % 2) c = second_;
            break;
          }
          case SpritePattern::Shapes: {
            const float ink = shapes_.empty() ? 0.f : cover(shapesDistance(shapes_, px, py, w, h));
            const float box = detail_ > 0.f ? cover(roundedBoxDistance(px, py, w, h, detail_)) * second_.a : 0.f;
            // The ink over the box, as if painted on it.
            const float alpha = ink * colour_.a + box * (1.f - ink * colour_.a);
            // Dividing by alpha gives back a colour that is not multiplied by its alpha, as the
            // other patterns store it. Where nothing is painted the division is skipped.
            if (alpha > 0.f) {
              c = (colour_ * (ink * colour_.a) + second_ * (box * (1.f - ink * colour_.a))) / alpha;
            }
            // The alpha is complete here; `a` stays 1, so the final multiplication does not apply
            // coverage twice.
            c.a = alpha;
            break;
          }
          case SpritePattern::Gradient: {
            // Row 0 is exactly the first colour and the last row exactly the second; a picture one
            // pixel high has no last row to divide by and takes the first.
            const float t = height_ > 1 ? float(y) / float(height_ - 1) : 0.f;
            c = colour_ + (second_ - colour_) * t;
            break;
          }
        }
        std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
        p[0] = std::uint8_t(std::lround(c.r * 255));
        p[1] = std::uint8_t(std::lround(c.g * 255));
        p[2] = std::uint8_t(std::lround(c.b * 255));
        p[3] = std::uint8_t(std::lround(std::clamp(c.a * a, 0.f, 1.f) * 255));
      }
    }
  });
  return pixels_;
}

std::shared_ptr<Sprite> parseSprite(const nlohmann::json& doc, ContentErrors& errors) {
  SpriteRecipe recipe;
  if (doc.contains("name")) {
    if (doc["name"].is_string()) recipe.name = doc["name"].get<std::string>();
    else errors.add("/name", "expected a text");
  }
  for (auto [key, target] : {std::pair{"width", &recipe.width}, std::pair{"height", &recipe.height}}) {
    if (!doc.contains(key)) continue;
    const auto& v = doc[key];
    // The integer test comes first, so 64.0 is refused as well as text.
    if (v.is_number_integer() && v.get<int>() >= 1 && v.get<int>() <= 4096) *target = v.get<int>();
    else errors.add(std::string("/") + key, "expected a whole number of pixels from 1 to 4096");
  }
  readColour(doc, "colour", recipe.colour, errors);
  readColour(doc, "secondColour", recipe.secondColour, errors);
  if (doc.contains("pattern")) {
    const auto& p = doc["pattern"];
    // The text test guards the get, which throws on another JSON type.
    auto found = p.is_string() ? enumTable(SpritePattern{}).find(p.get<std::string>()) : std::nullopt;
    if (found) recipe.pattern = SpritePattern(*found);
    else errors.add("/pattern", "expected one of Solid, RoundedBox, Circle, Ring, Checker, Gradient, Shapes");
  }
  if (doc.contains("detail")) {
    if (doc["detail"].is_number() && doc["detail"].get<float>() >= 0) recipe.detail = doc["detail"].get<float>();
    else errors.add("/detail", "expected a number of pixels, 0 or more");
  }
  if (doc.contains("shapes")) {
    const auto& list = doc["shapes"];
    if (!list.is_array()) errors.add("/shapes", "expected a list of polygons");
    for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const auto& flat = list[i];
      const std::string where = "/shapes/" + std::to_string(i);
      if (!flat.is_array() || flat.size() < 6 || flat.size() % 2) {
        errors.add(where, "expected a polygon [x0, y0, x1, y1, ...] of three corners or more");
        continue;
      }
      std::vector<glm::vec2> corners;
      for (std::size_t k = 0; k + 1 < flat.size(); k += 2) {
        // Stopping early leaves too few corners, which the count below detects: eight numbers with
        // a text in fifth place give two corners, and 4 is not 8.
        if (!flat[k].is_number() || !flat[k + 1].is_number()) break;
        corners.push_back({flat[k].get<float>(), flat[k + 1].get<float>()});
      }
      const bool inPicture = std::all_of(corners.begin(), corners.end(), [](glm::vec2 c) {
        return c.x >= 0.f && c.x <= 1.f && c.y >= 0.f && c.y <= 1.f;
      });
      if (corners.size() * 2 != flat.size() || !inPicture) errors.add(where, "expected corners from 0 to 1");
      else recipe.shapes.push_back(std::move(corners));
    }
  }
  return std::make_shared<Sprite>(std::move(recipe));
}

}  // namespace wb
