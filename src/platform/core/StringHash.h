// A hash for unordered containers keyed by std::string that are looked up by string_view:
// with std::equal_to<> beside it, a look-up builds no string.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace wb {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace wb
