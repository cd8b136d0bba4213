// The engine's one seedable source of randomness. Everything random in the game draws from
// it, so that a run with the same seed and inputs repeats exactly.
#pragma once

#include <cstdint>
#include <vector>

namespace wb {

class Random {
 public:
  static constexpr std::uint64_t defaultSeed = 20261223;

  explicit Random(std::uint64_t seed = defaultSeed) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  // A whole number from a up to b - 1, each equally likely; a when b <= a.
  int range(int a, int b);
  // A number in [a, b]; a when b <= a.
  float range(float a, float b);
  // A number in [0, 1).
  double unit();
  template <class T>
  const T& choice(const std::vector<T>& items) {
    return items[std::size_t(range(0, int(items.size())))];
  }

 private:
  std::uint64_t next();
  std::uint64_t seed_ = 0;
  std::uint64_t state_[4] = {};
};

}  // namespace wb
