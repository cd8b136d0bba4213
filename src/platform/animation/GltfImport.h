// Reading a model (skeleton, skinned meshes, materials, clips) from a glTF 2.0 file, `.gltf`
// with its buffers or a single `.glb`. The only file that sees the importer library.
#pragma once

#include <memory>
#include <string>

#include "animation/Model.h"
#include "content/AssetLibrary.h"

namespace wb {

// The model in `path`, or nullptr with the reasons in `errors`. Every node of the file becomes
// a bone, so a mesh hung on a node and a skin's joints both find their bone by name.
std::shared_ptr<Model> importGltf(const std::string& path, ContentErrors& errors);

}  // namespace wb
