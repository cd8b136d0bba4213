// The non-template parts of field binding: resolving references and wording errors.
#include "core/Describe.h"

#include <cmath>

#include "core/SceneObject.h"

namespace wb::detail {

// A null result has two meanings, told apart by `why`: left untouched it means "no reference" and
// the field is cleared, written to it means the value was refused. The caller must therefore pass
// in an empty string.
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
  // A component of another type is not refused yet: its object is searched for the wanted type, as
  // if the object itself had been given.
  if (component && component->type().isA(*componentType)) return component;
  if (!object && component) object = &component->object();
  if (object) {
    if (Component* found = object->get(*componentType)) return found;
    *why = object->name() + " has no " + componentType->name;
  }
  return nullptr;
}

std::optional<std::int64_t> wholeNumber(const Value& v) {
  if (auto i = v.as<std::int64_t>()) return *i;
  // 2^63 itself is out: the largest double below it is the last that converts.
  constexpr double kLimit = 9223372036854775808.0;
  // The range test comes before the cast because converting an out-of-range double is undefined.
  // 3.0 gives 3, 2.5 gives nothing, and -2^63 is allowed because it is exactly representable.
  if (auto d = v.as<double>(); d && std::isfinite(*d) && *d == std::floor(*d) && *d >= -kLimit && *d < kLimit) {
    return std::int64_t(*d);
  }
  return std::nullopt;
}

// The upper bound is unsigned so that the maximum of a 64-bit unsigned field prints correctly.
std::string outOfRange(std::int64_t got, std::int64_t lowest, std::uint64_t highest) {
  return "expected an integer from " + std::to_string(lowest) + " to " + std::to_string(highest) + ", got " +
         std::to_string(got);
}

std::string numberExpected(const Value& v, const char* what) {
  if (auto s = v.as<std::string>()) return std::string("expected ") + what + ", got \"" + *s + "\"";
  return std::string("expected ") + what;
}

}  // namespace wb::detail
