// Binding the shared enemy display, and an enemy's death.
#include "enemies/EnemyHealth.h"

#include "animation/Animator.h"
#include "content/Template.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemySettings.h"
#include "player/MeleeCombatInput.h"
#include "scenes/SceneDirector.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "ui/Text.h"

// Points the inherited text and bar fields at the widgets held by GameManager, so enemies share
// one display. ApplyDemage puts this enemy's name back there, hands the amount to HealthManager
// and goes on to die when health reads zero. die picks its ending from the animator state last
// sampled by the EnemyAI_2 on the same object, schedules removal, disables that brain and then
// swaps a held weapon for a dummy.
void EnemyHealth::onBegin() {
  DataScript* registry = DataScript::Instance.get();
  if (registry && !registry->enemynames.empty()) Name = wb::random().choice(registry->enemynames);
  if (GameManager* game = GameManager::instance.get()) {
    nameTxt = game->enemyNameTxt;
    healthPercentageTxt = game->enemyPercentageTxt;
    healthbar = game->enemyfillImg;
  }
  if (nameTxt) nameTxt->text = Name;
}

void EnemyHealth::ApplyDemage(int demage) {
  GameManager* game = GameManager::instance.get();
  if (game && game->DontApplyDemage) return;
  if (nameTxt) nameTxt->text = Name;
  HealthManager::ApplyDemage(demage);
  // Death needs exactly zero: a negative value would return here too. A body still at zero runs
  // die again on its next blow.
  if (health != 0) return;
  die();
}

void EnemyHealth::die() {
  auto* brain = object().get<EnemyAI_2>();
  // An enemy in either state gets no new death clip or sound and stays 5 s instead of 3.
  const bool knockedOut = brain && (brain->stateInfo.isName("KO") || brain->stateInfo.isName("kick_ko"));
  if (knockedOut) {
    world().destroyAfter(object(), 5);
    // In scene index 1 a knocked-out enemy keeps counting until it is gone.
    if (wb::scenes().activeIndex() != 1) object().setTag("died");
  } else {
    if (auto* a = object().get<wb::Animator>()) {
      MeleeCombatInput* player = MeleeCombatInput::instance.get();
      if (player && player->DiedFromSword) {
        // The draw completes the state name, so 3 gives "R_Dead_03".
        a->crossFadeSeconds("R_Dead_0" + std::to_string(wb::random().range(1, 5)), 0.001f);
      } else {
        a->crossFadeSeconds("Death", 0.001f);
      }
    }
    GameManager* game = GameManager::instance.get();
    DataScript* registry = DataScript::Instance.get();
    if (game && registry) game->AddAudio(object().position(), registry->EnemyDeathSound);
    world().destroyAfter(object(), 3);
    object().setTag("died");
  }
  if (brain) brain->setEnabled(false);

  auto* settings = object().get<EnemySettings>();
  DataScript* registry = DataScript::Instance.get();
  wb::SceneObject* weapon = settings ? settings->enemyWeapon.get() : nullptr;
  // Repeated blows on a body must not leave a new weapon each time: only a held weapon drops.
  if (!settings || !registry || !weapon || !weapon->activeSelf()) return;
  using Type = EnemySettings::EnemyType;
  // Hiding happens inside InstantiateWeaponDummy, so types in the default case keep their weapon
  // showing.
  switch (settings->enemyType) {
    case Type::Torch: InstantiateWeaponDummy(registry->torchDummy, *weapon); break;
    case Type::Bunt: InstantiateWeaponDummy(registry->buntDummy, *weapon); break;
    case Type::Sword:
      if (!registry->swordDummy.empty()) InstantiateWeaponDummy(registry->swordDummy[0], *weapon);
      break;
    default: break;
  }
}

void EnemyHealth::InstantiateWeaponDummy(const std::shared_ptr<wb::Template>& dummy, wb::SceneObject& weapon) {
  if (dummy) wb::spawn(*dummy, weapon.position(), weapon.rotation());
  // Done even without a dummy; the inactive weapon is what stops the next die from dropping
  // another.
  weapon.setActive(false);
}
