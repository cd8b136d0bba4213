// The plain-data input of a nav mesh build: triangles of the walkable static geometry and the
// build settings, and the two ways to gather them (from live objects, from a parsed scene).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace wb {

class World;
struct SceneDefinition;
struct ColliderShape;

// The usual fighter-sized agent: 0.5 m radius, 2 m tall, steps of 0.4 m, slopes up to 45°.
struct NavBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.f;
  float maxClimb = 0.4f;
  float maxSlope = 45.f;   // degrees
  float cellSize = 0.2f;   // horizontal voxel size; smaller is finer and slower
  float cellHeight = 0.1f;
  int tileSize = 32;       // cells per tile side: obstacles re-carve one tile at a time
  friend bool operator==(const NavBuildSettings&, const NavBuildSettings&) = default;
};

// Triangles in world space. Holds no scene objects, so a background load can build from it.
struct NavGeometry {
  NavBuildSettings settings;
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> triangles;  // three vertex indices each

  bool empty() const { return triangles.empty(); }
  void addBox(glm::vec3 center, glm::quat rotation, glm::vec3 halfExtents);
  // A collider's shape placed at an object's world position and rotation. Spheres and upright
  // capsules become eight-sided prisms around them; lying capsules their bounding box.
  void addShape(const ColliderShape& shape, glm::vec3 position, glm::quat rotation);
  // Identifies the input, so that a mesh built in the background is not built again when
  // the same scene's objects come alive (positions count to the millimetre).
  std::uint64_t fingerprint() const;

 private:
  void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside);
};

// What counts as walkable static geometry: every enabled, non-trigger collider on an active
// object at or below an active NavSurface, except on objects that have an enabled RigidBody
// (they move) or a NavObstacle (shown and hidden at run time), and below them. The first
// NavSurface's fields give the settings.
//
// From live objects; main thread only.
NavGeometry collectNavGeometry(const World& world);
// From a parsed scene, before its objects exist; safe on any thread.
NavGeometry collectNavGeometry(const SceneDefinition& scene);

}  // namespace wb
