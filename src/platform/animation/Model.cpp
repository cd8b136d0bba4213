// Look-ups on a model and its skin palettes.
#include "animation/Model.h"

#include <atomic>

namespace wb {
namespace {
std::atomic<bool> meshesKept{true};
}

void setModelMeshesKept(bool keep) { meshesKept = keep; }
bool modelMeshesKept() { return meshesKept; }

std::shared_ptr<const AnimationClip> Model::findClip(std::string_view name) const {
  for (const auto& c : clips) {
    if (c->name == name) return c;
  }
  return nullptr;
}

void skinMatrices(const ModelMesh& mesh, const std::vector<glm::mat4>& bones, std::vector<glm::mat4>& out) {
  out.resize(mesh.joints.size());
  for (std::size_t j = 0; j < mesh.joints.size(); ++j) {
    const int b = mesh.joints[j];
    // The inverse bind matrix acts first, taking a bind-pose vertex into the bone's own frame, and
    // the posed bone then carries it out. A joint of -1 or one past the end of `bones` gets the
    // identity instead.
    out[j] = b >= 0 && std::size_t(b) < bones.size() ? bones[std::size_t(b)] * mesh.inverseBind[j] : glm::mat4(1.f);
  }
}

}  // namespace wb
