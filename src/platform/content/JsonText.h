// How content errors show a JSON value that did not fit: "abc" in quotes, numbers as written,
// "a list" or "an object" for containers. Shared by every content parser.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace wb {

std::string jsonShown(const nlohmann::json& value);

// How deep content may nest (lists and objects inside each other). Far beyond any real scene,
// and shallow enough that every parser's recursion stays small on the loader thread's stack.
constexpr int kMaxContentDepth = 128;
// The JSON pointer of the first value nested deeper than kMaxContentDepth, or nullopt.
std::optional<std::string> tooDeep(const nlohmann::json& document);

}  // namespace wb
