// Conversions on Value that several callers need.
#include "core/Value.h"

namespace wb {

bool Value::toNumber(double& out) const {
  if (auto i = as<std::int64_t>()) {
    out = double(*i);
    return true;
  }
  if (auto d = as<double>()) {
    out = *d;
    return true;
  }
  if (auto b = as<bool>()) {
    out = *b ? 1.0 : 0.0;
    return true;
  }
  return false;
}

}  // namespace wb
