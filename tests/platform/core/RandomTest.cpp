// The seedable random source: ranges as the game expects them, and repeatability.
#include <gtest/gtest.h>

#include <set>

#include "core/Random.h"

namespace wb {
namespace {

// Checks that ranges and choices stay within their bounds and that equal seeds repeat, using fixed
// seeds so that each run draws the same numbers.
TEST(RandomSource, IntegerRangesAreHalfOpenAndAnEmptyRangeGivesItsStart) {
  Random r(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(r.range(3, 7));
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  EXPECT_EQ(r.range(5, 5), 5);
  // A reversed range counts as empty and also gives its first argument.
  EXPECT_EQ(r.range(5, 2), 5);
  EXPECT_EQ(r.range(-3, -2), -3);
}

TEST(RandomSource, TheSameSeedGivesTheSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    // Drawn once and kept, since another call would move a out of step with b.
    int x = a.range(0, 1000);
    EXPECT_EQ(x, b.range(0, 1000));
    // Two seeds may agree on single draws, so one difference in a hundred is enough.
    differs |= x != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(RandomSource, FloatRangesAndChoicesStayInside) {
  Random r(7);
  std::vector<std::string> names{"a", "b", "c"};
  for (int i = 0; i < 500; ++i) {
    float f = r.range(1.5f, 2.5f);
    EXPECT_GE(f, 1.5f);
    EXPECT_LE(f, 2.5f);
    const std::string& pick = r.choice(names);
    EXPECT_TRUE(pick == "a" || pick == "b" || pick == "c");
  }
  EXPECT_EQ(r.range(2.f, 1.f), 2.f);
}

}  // namespace
}  // namespace wb
