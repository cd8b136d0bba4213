// A field's or argument's value in a form that content, copying, calls by name and the
// console share. Typed members are converted to and from it through their field's descriptor.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/Handle.h"

namespace wb {

class Asset;
struct Value;

using ValueList = std::vector<Value>;
using ValueRecord = std::vector<std::pair<std::string, Value>>;

// A reference to a live object or component.
struct ValueLink {
  HandleId id;
  friend bool operator==(const ValueLink&, const ValueLink&) = default;
};

// A reference by path that content has not resolved yet (scene path or template-relative path).
struct ValuePath {
  std::string path;
  friend bool operator==(const ValuePath&, const ValuePath&) = default;
};

struct Value {
  using Data = std::variant<std::monostate, bool, std::int64_t, double, std::string, glm::vec3,
                            glm::quat, ValueLink, ValuePath, std::shared_ptr<Asset>, ValueList,
                            ValueRecord>;
  Data data;

  Value() = default;
  Value(bool b) : data(b) {}
  Value(int i) : data(std::int64_t(i)) {}
  Value(std::int64_t i) : data(i) {}
  Value(float f) : data(double(f)) {}
  Value(double d) : data(d) {}
  Value(const char* s) : data(std::string(s)) {}
  Value(std::string s) : data(std::move(s)) {}
  Value(glm::vec3 v) : data(v) {}
  Value(glm::quat q) : data(q) {}
  Value(ValueLink l) : data(l) {}
  Value(ValuePath p) : data(std::move(p)) {}
  Value(std::shared_ptr<Asset> a) : data(std::move(a)) {}
  Value(ValueList l) : data(std::move(l)) {}
  Value(ValueRecord r) : data(std::move(r)) {}

  bool isNone() const { return std::holds_alternative<std::monostate>(data); }
  template <class T>
  const T* as() const { return std::get_if<T>(&data); }

  // Numbers convert between integer and float, as a caller passing 2 to a float expects.
  bool toNumber(double& out) const;
};

}  // namespace wb
