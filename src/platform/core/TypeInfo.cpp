// Look-ups on type descriptions and the registry of classes known by name.
#include "core/TypeInfo.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <string>

#include "core/Failure.h"

namespace wb {

// Descriptions are plain data searched in order, and a class's look-ups climb from its own
// description through `base`, so the most derived match wins. Classes are also kept in a registry
// by name. invokeOperation is where a loosely typed value meets a described operation: it converts
// the argument to the kind the operation declares, makes the call, and turns a refused argument or
// an exception into false with a message.
std::optional<std::int64_t> EnumTable::find(std::string_view valueName) const {
  for (const auto& [n, v] : values_) {
    if (n == valueName) return v;
  }
  return std::nullopt;
}

bool EnumTable::hasValue(std::int64_t value) const {
  for (const auto& [n, v] : values_) {
    if (v == value) return true;
  }
  return false;
}

// When two names share a value, the first listed is given. A value without a name comes out as its
// digits, such as "7", which find does not turn back into a number.
std::string EnumTable::nameOf(std::int64_t value) const {
  for (const auto& [n, v] : values_) {
    if (v == value) return n;
  }
  return std::to_string(value);
}

// The phrases are made to follow words like "expected", and a list adds its element's phrase: "a
// list of a number". Enum, component, record and list kinds need their table, target or element
// set, as it is read without a check.
std::string FieldType::describe() const {
  switch (kind) {
    case FieldKind::Bool: return "a boolean";
    case FieldKind::Int: return "an integer";
    case FieldKind::Float: return "a number";
    case FieldKind::String: return "a string";
    case FieldKind::Vec3: return "a vector [x, y, z]";
    case FieldKind::Quat: return "a rotation [x, y, z] in degrees";
    case FieldKind::Enum: return "a value of " + enumTable->name();
    case FieldKind::Object: return "an object path";
    case FieldKind::Component: return "a path to an object with " + target()->name;
    case FieldKind::Asset: return "the id of a " + assetKind + " asset";
    case FieldKind::List: return "a list of " + element->describe();
    case FieldKind::Record: return "an object with the fields of " + target()->name;
  }
  return "a value";
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const FieldInfo& f : t->fields) {
      if (f.name == fieldName) return &f;
    }
  }
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view opName) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const OperationInfo& o : t->operations) {
      if (o.name == opName) return &o;
    }
  }
  return nullptr;
}

// Descriptions are compared by address, so two with equal names are still different types. A type
// is also itself.
bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (t == &other) return true;
  }
  return false;
}

// Base fields come first, then the class's own. Unlike field, this hides nothing: a name declared
// in both appears twice.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->allFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

namespace types {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
  // Built on first use, so classes may register during static initialization, whatever order the
  // files are initialized in.
  static std::map<std::string, const TypeInfo*, std::less<>> r;
  return r;
}
}  // namespace

// Only the address is kept, so the description must outlive its use through the registry. A second
// type with the same name replaces the first.
void add(const TypeInfo& type) { registry()[type.name] = &type; }

const TypeInfo* find(std::string_view name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

// The order is by name, not by registration, since the map is sorted.
std::vector<const TypeInfo*> all() {
  std::vector<const TypeInfo*> out;
  for (const auto& [n, t] : registry()) out.push_back(t);
  return out;
}
}  // namespace types

// Both `result` and `error` may be null. On failure `result` is left as it was.
bool invokeOperation(Reflected& target, const OperationInfo& op, const Value& arg, Value* result,
                     std::string* error) {
  Value converted;
  double number = 0;
  switch (op.arg) {
    case ArgKind::None: break;
    case ArgKind::Int:
    case ArgKind::Float:
    case ArgKind::Bool:
      // A missing argument reads as 0, as an event or button configured without one would pass.
      if (!arg.isNone() && !arg.toNumber(number)) {
        if (error) *error = op.name + " takes a number";
        return false;
      }
      // An event, a button or the console may pass any number; an int takes only its range.
      if (op.arg == ArgKind::Int && !(number >= INT_MIN && number <= INT_MAX)) {
        // NaN ends up here too: it fails both comparisons, and the test is negated for that
        // reason. 2147483648 is one too many.
        if (error) *error = op.name + " takes a whole number from " + std::to_string(INT_MIN) + " to " +
                            std::to_string(INT_MAX);
        return false;
      }
      // Only finite numbers beyond a float's range are refused, such as 1e39; infinity and NaN
      // pass through.
      if (op.arg == ArgKind::Float && std::isfinite(number) && std::fabs(number) > FLT_MAX) {
        if (error) *error = op.name + " takes a number within the range of a float";
        return false;
      }
      // The cast drops the fraction toward zero, so 2.9 becomes 2 and -2.9 becomes -2. For a
      // boolean, 0.5 counts as true.
      if (op.arg == ArgKind::Int) converted = std::int64_t(number);
      else if (op.arg == ArgKind::Float) converted = number;
      else converted = number != 0;
      break;
    case ArgKind::String:
      if (auto s = arg.as<std::string>()) converted = *s;
      else if (!arg.isNone()) {
        if (error) *error = op.name + " takes a string";
        return false;
      } else converted = std::string();
      break;
    case ArgKind::Asset:
      // With no argument `converted` stays empty, so the operation receives a none value here,
      // where a string operation gets an empty string.
      if (auto a = arg.as<std::shared_ptr<Asset>>()) converted = *a;
      else if (!arg.isNone()) {
        if (error) *error = op.name + " takes a " + op.assetKind + " asset";
        return false;
      }
      break;
  }
  // What the operation throws ends the call, not the frame; the caller logs or answers it.
  try {
    Value out = op.call(fieldTarget(target), converted);
    if (result) *result = std::move(out);
  } catch (...) {
    if (error) *error = op.name + " failed: " + describeFailure(std::current_exception());
    return false;
  }
  return true;
}

}  // namespace wb
