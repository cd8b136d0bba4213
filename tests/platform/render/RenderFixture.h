// Shared pieces of the render tests: SDL's offscreen driver chosen before SDL starts (unless
// the run chose a driver itself, such as x11 under Xvfb), and pixel helpers. Not a test itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace wb::test {

inline void useOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  glm::vec3 at(int x, int y) const {
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
  }
  // The share of pixels in a box whose colour is within `tolerance` of `colour` (each channel).
  float share(int x0, int y0, int x1, int y1, glm::vec3 colour, float tolerance) const {
    int match = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        const glm::vec3 c = at(x, y);
        ++all;
        if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
            std::abs(c.b - colour.b) <= tolerance) {
          ++match;
        }
      }
    }
    return all ? float(match) / float(all) : 0.f;
  }
  // How many different colours (in 5-bit steps) a box holds: a blank picture has one.
  std::size_t colours(int x0, int y0, int x1, int y1) const {
    std::vector<bool> seen(1 << 15, false);
    std::size_t n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        const std::size_t key = std::size_t(p[0] >> 3) << 10 | std::size_t(p[1] >> 3) << 5 | std::size_t(p[2] >> 3);
        if (!seen[key]) seen[key] = true, ++n;
      }
    }
    return n;
  }
};

}  // namespace wb::test
