// How content errors show a JSON value that did not fit: "abc" in quotes, numbers as written,
// "a list" or "an object" for containers. Shared by every content parser.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace wb {

std::string jsonShown(const nlohmann::json& value);

}  // namespace wb
