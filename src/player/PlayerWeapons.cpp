// The player's weapon events and thrown stars: taking the weapon stood at, leaving the old one
// on the ground, and releasing a star from the throwing hand.
#include "content/Template.h"
#include "core/SceneObject.h"
#include "player/Markers.h"
#include "player/MeleeCombatInput.h"
#include "player/PickupScript.h"
#include "player/Player.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "ui/Image.h"

namespace {

// Null when the session, its player object or the Player component is missing, so callers test one
// pointer.
Player* playerClass() {
  GameManager* game = GameManager::instance.get();
  return game && game->player ? game->player->get<Player>() : nullptr;
}

void setDropIcon(GameManager& game, const std::shared_ptr<wb::Sprite>& icon) {
  if (auto* image = game.weaponDropBtn ? game.weaponDropBtn->get<wb::Image>() : nullptr) image->sprite = icon;
}

}  // namespace

// Turns the recorded pick-up into the carried weapon. The object on the ground is hidden, not
// destroyed, and its PickupScript then says which weapon to equip.
void MeleeCombatInput::GrabItem() {
  GameManager* game = GameManager::instance.get();
  if (!game || !game->pickupItem) return;
  game->playerWeapon = game->pickupItem;
  game->playerWeapon->setActive(false);
  if (game->pickupBtn) game->pickupBtn->setActive(false);
  auto* pickup = game->playerWeapon->get<PickupScript>();
  if (!pickup) return;
  using Type = EnemySettings::EnemyType;
  switch (pickup->enemyType) {
    case Type::Sword:
      // Has to come before the equip call: DropWeapon reads the player's current class and sword
      // index to know what to leave behind, and equipping changes them. The other cases follow the
      // same order.
      DropWeapon();
      game->Use_Sword(pickup->weaponIndex);
      setDropIcon(*game, game->sword_Drop_Icon);
      break;
    case Type::Bunt:
      DropWeapon();
      game->UseBunt();
      setDropIcon(*game, game->buntIcon_Drop_Icon);
      break;
    case Type::Torch:
      DropWeapon();
      game->UseTorch();
      setDropIcon(*game, game->torch_Drop_Icon);
      break;
    case Type::Hammar:
      DropWeapon();
      game->UseHammar();
      // The drop button cannot put a hammer down: it is not offered.
      if (game->weaponDropBtn) game->weaponDropBtn->setActive(false);
      // Returns early to skip the last line, which would show the drop button again.
      return;
    default: return;
  }
  // A grabbed weapon can be dropped again.
  if (game->weaponDropBtn) game->weaponDropBtn->setActive(true);
}

// Spawns a loose copy of the carried weapon where the held one is. It leaves the player's class
// and the held model as they are, so changing those is up to the caller. An unarmed player leaves
// nothing.
void MeleeCombatInput::DropWeapon() {
  GameManager* game = GameManager::instance.get();
  DataScript* registry = DataScript::Instance.get();
  Player* player = playerClass();
  wb::SceneObject* holder = game ? game->weaponHolder() : nullptr;
  if (!registry || !player || !holder) return;
  wb::SceneObject* anchor = nullptr;
  TemplateRef loose;
  switch (player->playerType) {
    case Player::PlayerType::Sword:
      anchor = holder->find("Sword") ? holder->find("Sword")->child(1) : nullptr;
      // An index outside the list leaves the template empty, and then nothing is spawned.
      if (player->weaponIndex >= 0 && player->weaponIndex < int(registry->swordDummy.size())) {
        loose = registry->swordDummy[std::size_t(player->weaponIndex)];
      }
      break;
    case Player::PlayerType::Bunt: anchor = holder->find("Bunt"); loose = registry->buntDummy; break;
    case Player::PlayerType::Torch: anchor = holder->find("Torch"); loose = registry->torchDummy; break;
    case Player::PlayerType::Hammer: anchor = holder->find("Hammar"); loose = registry->hammarDummy; break;
    case Player::PlayerType::Unarmed: return;
  }
  // Both are needed: the anchor gives the position and rotation, the template the object to spawn.
  if (anchor && loose) wb::spawn(*loose, anchor->position(), anchor->rotation());
}

// An armed player throws from the left hand, an unarmed one from the right. The star starts
// unrotated.
void MeleeCombatInput::ShurikenInstantiate() {
  DataScript* registry = DataScript::Instance.get();
  if (!registry || !registry->PlayerShuriken) return;
  Player* player = playerClass();
  // A missing Player component counts as unarmed.
  const bool armed = player && player->playerType != Player::PlayerType::Unarmed;
  wb::Component* hand = armed ? static_cast<wb::Component*>(object().getInChildren<leftHand>(true))
                              : static_cast<wb::Component*>(object().getInChildren<rightHand>(true));
  // Without a hand marker the star starts at the player's own position.
  const glm::vec3 at = hand ? hand->object().position() : object().position();
  wb::spawn(*registry->PlayerShuriken, at, glm::quat(1, 0, 0, 0));
  if (GameManager* game = GameManager::instance.get()) game->AddAudio(object().position(), registry->whooshAudio);
}
