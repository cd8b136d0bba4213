// The non-template parts of field binding: resolving references and wording errors.
#include "core/Describe.h"

#include "core/SceneObject.h"

namespace wb::detail {

Tracked* resolveLink(const Value& v, const TypeInfo* componentType, bool wantObject, std::string* why) {
  if (v.isNone()) return nullptr;
  const ValueLink* link = v.as<ValueLink>();
  if (!link) {
    *why = v.as<ValuePath>() ? "the path " + v.as<ValuePath>()->path + " names no object"
                             : std::string("expected a reference");
    return nullptr;
  }
  Tracked* t = Tracked::resolve(link->id);
  if (!t) return nullptr;  // a reference to something already destroyed reads as null
  auto* object = dynamic_cast<SceneObject*>(t);
  auto* component = dynamic_cast<Component*>(t);
  if (wantObject) return object ? object : &component->object();
  if (component && component->type().isA(*componentType)) return component;
  if (!object && component) object = &component->object();
  if (object) {
    if (Component* found = object->get(*componentType)) return found;
    *why = object->name() + " has no " + componentType->name;
  }
  return nullptr;
}

std::string numberExpected(const Value& v, const char* what) {
  if (auto s = v.as<std::string>()) return std::string("expected ") + what + ", got \"" + *s + "\"";
  return std::string("expected ") + what;
}

}  // namespace wb::detail
