// Arming the level's ending.
#include "session/LastMove.h"

#include "scenes/SceneDirector.h"
#include "session/GameManager.h"

// Signals the last stage to the session controller through flags, looking the controller up each
// time, so nothing is flagged if none exists at that moment.
void LastMove::onEnabled() {
  if (wb::scenes().activeIndex() != 2) return;
  instance = wb::Ref<LastMove>(this);
  if (GameManager* game = GameManager::instance.get()) game->lastObject = true;
}

void LastMove::onBegin() {
  if (wb::scenes().activeIndex() == 1) callLater("last", 2);
}

void LastMove::last() {
  if (GameManager* game = GameManager::instance.get()) game->lastMove = true;
}
