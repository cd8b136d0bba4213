// A model asset: the skeleton, the meshes skinned to it (or hung on one of its bones) with their
// materials, and the clips made for it. What fills one from a file is GltfImport.h; drawing it
// is the renderer's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "animation/AnimationClip.h"
#include "animation/Skeleton.h"
#include "core/Asset.h"

namespace wb {

struct ModelMesh {
  std::string name;
  std::vector<glm::vec3> positions;  // in the model's space at the bind pose
  std::vector<glm::vec3> normals;
  std::vector<std::uint32_t> indices;  // triangles
  glm::vec4 colour{1.f};               // the material's base colour
  // Skinned meshes: the bones that move them (the palette), with each one's inverse bind
  // matrix, and per vertex up to four palette entries and their weights (summing to 1).
  std::vector<int> joints;
  std::vector<glm::mat4> inverseBind;
  std::vector<std::array<std::uint8_t, 4>> vertexJoints;
  std::vector<glm::vec4> vertexWeights;
  // Meshes without a skin follow the one bone (node) they hang on; -1 for the model's root.
  int bone = -1;

  bool skinned() const { return !joints.empty(); }
};

class Model : public Asset {
 public:
  static constexpr const char* assetKind = "Model";

  Skeleton skeleton;
  std::vector<ModelMesh> meshes;
  std::vector<std::shared_ptr<const AnimationClip>> clips;

  std::shared_ptr<const AnimationClip> findClip(std::string_view name) const;
};

// Whether models read from now on keep their meshes. Only drawing reads them, so a run that
// draws nothing (headless: the bot, replays) turns this off and keeps skeletons and clips alone.
void setModelMeshesKept(bool keep);
bool modelMeshesKept();

// The matrices that carry a skinned mesh's bind-pose vertices to where `bones` (model-space
// bone matrices, modelMatrices() of Skeleton.h) put them: one per palette entry.
void skinMatrices(const ModelMesh& mesh, const std::vector<glm::mat4>& bones, std::vector<glm::mat4>& out);

}  // namespace wb
