// Run-time descriptions of the engine's and the game's classes: their fields (name -> member)
// and their operations callable by name. How a class fills its description is in Describe.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/Hooks.h"
#include "core/Value.h"

namespace wb {

class TypeInfo;

// The description of class T, built once from T::describe (see Describe.h).
template <class T>
const TypeInfo& typeOf();

// Everything that has a description: components and data assets.
class Reflected {
 public:
  virtual ~Reflected() = default;
  virtual const TypeInfo& type() const = 0;
};

// The names of an enumeration's values, for content and the console.
class EnumTable {
 public:
  EnumTable(std::string name, std::vector<std::pair<std::string, std::int64_t>> values)
      : name_(std::move(name)), values_(std::move(values)) {}
  const std::string& name() const { return name_; }
  std::optional<std::int64_t> find(std::string_view valueName) const;
  bool hasValue(std::int64_t value) const;
  // The value's name, or its number when it has none.
  std::string nameOf(std::int64_t value) const;
  const auto& values() const { return values_; }

 private:
  std::string name_;
  std::vector<std::pair<std::string, std::int64_t>> values_;
};

enum class FieldKind { Bool, Int, Float, String, Vec3, Quat, Enum, Object, Component, Asset, List, Record };

struct FieldType {
  static FieldType of(FieldKind k) {
    FieldType t;
    t.kind = k;
    return t;
  }
  FieldKind kind = FieldKind::Int;
  const EnumTable* enumTable = nullptr;   // Enum
  // Component: the component type; Record: the record type. A function, because a class may
  // have a field referring to its own kind, whose description is still being built.
  const TypeInfo& (*targetType)() = nullptr;
  const TypeInfo* target() const { return targetType ? &targetType() : nullptr; }
  std::string assetKind;                  // Asset: the asset class's kind name
  std::shared_ptr<const FieldType> element;  // List

  // "an integer", "a list of AudioClip assets": for content errors.
  std::string describe() const;
};

// Accessors take the address of the object as `const void*`/`void*`: for a Reflected class it is
// the object's Reflected base (see fieldTarget), for a record it is the record itself.
struct FieldInfo {
  std::string name;
  FieldType type;
  std::function<Value(const void*)> get;
  // Returns an empty string on success, otherwise why the value does not fit.
  std::function<std::string(void*, const Value&)> set;
};

enum class ArgKind { None, Int, Float, Bool, String, Asset };

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::string assetKind;  // for ArgKind::Asset
  // Returns the operation's result, or none for a void operation.
  std::function<Value(void*, const Value&)> call;
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  // Makes a default instance; empty for abstract classes and records.
  std::function<std::unique_ptr<Reflected>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Components only: which per-frame hooks the class overrides and how to run them in batches.
  HookTable hooks;
  // The C++ class described, to tell a component of a class without a description of its own
  // (which reports its base's description) from one of the described class itself.
  const std::type_info* cppType = nullptr;

  // Look-ups search this class first, then its bases.
  const FieldInfo* field(std::string_view fieldName) const;
  const OperationInfo* operation(std::string_view opName) const;
  bool isA(const TypeInfo& other) const;
  // Every field of the class and its bases, bases first (the order content and copies use).
  std::vector<const FieldInfo*> allFields() const;
};

// The address accessors expect for a Reflected object.
inline void* fieldTarget(Reflected& r) { return static_cast<void*>(&r); }
inline const void* fieldTarget(const Reflected& r) { return static_cast<const void*>(&r); }

// Classes known by name to content and the console. Each library registers its classes
// from one explicit function at start-up (static registration would be dropped by the linker).
namespace types {
void add(const TypeInfo& type);
const TypeInfo* find(std::string_view name);
std::vector<const TypeInfo*> all();
}  // namespace types

// Calls an operation by name with an argument converted to the operation's parameter.
// Returns false, with the reason, when the argument cannot be converted.
bool invokeOperation(Reflected& target, const OperationInfo& op, const Value& arg, Value* result,
                     std::string* error);

}  // namespace wb
