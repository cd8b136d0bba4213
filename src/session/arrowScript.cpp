// Following the player and pointing at the checkpoint.
#include "session/arrowScript.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <cmath>

#include "core/SceneObject.h"
#include "session/GameManager.h"

void arrowScript::onBegin() {
  if (GameManager* game = GameManager::instance.get()) playerTransform = game->player;
}

void arrowScript::onFrame() {
  if (playerTransform) object().setPosition(playerTransform->position());
  if (!target) return;
  glm::vec3 to = target->position() - object().position();
  to.y = 0;
  if (glm::length2(to) < 1e-8f) return;
  object().setRotation(glm::angleAxis(std::atan2(to.x, to.z), glm::vec3(0, 1, 0)));
}
