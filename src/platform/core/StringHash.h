// A hash for unordered containers keyed by std::string that are looked up by string_view:
// with std::equal_to<> beside it, a look-up builds no string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wb {

struct StringHash {
  using is_transparent = void;
  // FNV-1a: the keys are short names (keys, inputs), read several times a frame, where it is
  // quicker than the library's general hash.
  std::size_t operator()(std::string_view s) const {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

}  // namespace wb
