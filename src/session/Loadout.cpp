// The session controller's weapon loadout: equipping each weapon class, the pick-up and drop
// buttons, and turning a fighter toward another.
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <cmath>

#include "animation/Animator.h"
#include "core/SceneObject.h"
#include "input/TouchControls.h"
#include "player/Markers.h"
#include "player/MeleeCombatInput.h"
#include "player/Player.h"
#include "prefs/Prefs.h"
#include "session/DataScript.h"
#include "session/GameManager.h"

namespace {

// Switches the player between weapon classes by changing several things together: the class on the
// Player component, the animator controller, the weapon group under the right hand and the touch
// controls. Each equip method hides every weapon group before showing its own, so that order must
// be kept. In these methods a lookup that finds nothing skips its own step and lets the rest run.
// Dropping a weapon ends by going through the unarmed set-up, so both leave the player in the same
// state.
void showAll(const std::vector<ObjectRef>& set, bool on) {
  for (const ObjectRef& o : set) {
    if (o) o->setActive(on);
  }
}

}  // namespace

wb::SceneObject* GameManager::weaponHolder() const {
  auto* marker = player ? player->getInChildren<RightHandWeapons>(true) : nullptr;
  return marker ? &marker->object() : nullptr;
}

// Hides only the groups directly under the holder. Objects inside a group keep their own active
// state and reappear with it, which is why equipping a sword also sets the single swords.
void GameManager::MakePlayerWeaponsDisable() {
  if (wb::SceneObject* holder = weaponHolder()) {
    for (wb::SceneObject* group : holder->children()) group->setActive(false);
  }
}

namespace {

Player* playerOf(const ObjectRef& p) { return p ? p->get<Player>() : nullptr; }

// `which` names the registry field to use, so one helper serves all the animation sets. The
// current controller stays when the registry, the animator or the requested controller is absent.
void useSet(const ObjectRef& p, const ControllerRef DataScript::*which) {
  DataScript* registry = DataScript::Instance.get();
  auto* a = p ? p->get<wb::Animator>() : nullptr;
  if (registry && a && registry->*which) a->setController(registry->*which);
}

void setClass(const ObjectRef& p, Player::PlayerType type) {
  if (Player* pl = playerOf(p)) pl->playerType = type;
}

void show(wb::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void GameManager::Unarmed() {
  setClass(player, Player::PlayerType::Unarmed);
  useSet(player, &DataScript::playerUnarmedAnimator);
  MakePlayerWeaponsDisable();
  showAll(swordControls, false);
  showAll(buntControls, false);
  showAll(unArmedControls, true);
}

void GameManager::Use_Sword(int swordIndex) {
  setClass(player, Player::PlayerType::Sword);
  // The sword in hand is the one a later swap leaves on the ground.
  if (Player* pl = playerOf(player)) pl->weaponIndex = swordIndex;
  useSet(player, &DataScript::playerSwordAnimator);
  MakePlayerWeaponsDisable();
  if (wb::SceneObject* swords = weaponHolder() ? weaponHolder()->find("Sword") : nullptr) {
    swords->setActive(true);
    show(swords->child(std::size_t(swordIndex)), true);
    if (swordIndex != 0) show(swords->child(std::size_t(swordIndex - 1)), false);
  }
  showAll(swordControls, true);
  showAll(unArmedControls, false);
  showAll(buntControls, false);
}

void GameManager::Bunt_Torch_Controls() {
  useSet(player, &DataScript::playerBunt_Torch_Animator);
  showAll(buntControls, true);
  showAll(swordControls, false);
  showAll(unArmedControls, false);
}

void GameManager::UseBunt() {
  setClass(player, Player::PlayerType::Bunt);
  Bunt_Torch_Controls();
  MakePlayerWeaponsDisable();
  wb::SceneObject* bat = weaponHolder() ? weaponHolder()->find("Bunt") : nullptr;
  show(bat, true);
  // Effects tied to the combat input's position reference must follow the weapon in hand, so it is
  // pointed at the bat's first child; without a bat it keeps its former value.
  if (MeleeCombatInput* input = MeleeCombatInput::instance.get(); input && bat) {
    input->ParticalPostion = wb::Ref<wb::SceneObject>(bat->child(0));
  }
}

void GameManager::UseTorch() {
  setClass(player, Player::PlayerType::Torch);
  Bunt_Torch_Controls();
  MakePlayerWeaponsDisable();
  wb::SceneObject* torch = weaponHolder() ? weaponHolder()->find("Torch") : nullptr;
  show(torch, true);
  if (MeleeCombatInput* input = MeleeCombatInput::instance.get(); input && torch) {
    input->ParticalPostion = wb::Ref<wb::SceneObject>(torch->child(0));
  }
}

void GameManager::UseHammar() {
  setClass(player, Player::PlayerType::Hammer);
  useSet(player, &DataScript::playerSwordAnimator);
  MakePlayerWeaponsDisable();
  show(weaponHolder() ? weaponHolder()->find("Hammar") : nullptr, true);
  // Yields null past the end of the list, which `show` ignores, so a shorter control set is
  // accepted.
  auto entry = [&](std::size_t i) { return i < swordControls.size() ? swordControls[i].get() : nullptr; };
  show(entry(0), true);
  // An odd stored number shows entry 2 and an even one entry 1: 3 gives entry 2, while 0 or 4
  // gives entry 1.
  show(entry(wb::prefs().getInt("currentSelectedCar") % 2 != 0 ? 2 : 1), true);
  // The punch, power punch and kick of the sword set too: the blows that become super moves,
  // without which a hammer on a touch screen could never finish a wave's last enemy.
  if (const MeleeCombatInput* input = MeleeCombatInput::instance.get()) {
    for (const ObjectRef& o : swordControls) {
      const auto* button = o ? o->get<wb::TouchButton>() : nullptr;
      if (!button) continue;
      // Buttons are matched by the touch input they feed, not by their place in the list, so
      // reordering the controls does not break this. Entries that match nothing are left as they
      // were.
      const std::string& feeds = button->input;
      if (feeds == input->weakAttackInput.touch || feeds == input->strongAttackInput.touch ||
          feeds == input->kickAttackInput.touch) {
        o->setActive(true);
      }
    }
  }
  showAll(unArmedControls, false);
  showAll(buntControls, false);
}

// Only starts the pick-up animation, blended in over 0.01 s; the weapon and its class are not
// changed here.
void GameManager::Grib() {
  if (auto* a = player ? player->get<wb::Animator>() : nullptr) a->crossFadeSeconds("Pick_Down", 0.01f);
}

void GameManager::DropWeapon() {
  if (weaponDropBtn) weaponDropBtn->setActive(false);
  Player* pl = playerOf(player);
  wb::SceneObject* holder = weaponHolder();
  if (!pl || !holder || !playerWeapon) return;
  wb::SceneObject* anchor = nullptr;
  // The class decides which held object gives the drop position. Unarmed and hammer fall to the
  // default and return, so a hammer stays in the hand.
  switch (pl->playerType) {
    case Player::PlayerType::Torch: anchor = holder->find("Torch"); break;
    case Player::PlayerType::Bunt: anchor = holder->find("Bunt"); break;
    case Player::PlayerType::Sword: anchor = holder->find("Sword") ? holder->find("Sword")->child(0) : nullptr; break;
    default: return;
  }
  if (!anchor) return;
  playerWeapon->setPosition(anchor->position());
  playerWeapon->setRotation(anchor->rotation());
  playerWeapon->setActive(true);
  // Must come last: it resets the class read by the switch above and hides the group whose
  // position and rotation were just copied.
  Unarmed();
}

void faceAcrossGround(wb::SceneObject& who, glm::vec3 target) {
  glm::vec3 to = target - who.position();
  to.y = 0;
  // Closer than 0.0001 units there is no usable direction, and the angle would come from rounding
  // noise, so the old rotation stays.
  if (glm::length2(to) < 1e-8f) return;
  // The angle is measured from +z toward +x: a target straight along +z gives 0, one along +x
  // gives 90 degrees. The whole rotation is replaced, so any earlier tilt is lost.
  who.setRotation(glm::angleAxis(std::atan2(to.x, to.z), glm::vec3(0, 1, 0)));
}

void GameManager::RotateObjectToward(wb::SceneObject& obj, const wb::SceneObject& toward) {
  faceAcrossGround(obj, toward.position());
}
