// Building live objects from definitions: a whole scene, or one tree (the prototype of a
// template). Objects are built first and woken after every field is set.
#pragma once

#include "content/Definition.h"

namespace wb {

class SceneObject;
class World;

// Builds the scene's objects in `world`, resolves references by path (from the scene's roots;
// inside a template copy, from the copy's root, and "/a/b" from the scene's roots),
// then wakes them. Problems (a reference to a missing object, a value of the wrong kind) are
// logged with file and JSON pointer, and the field keeps its default.
void instantiateScene(World& world, const SceneDefinition& scene);

// Builds one tree; references resolve relative to its root ("." is the root itself).
// The definition is copied, so `root` may be a temporary.
SceneObject& instantiateTree(World& world, const ObjectDefinition& root, const std::string& file,
                             SceneObject* parent = nullptr);

}  // namespace wb
