// Templates: object trees kept as content, copied into the scene at run time. The copy source
// (the prototype) is built once, on first use, in a detached world where nothing ever runs.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "content/Definition.h"
#include "core/Asset.h"
#include "core/Handle.h"

namespace wb {

class SceneObject;
class World;

class Template : public Asset {
 public:
  static constexpr const char* assetKind = "Template";

  explicit Template(ObjectDefinition definition, std::string file);
  const ObjectDefinition& definition() const { return definition_; }

  // The prototype to copy from; main thread only.
  const SceneObject& prototype() const;

 private:
  ObjectDefinition definition_;
  std::string file_;
  mutable Ref<SceneObject> prototype_;
};

// A copy of a template in the current engine's world, at a position and rotation.
SceneObject& spawn(const Template& source, glm::vec3 position, glm::quat rotation,
                   SceneObject* parent = nullptr);
SceneObject& spawn(const Template& source, SceneObject* parent = nullptr);

// The world that holds every prototype; it lives as long as the program.
World& prototypeWorld();

}  // namespace wb
