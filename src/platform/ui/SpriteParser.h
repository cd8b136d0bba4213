// Reading a Sprite from its JSON document, for the asset library. Only .cpp files include
// this, so that no JSON header reaches code that merely uses sprites.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>

#include "content/AssetLibrary.h"
#include "ui/Sprite.h"

namespace wb {

// Faults are reported into `errors`; a sprite with faults is still made, with defaults.
std::shared_ptr<Sprite> parseSprite(const nlohmann::json& doc, ContentErrors& errors);

}  // namespace wb
