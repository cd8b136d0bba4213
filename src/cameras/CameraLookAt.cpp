// Easing the menu camera between its two spots.
#include "cameras/CameraLookAt.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "menu/MainMenuManager.h"

namespace {

// Linear interpolation of rotations along the shorter way round, normalised.
glm::quat nlerp(glm::quat from, glm::quat to, float t) {
  if (glm::dot(from, to) < 0.f) to = -to;
  return glm::normalize(glm::lerp(from, to, t));
}

}  // namespace

void CameraLookAt::onBegin() { rotation = object().rotation(); }

void CameraLookAt::onFrame() {
  MainMenuManager* menu = MainMenuManager::Instance.get();
  if (!menu) return;
  const float dt = float(wb::clock().deltaTime());
  wb::SceneObject* target = nullptr;
  const wb::SceneObject* fighter = menu->mainMenuCharacter.get();
  if (fighter && fighter->activeInHierarchy()) {
    // Back at the main panel the view is the start view at once; only the position glides.
    object().setRotation(rotation);
    target = mainMenuCameraPositionObject.get();
  } else {
    const int shown = menu->currentCharacter;
    if (shown >= 0 && shown < int(points.size()) && points[std::size_t(shown)]) {
      const glm::vec3 to = points[std::size_t(shown)]->position() - object().position();
      if (glm::length(to) > 1e-5f) {
        direction = to;
        // The camera's forward axis is +Z, so the look rotation is the left-handed one.
        const glm::quat look = glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0, 1, 0));
        object().setRotation(nlerp(object().rotation(), look, std::clamp(speed * dt, 0.f, 1.f)));
      }
    }
    target = levelSelectionCameraPositionObject.get();
  }
  if (target) object().setPosition(glm::mix(object().position(), target->position(), std::clamp(2.f * dt, 0.f, 1.f)));
}
