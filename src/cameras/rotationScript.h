// Scene dressing: spins its object at a constant rate about its own axes (a pick-up on show).
#pragma once

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Describe.h"

// The lower-case class name is a contract: scenes name the component by it.
class rotationScript : public wb::Component {
  WB_TYPE(rotationScript, wb::Component)
 public:
  glm::vec3 rot{0.f};  // degrees per second about the object's own x, y and z axes

  static void describe(wb::Describe<rotationScript>& d) { d.field("rot", &rotationScript::rot); }

 protected:
  void onFrame() override;
};
