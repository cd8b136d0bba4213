// Parsed, not yet built content: the plain-data form of an object tree, made from JSON off the
// main thread and turned into live objects on it (Instantiate.h). Holds no live objects.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

#include "core/TypeInfo.h"
#include "core/Value.h"

namespace wb {

struct ComponentDefinition {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  struct Field {
    const FieldInfo* info;
    Value value;
    std::string pointer;  // JSON pointer of the value, for errors found while building
  };
  std::vector<Field> fields;
  std::string pointer;
};

struct ObjectDefinition {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
  std::vector<ComponentDefinition> components;
  std::vector<ObjectDefinition> children;
  std::string pointer;
  // The root of a template copy: paths in its subtree are relative to it ("/a/b" is a scene path).
  bool templateRoot = false;

  // The definition of a descendant by path "a/b", or nullptr.
  ObjectDefinition* find(std::string_view path);
};

// What a scene file holds.
struct SceneDefinition {
  std::string name;
  std::string file;
  std::vector<ObjectDefinition> objects;
};

}  // namespace wb
