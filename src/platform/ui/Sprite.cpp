// Sprites: reading their JSON and generating their pixels from the pattern.
// Patterns are drawn with a one-pixel soft edge so that scaled-down icons do not shimmer.
#include "ui/Sprite.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "content/AssetLibrary.h"
#include "ui/SpriteParser.h"

namespace wb {

const EnumTable& enumTable(SpritePattern) {
  static const EnumTable table("SpritePattern", {{"Solid", 0},
                                                 {"RoundedBox", 1},
                                                 {"Circle", 2},
                                                 {"Ring", 3},
                                                 {"Checker", 4},
                                                 {"Gradient", 5}});
  return table;
}

Sprite::Sprite(SpriteRecipe recipe)
    : name_(std::move(recipe.name)), width_(std::max(1, recipe.width)), height_(std::max(1, recipe.height)),
      colour_(recipe.colour), second_(recipe.secondColour), pattern_(recipe.pattern), detail_(recipe.detail) {}

Sprite::Sprite(std::string name, int width, int height, glm::vec4 colour, SpritePattern pattern)
    : name_(std::move(name)), width_(std::max(1, width)), height_(std::max(1, height)), colour_(colour),
      pattern_(pattern) {}

std::string Sprite::name() const {
  if (!name_.empty()) return name_;
  const std::string& full = id();
  const auto slash = full.rfind('/');
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

namespace {

// Coverage of a pixel by a shape whose signed distance (negative inside) is `d`.
float cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

float roundedBoxDistance(float px, float py, float w, float h, float r) {
  r = std::min(r, std::min(w, h) * 0.5f);
  const float qx = std::abs(px - w * 0.5f) - (w * 0.5f - r);
  const float qy = std::abs(py - h * 0.5f) - (h * 0.5f - r);
  const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - r;
}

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
            a = cover(d - r) * cover(r - std::max(1.f, detail_) - d);
            break;
          }
          case SpritePattern::Checker: {
            const int s = std::max(1, int(detail_));
            if (((x / s) + (y / s)) % 2) c = second_;
            break;
          }
          case SpritePattern::Gradient: {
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
    if (v.is_number_integer() && v.get<int>() >= 1 && v.get<int>() <= 4096) *target = v.get<int>();
    else errors.add(std::string("/") + key, "expected a whole number of pixels from 1 to 4096");
  }
  readColour(doc, "colour", recipe.colour, errors);
  readColour(doc, "secondColour", recipe.secondColour, errors);
  if (doc.contains("pattern")) {
    const auto& p = doc["pattern"];
    auto found = p.is_string() ? enumTable(SpritePattern{}).find(p.get<std::string>()) : std::nullopt;
    if (found) recipe.pattern = SpritePattern(*found);
    else errors.add("/pattern", "expected one of Solid, RoundedBox, Circle, Ring, Checker, Gradient");
  }
  if (doc.contains("detail")) {
    if (doc["detail"].is_number() && doc["detail"].get<float>() >= 0) recipe.detail = doc["detail"].get<float>();
    else errors.add("/detail", "expected a number of pixels, 0 or more");
  }
  return std::make_shared<Sprite>(std::move(recipe));
}

}  // namespace wb
