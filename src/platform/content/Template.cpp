// Templates and their prototypes, built on first use in a world where nothing runs.
#include "content/Template.h"

#include "content/Instantiate.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/World.h"

namespace wb {

World& prototypeWorld() {
  // Never destroyed: prototypes may be copied until the very end of the program.
  static World* world = new World(World::Kind::Detached);
  return *world;
}

Template::Template(ObjectDefinition definition, std::string file)
    : definition_(std::move(definition)), file_(std::move(file)) {}

const SceneObject& Template::prototype() const {
  if (!prototype_) prototype_ = Ref<SceneObject>(instantiateTree(prototypeWorld(), definition_, file_));
  return *prototype_;
}

SceneObject& spawn(const Template& source, glm::vec3 position, glm::quat rotation, SceneObject* parent) {
  return world().spawn(source.prototype(), position, rotation, parent);
}

SceneObject& spawn(const Template& source, SceneObject* parent) {
  const SceneObject& p = source.prototype();
  return world().spawn(p, p.position(), p.rotation(), parent);
}

}  // namespace wb
