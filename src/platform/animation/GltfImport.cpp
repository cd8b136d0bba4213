// glTF through the asset importer: its node tree becomes our skeleton, its meshes our skinned
// meshes, its animations our clips (key times in the importer's ticks become seconds).
#include "animation/GltfImport.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <map>

namespace wb {
namespace {

glm::mat4 toGlm(const aiMatrix4x4& m) {
  glm::mat4 out;
  for (int r = 0; r < 4; ++r) {
    // The importer's matrices are row-major, so row and column swap places here. A translation's
    // x, which the importer keeps at m[0][3], lands in out[3][0].
    for (int c = 0; c < 4; ++c) out[c][r] = m[r][c];  // ours are column-major
  }
  return out;
}

glm::vec3 toGlm(const aiVector3D& v) { return {v.x, v.y, v.z}; }
// The glm constructor takes w first. Normalizing keeps rounded key values from adding scale to the
// rotation.
glm::quat toGlm(const aiQuaternion& q) { return glm::normalize(glm::quat(q.w, q.x, q.y, q.z)); }

// Walks one scene into one model. It holds references only, so the scene, the model and the error
// list must outlive it. addNode has to finish for the whole tree before addMeshes runs, because
// meshes look up both boneOf and the skeleton's names.
struct Reader {
  const aiScene& scene;
  Model& model;
  ContentErrors& errors;
  // Keyed by node address rather than name, so meshes on two nodes of the same name still find
  // their own bones.
  std::map<const aiNode*, int> boneOf;

  // Appends the node and then its children, depth first, so a parent's index is always lower than
  // its children's.
  void addNode(const aiNode& node, int parent) {
    Bone bone;
    // An unnamed node takes its own index as a name: the fifth bone becomes "node4".
    bone.name = node.mName.length ? std::string(node.mName.C_Str()) : "node" + std::to_string(model.skeleton.bones.size());
    bone.parent = parent;
    bone.rest = BoneTransform::fromMatrix(toGlm(node.mTransformation));
    const int index = int(model.skeleton.bones.size());
    // Looked up before the push, or the bone would find itself. A duplicate is still added, since
    // its children and meshes refer to it by index.
    if (model.skeleton.find(bone.name) >= 0) {
      errors.add("/nodes", "two nodes are named \"" + bone.name + "\"; clips and skins reach only the first");
    }
    model.skeleton.bones.push_back(std::move(bone));
    boneOf[&node] = index;
    for (unsigned i = 0; i < node.mNumChildren; ++i) addNode(*node.mChildren[i], index);
  }

  // A mesh used by two nodes is copied once for each, every copy tied to its own node's bone.
  void addMeshes(const aiNode& node) {
    for (unsigned i = 0; i < node.mNumMeshes; ++i) addMesh(*scene.mMeshes[node.mMeshes[i]], boneOf[&node]);
    for (unsigned i = 0; i < node.mNumChildren; ++i) addMeshes(*node.mChildren[i]);
  }

  void addMesh(const aiMesh& in, int nodeBone) {
    ModelMesh mesh;
    mesh.name = in.mName.C_Str();
    mesh.bone = nodeBone;
    mesh.positions.reserve(in.mNumVertices);
    mesh.normals.reserve(in.mNumVertices);
    mesh.indices.reserve(std::size_t(in.mNumFaces) * 3);
    for (unsigned v = 0; v < in.mNumVertices; ++v) {
      mesh.positions.push_back(toGlm(in.mVertices[v]));
      // The fallback keeps normals the same length as positions when a mesh has none.
      mesh.normals.push_back(in.mNormals ? toGlm(in.mNormals[v]) : glm::vec3(0, 1, 0));
    }
    for (unsigned f = 0; f < in.mNumFaces; ++f) {
      const aiFace& face = in.mFaces[f];
      if (face.mNumIndices != 3) continue;  // points and lines left by triangulation
      mesh.indices.insert(mesh.indices.end(), face.mIndices, face.mIndices + 3);
    }
    if (in.mMaterialIndex < scene.mNumMaterials) {
      const aiMaterial* m = scene.mMaterials[in.mMaterialIndex];
      aiColor4D c;
      // The diffuse colour is asked for only if there is no base colour; with neither, the mesh
      // keeps its default colour.
      if (aiGetMaterialColor(m, AI_MATKEY_BASE_COLOR, &c) == AI_SUCCESS ||
          aiGetMaterialColor(m, AI_MATKEY_COLOR_DIFFUSE, &c) == AI_SUCCESS) {
        mesh.colour = {c.r, c.g, c.b, c.a};
      }
    }
    if (in.mNumBones > 0) addSkin(in, mesh);
    model.meshes.push_back(std::move(mesh));
  }

  // Fills the joint palette, then gives each vertex up to four palette slots with weights that add
  // up to 1. The stored joint numbers index mesh.joints, not the skeleton.
  void addSkin(const aiMesh& in, ModelMesh& mesh) {
    // Limited to four influences by the importer; kept heaviest first.
    std::vector<std::vector<std::pair<float, std::uint8_t>>> influences(in.mNumVertices);
    // Slots are stored in a byte, so 0 to 255 is all a vertex can name.
    const unsigned palette = std::min(in.mNumBones, 256u);
    if (in.mNumBones > palette) errors.add("/skins", "mesh \"" + mesh.name + "\" has more than 256 joints; the rest are left out");
    for (unsigned b = 0; b < palette; ++b) {
      const aiBone& bone = *in.mBones[b];
      int index = model.skeleton.find(bone.mName.C_Str());
      if (index < 0) errors.add("/skins", "joint \"" + std::string(bone.mName.C_Str()) + "\" is no node of the file");
      // An unknown joint is pushed too, as a negative index; skipping it would shift later slots
      // away from the b stored in the influences.
      mesh.joints.push_back(index);
      mesh.inverseBind.push_back(toGlm(bone.mOffsetMatrix));
      for (unsigned w = 0; w < bone.mNumWeights; ++w) {
        const aiVertexWeight& vw = bone.mWeights[w];
        if (vw.mVertexId < in.mNumVertices && vw.mWeight > 0.f) influences[vw.mVertexId].emplace_back(vw.mWeight, std::uint8_t(b));
      }
    }
    mesh.vertexJoints.resize(in.mNumVertices, {0, 0, 0, 0});
    mesh.vertexWeights.resize(in.mNumVertices, glm::vec4(0.f));
    for (unsigned v = 0; v < in.mNumVertices; ++v) {
      auto& list = influences[v];
      std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      // Weights are divided by the sum of those kept, which also makes up for joints cut from the
      // palette. Weights of 0.6 and 0.2 total 0.8 and become 0.75 and 0.25. Unused slots stay at
      // joint 0 with weight 0 and add nothing.
      float total = 0.f;
      for (std::size_t k = 0; k < list.size() && k < 4; ++k) total += list[k].first;
      if (total <= 0.f) {
        // A vertex no joint holds stays where the first joint takes it, not at the origin.
        mesh.vertexWeights[v] = {1.f, 0.f, 0.f, 0.f};
        continue;
      }
      for (std::size_t k = 0; k < list.size() && k < 4; ++k) {
        mesh.vertexJoints[v][k] = list[k].second;
        mesh.vertexWeights[v][int(k)] = list[k].first / total;
      }
    }
  }

  void addClips() {
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
      const aiAnimation& in = *scene.mAnimations[a];
      auto clip = std::make_shared<AnimationClip>();
      clip->name = in.mName.length ? std::string(in.mName.C_Str()) : "clip" + std::to_string(a);
      // A missing rate counts as one tick per second, which avoids dividing by zero. At 1000 ticks
      // per second, a key at 250 falls at 0.25 s.
      const double ticks = in.mTicksPerSecond > 0 ? in.mTicksPerSecond : 1.0;
      clip->duration = in.mDuration / ticks;
      clip->tracks.reserve(in.mNumChannels);
      for (unsigned c = 0; c < in.mNumChannels; ++c) {
        const aiNodeAnim& ch = *in.mChannels[c];
        BoneTrack track;
        // Tracks name their bone instead of holding an index, so a clip is not bound to this
        // skeleton's order.
        track.bone = ch.mNodeName.C_Str();
        track.translation.reserve(ch.mNumPositionKeys);
        track.rotation.reserve(ch.mNumRotationKeys);
        track.scale.reserve(ch.mNumScalingKeys);
        for (unsigned k = 0; k < ch.mNumPositionKeys; ++k) {
          track.translation.push_back({float(ch.mPositionKeys[k].mTime / ticks), toGlm(ch.mPositionKeys[k].mValue)});
        }
        for (unsigned k = 0; k < ch.mNumRotationKeys; ++k) {
          track.rotation.push_back({float(ch.mRotationKeys[k].mTime / ticks), toGlm(ch.mRotationKeys[k].mValue)});
        }
        for (unsigned k = 0; k < ch.mNumScalingKeys; ++k) {
          track.scale.push_back({float(ch.mScalingKeys[k].mTime / ticks), toGlm(ch.mScalingKeys[k].mValue)});
        }
        clip->tracks.push_back(shareTrack(std::move(track)));
      }
      if (model.findClip(clip->name)) errors.add("/animations", "two animations are named \"" + clip->name + "\"; only the first is used");
      model.clips.push_back(std::move(clip));
    }
  }
};

}  // namespace

// Returns nullptr only when the file gives no scene or no root node. Later faults go into errors
// and the model is still returned.
std::shared_ptr<Model> importGltf(const std::string& path, ContentErrors& errors) {
  Assimp::Importer importer;
  // Nothing that flattens or merges the node tree: the nodes are the skeleton.
  // Without meshes to keep, the steps that only shape meshes are left out.
  const bool meshes = modelMeshesKept();
  const unsigned steps = aiProcess_ValidateDataStructure |
                         (meshes ? aiProcess_Triangulate | aiProcess_LimitBoneWeights | aiProcess_GenSmoothNormals : 0u);
  // The importer owns the scene and frees it on return, so everything the model needs is copied
  // out before then.
  const aiScene* scene = importer.ReadFile(path, steps);
  if (!scene || !scene->mRootNode) {
    errors.add("", std::string("cannot be read as glTF: ") + importer.GetErrorString());
    return nullptr;
  }
  auto model = std::make_shared<Model>();
  Reader reader{*scene, *model, errors, {}};
  // The root's parent is -1.
  reader.addNode(*scene->mRootNode, -1);
  if (meshes) reader.addMeshes(*scene->mRootNode);
  reader.addClips();
  return model;
}

}  // namespace wb
