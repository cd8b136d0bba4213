// What the 3D pass draws this frame: instances of a few unit meshes with a world matrix and a
// colour, split into solid ones and blended ones. Gathered from the scene without any GL, so
// tests can read it; the renderer only uploads and draws it.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace wb {

class Model;

// Unit meshes: a cube of side 1, a sphere of diameter 1, a cylinder of diameter 1 and height 1
// along y, a 1 x 1 plane facing +y, and a disc of diameter 1 facing +y that fades to its rim
// (shadow blobs). All centred on the origin.
enum class MeshKind { Box, Sphere, Cylinder, Plane, Disc, Count };

struct DrawItem {
  MeshKind mesh = MeshKind::Box;
  glm::mat4 model{1.f};
  glm::vec4 colour{1.f};
  bool lit = true;
};

// One mesh of a model, skinned on the GPU: its vertices go through the palette (one matrix per
// joint of the mesh's skin, or the one bone an unskinned mesh hangs on), then `world`.
struct SkinnedDraw {
  std::shared_ptr<const Model> model;  // keeps the mesh alive while the frame is drawn
  std::size_t mesh = 0;                // index into the model's meshes
  glm::mat4 world{1.f};                // the model's space to the world's
  std::vector<glm::mat4> palette;
  glm::vec4 tint{1.f};                 // multiplies the material's colour
};

struct DrawList {
  std::vector<DrawItem> solid;
  std::vector<DrawItem> blended;  // drawn after the solid ones, without writing depth
  std::vector<SkinnedDraw> skinned;

  void add(const DrawItem& item) { (item.colour.a < 0.999f ? blended : solid).push_back(item); }
  void clear() {
    solid.clear();
    blended.clear();
    skinned.clear();
  }
  std::size_t size() const { return solid.size() + blended.size() + skinned.size(); }
};

}  // namespace wb
