// Whole-number arithmetic that stops at the ends of int instead of wrapping: cash, counters
// and scores that saved data or content may have pushed to the edge.
#pragma once

#include <algorithm>
#include <climits>

namespace wb {

constexpr int saturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp(static_cast<long long>(a) + b, static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}

}  // namespace wb
