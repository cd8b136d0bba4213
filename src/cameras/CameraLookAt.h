// The main menu's camera: rests at the main-menu spot with its start rotation while the
// main-menu fighter is shown, and otherwise glides to the selection spot turning toward the
// fighter on show. Moves the object it sits on; owns no camera of its own.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "core/Component.h"
#include "core/Describe.h"

class CameraLookAt : public wb::Component {
  WB_TYPE(CameraLookAt, wb::Component)
 public:
  // points[i] is what to face while fighter i is shown (the menu's `characters` order).
  std::vector<wb::Ref<wb::SceneObject>> points;
  float speed = 1.f;  // scales the turn
  glm::vec3 direction{0.f, 0.f, 1.f};  // the last facing direction computed
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};  // the rotation at scene start
  wb::Ref<wb::SceneObject> levelSelectionCameraPositionObject;
  wb::Ref<wb::SceneObject> mainMenuCameraPositionObject;

  static void describe(wb::Describe<CameraLookAt>& d) {
    d.field("points", &CameraLookAt::points)
        .field("speed", &CameraLookAt::speed)
        .field("direction", &CameraLookAt::direction)
        .field("rotation", &CameraLookAt::rotation)
        .field("levelSelectionCameraPositionObject", &CameraLookAt::levelSelectionCameraPositionObject)
        .field("mainMenuCameraPositionObject", &CameraLookAt::mainMenuCameraPositionObject);
  }

 protected:
  void onBegin() override;
  void onFrame() override;
};
