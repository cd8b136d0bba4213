// A camera that orbits a fixed point about the world's vertical axis: the start position of
// `target`, taken once (the centre does not follow the target afterwards).
#pragma once

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Describe.h"

class MovementCamera : public wb::Component {
  WB_TYPE(MovementCamera, wb::Component)
 public:
  wb::Ref<wb::SceneObject> target;
  float speedMove = 1.f;  // 20 degrees a second for each unit
  glm::vec3 point{0.f};   // the orbit's centre

  static void describe(wb::Describe<MovementCamera>& d) {
    d.field("target", &MovementCamera::target)
        .field("speedMove", &MovementCamera::speedMove)
        .field("point", &MovementCamera::point);
  }

 protected:
  void onBegin() override;
  void onFrame() override;
};
