// Definitions to live objects: build every object, then set fields (now that every path can be
// resolved), then wake the lot in creation order.
#include "content/Instantiate.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/World.h"

namespace wb {
namespace {

struct Built {
  const ComponentDefinition* definition;
  Component* component;
  Ref<SceneObject> scope;  // the template copy its paths are relative to; null for scene paths
};

SceneObject& build(World& world, const ObjectDefinition& def, SceneObject* parent, Ref<SceneObject> scope,
                   std::vector<Built>& built) {
  SceneObject& o = world.create(def.name, parent);
  o.setTag(def.tag);
  o.setLocalPosition(def.position);
  o.setLocalRotation(def.rotation);
  o.setLocalScale(def.scale);
  if (def.templateRoot) scope = Ref<SceneObject>(o);
  for (const ComponentDefinition& c : def.components) {
    Component* made = o.add(*c.type);
    if (!made) continue;
    made->setEnabled(c.enabled);
    built.push_back({&c, made, scope});
  }
  for (const ObjectDefinition& child : def.children) build(world, child, &o, scope, built);
  // Activity last, so that an inactive object's children are built like any others.
  o.setActive(def.active);
  return o;
}

// Paths become links; everything else passes through.
bool resolve(Value& v, const std::function<SceneObject*(const std::string&)>& lookup, std::string& missing) {
  if (auto* p = std::get_if<ValuePath>(&v.data)) {
    SceneObject* target = lookup(p->path);
    if (!target) {
      missing = p->path;
      return false;
    }
    v = ValueLink{target->handle()};
  } else if (auto* list = std::get_if<ValueList>(&v.data)) {
    for (Value& x : *list) {
      if (!resolve(x, lookup, missing)) return false;
    }
  } else if (auto* record = std::get_if<ValueRecord>(&v.data)) {
    for (auto& [n, x] : *record) {
      if (!resolve(x, lookup, missing)) return false;
    }
  }
  return true;
}

void setFields(World& world, const std::vector<Built>& built, const std::string& file) {
  for (const Built& b : built) {
    auto lookup = [&](const std::string& path) -> SceneObject* {
      if (path.starts_with("/") || !b.scope) return world.find(path);
      return b.scope->find(path);
    };
    for (const auto& f : b.definition->fields) {
      Value v = f.value;
      std::string missing;
      if (!resolve(v, lookup, missing)) {
        log::line(file + ": " + f.pointer + ": no object at \"" + missing + "\"");
        continue;
      }
      if (std::string why = f.info->set(fieldTarget(*b.component), v); !why.empty()) {
        log::line(file + ": " + f.pointer + ": " + why);
      }
    }
  }
}

}  // namespace

void instantiateScene(World& world, const SceneDefinition& scene) {
  world.holdWakes();
  std::vector<Built> built;
  for (const ObjectDefinition& def : scene.objects) build(world, def, nullptr, {}, built);
  setFields(world, built, scene.file);
  world.releaseWakes();
}

SceneObject& instantiateTree(World& world, const ObjectDefinition& root, const std::string& file, SceneObject* parent) {
  world.holdWakes();
  std::vector<Built> built;
  ObjectDefinition scoped = root;
  scoped.templateRoot = true;
  SceneObject& made = build(world, scoped, parent, {}, built);
  setFields(world, built, file);
  world.releaseWakes();
  return made;
}

}  // namespace wb
