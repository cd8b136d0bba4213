// NavPath: the result of a path calculation, a record a component can keep as a field.
// Calculating one is NavAgent's and NavigationService's.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

#include "core/Describe.h"

namespace wb {

enum class NavPathStatus {
  Complete,  // reaches the point asked for
  Partial,   // ends as close as the mesh allows
  Invalid,   // no path at all (off the mesh, or no mesh yet)
};
const EnumTable& enumTable(NavPathStatus);

struct NavPath {
  static constexpr const char* typeName = "NavPath";
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<glm::vec3> corners;  // from the start to the end, where the path turns

  // Along the corners.
  float length() const;
  void clear() {
    status = NavPathStatus::Invalid;
    corners.clear();
  }

  static void describe(Describe<NavPath>& d) {
    d.field("status", &NavPath::status).field("corners", &NavPath::corners);
  }
};

}  // namespace wb
