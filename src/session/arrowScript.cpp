// Following the player and pointing at the checkpoint.
#include "session/arrowScript.h"

#include "core/SceneObject.h"
#include "session/GameManager.h"

void arrowScript::onBegin() {
  if (GameManager* game = GameManager::instance.get()) playerTransform = game->player;
}

void arrowScript::onFrame() {
  if (playerTransform) object().setPosition(playerTransform->position());
  if (target) faceAcrossGround(object(), target->position());
}
