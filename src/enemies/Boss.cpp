// The boss's turn rule, attack and free flag.
#include "enemies/Boss.h"

#include "animation/Animator.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemySettings.h"
#include "player/MeleeCombatInput.h"

// Gives the enemy brain on the same object its own turn rule and strike. In the brain's frame step
// checkForOtherEnemies grants the turn and Attack then hands back to the brain's startAttack.
// ThisEnemyState writes the brain's thisEnemyState, the flag that other enemies read before they
// strike.
void Boss::describe(wb::Describe<Boss>& d) {
  d.field("enemyAI_2", &Boss::enemyAI_2)
      .field("enemySettings", &Boss::enemySettings)
      .op("Attack", &Boss::Attack)
      .op("ThisEnemyState", &Boss::ThisEnemyState);
}

void Boss::onBegin() {
  enemyAI_2 = wb::Ref<EnemyAI_2>(object().get<EnemyAI_2>());
  enemySettings = wb::Ref<EnemySettings>(object().get<EnemySettings>());
}

bool Boss::checkForOtherEnemies(const std::vector<wb::SceneObject*>& enemies) {
  // The last enemy in the list is left out: of three, only the first two flags count.
  for (std::size_t i = 0; i + 1 < enemies.size(); ++i) {
    auto* brain = enemies[i]->get<EnemyAI_2>();
    if (brain && !brain->thisEnemyState) return false;
  }
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  return !(player && (player->stateInfo5.isName("kick_ko") || player->stateInfo5.isName("Superpunch")));
}

void Boss::Attack() {
  // A boss needs no idle pose for its next attack; the pause routine is the boss component's own.
  if (EnemyAI_2* brain = enemyAI_2.get()) brain->startAttack(*this, {"punch1", "punch2", "kick1"}, false);
}

void Boss::ThisEnemyState() {
  EnemyAI_2* brain = enemyAI_2.get();
  if (!brain) return;
  // One of these strikes holds the flag down; any other state, hit reactions included, frees it.
  for (const char* s : {"Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "Kick3"}) {
    if (brain->stateInfo.isName(s)) {
      brain->thisEnemyState = false;
      return;
    }
  }
  brain->thisEnemyState = true;
}
