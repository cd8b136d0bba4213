// glTF reading for a build without the importer library (the browser's, for now): every model
// is refused with the reason, and the game goes on without it.
#include "animation/GltfImport.h"

namespace wb {

std::shared_ptr<Model> importGltf(const std::string& path, ContentErrors& errors) {
  errors.add("", path + ": glTF models cannot be read in this build (it has no importer)");
  return nullptr;
}

}  // namespace wb
