// Recording the weapon the player stands at.
#include "player/PickupScript.h"

#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "session/GameManager.h"
#include "session/Helper.h"

void PickupScript::onTriggerEnter(wb::Collider& other) {
  if (!other.object().compareTag(Helper::Tags::PLAYER)) return;
  GameManager* game = GameManager::instance.get();
  if (!game) return;
  game->pickupItem = wb::Ref<wb::SceneObject>(object());
  if (game->pickupBtn) game->pickupBtn->setActive(true);
}

void PickupScript::onTriggerExit(wb::Collider& other) {
  if (!other.object().compareTag(Helper::Tags::PLAYER)) return;
  GameManager* game = GameManager::instance.get();
  // Only the weapon still recorded is forgotten: the player may already stand at another.
  if (!game || game->pickupItem.get() != &object()) return;
  game->pickupItem.reset();
  if (game->pickupBtn) game->pickupBtn->setActive(false);
}
