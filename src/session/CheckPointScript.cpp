// What reaching a checkpoint does in each level-flow variant.
#include "session/CheckPointScript.h"

#include "character/CameraLookup.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "physics/Collider.h"
#include "scenes/SceneDirector.h"
#include "services/Tween.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"

void CheckPointScript::onTriggerEnter(wb::Collider& other) {
  if (!other.object().compareTag(Helper::Tags::PLAYER)) return;
  GameManager* game = GameManager::instance.get();
  if (!game || reached_) return;
  // Reached once: stepping out and back in during the fade (or a second collider of the player
  // in the same frame) must not start a second fade or wake the wave twice.
  reached_ = true;
  if (wb::scenes().activeIndex() == 1) {
    startRoutine(game->FadingEffect(wb::Ref<wb::SceneObject>(object())));
    return;
  }
  const bool lastObject = game->lastObject;
  if (game->arrow) game->arrow->setActive(false);
  if (DataScript* r = DataScript::Instance.get()) {
    wb::SceneObject* cam = wb::thirdPersonCamera();
    game->AddAudio(cam ? cam->position() : object().position(), r->waveStartSound);
  }
  if (fence) fence->setActive(true);
  if (lastObject) {
    world().destroy(object());
    if (fadeImage) {
      if (game->gamePlayPanel) game->gamePlayPanel->setActive(false);
      fadeImage->setActive(true);
      wb::Tween::restartById(*fadeImage, "show");
    }
    return;
  }
  if (dialogs) {
    dialogs->setActive(true);
    if (game->gamePlayPanel) game->gamePlayPanel->setActive(false);
  } else {
    for (wb::SceneObject* e : world().findAllWithTag(Helper::Tags::ENEMY)) {
      if (auto* brain = e->get<EnemyAI_2>()) brain->setEnabled(true);
    }
  }
  world().destroy(object());
}
