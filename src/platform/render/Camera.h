// A camera: what a view needs to know (draw order, clipping distances, field of view). The
// renderer draws every active camera in depth order; headless runs only keep the values.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

class Camera : public Component {
  WB_TYPE(Camera, Component)
 public:
  float depth = 0;          // cameras draw from low to high depth; a later one covers an earlier
  float nearClip = 0.1f;
  float farClip = 200.f;    // setting it to 1 blanks what this camera shows beyond a metre
  float fieldOfView = 60.f; // vertical, degrees

  static void describe(Describe<Camera>& d) {
    d.field("depth", &Camera::depth)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("fieldOfView", &Camera::fieldOfView);
  }
};

}  // namespace wb
