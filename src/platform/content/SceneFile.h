// Reading content files into definitions: scenes, templates and object trees, with every
// field bound by its type and every mistake reported with file, JSON pointer and expectation.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

#include "content/AssetLibrary.h"
#include "content/Definition.h"

namespace wb {

// Parses one object (and its children) at JSON pointer `pointer` of a document.
ObjectDefinition parseObject(const nlohmann::json& json, const std::string& pointer, ContentErrors& errors);
// Converts a JSON value to a field value of `type` (assets are loaded, object paths kept as paths).
// Returns false with `why` when it does not fit.
bool parseFieldValue(const nlohmann::json& json, const FieldType& type, Value& out, std::string& why);

// A scene file: content/scenes/<name>.json. Errors are returned in `errors` (whose file names
// the scene file); the definition holds what could be read (a missing file gives none). A file
// read again unchanged gives the definition read before, shared.
std::shared_ptr<const SceneDefinition> readSceneFile(const std::string& name, ContentErrors& errors);
bool sceneFileExists(const std::string& name);
// The same from JSON text; nullopt when the text is not a scene at all.
std::optional<SceneDefinition> parseScene(const std::string& name, const std::string& text, ContentErrors& errors);

// The asset kinds the content layer owns: "Template" and the data asset classes.
void registerContentKinds();

}  // namespace wb
