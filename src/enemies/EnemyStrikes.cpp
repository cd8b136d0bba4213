// An enemy's own strikes at its attack clips' impact frames: blocked or landed, the player's hit
// reaction, effects and sounds, the player's knock-down, the shove and the damage; and the
// release of a thrown shuriken.
#include <glm/gtx/norm.hpp>

#include "animation/Animator.h"
#include "content/Template.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHit.h"
#include "enemies/EnemySettings.h"
#include "enemies/Shuriken_Enemy.h"
#include "physics/RigidBody.h"
#include "player/Markers.h"
#include "player/MeleeCombatInput.h"
#include "player/PlayerHealth.h"
#include "session/DataScript.h"
#include "session/GameManager.h"

namespace {

// Resolves an enemy strike against the player and releases thrown shurikens. Check4Hit first
// rejects strikes on a downed or distant player, then ends in a block or a landed hit. A landed
// hit plays its reaction and effects, starts CheckForknockdown and calls ApplyForce for the shove
// and damage. These steps read the brain's distance, hitCount, knockdown and force fields, so
// those must be current when the clip's event fires.
void spawnAt(const std::shared_ptr<wb::Template>& t, glm::vec3 at) {
  // GLM's constructor takes w first, so this is the identity rotation.
  if (t) wb::spawn(*t, at, glm::quat(1, 0, 0, 0));
}

PlayerHealth* playerHealth() {
  MeleeCombatInput* p = MeleeCombatInput::instance.get();
  return p ? p->object().get<PlayerHealth>() : nullptr;
}

}  // namespace

glm::vec3 EnemyAI_2::GetPosition(HitPosition hitPosition) const {
  switch (hitPosition) {
    case HitPosition::LeftHand: return markerPosition<leftHand>(object(), glm::vec3(0.f));
    case HitPosition::RightHand: return markerPosition<rightHand>(object(), glm::vec3(0.f));
    case HitPosition::LeftFoot: return markerPosition<leftFoot>(object(), glm::vec3(0.f));
    case HitPosition::RightFoot: return markerPosition<rightFoot>(object(), glm::vec3(0.f));
  }
  return glm::vec3(0.f);
}

void EnemyAI_2::Check4Hit(std::shared_ptr<EnemyHit> enemyHit) {
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  if (!enemyHit || !enemySettings || !player || player->isInknockDownState()) return;
  // A strike at exactly the reach still lands. Before the brain's first measurement distance is
  // infinite, so nothing lands.
  if (distance > enemySettings->attackingDistance) return;
  const glm::vec3 at = GetPosition(enemyHit->hitPosition);
  // Both conditions are needed: a strike with canBlock off lands on a blocking player. The block
  // reaction plays on this enemy, and the return skips shove and damage.
  if (enemyHit->canBlock && player->isBlocking()) {
    spawnAt(enemyHit->blockParticales, at);
    playSound(enemyHit->blockSound, at);
    if (anim) anim->crossFadeSeconds(enumTable(BlockReaction{}).nameOf(std::int64_t(enemyHit->blockReaction)), 0.2f);
    return;
  }
  if (player->anim) {
    player->anim->crossFadeSeconds(enumTable(HitReactions{}).nameOf(std::int64_t(enemyHit->hitReactions)), 0.01f);
  }
  spawnAt(enemyHit->hitParticales, at);
  playSound(enemyHit->hitSound, at);
  // The hurt sound is chosen by the prefix of the player object's name, so renaming that object
  // changes the voice.
  const bool female = player->object().name().rfind("scifi", 0) == 0;
  playSound(female ? enemyHit->femaleHurtSound : enemyHit->hurtSound, at);
  startRoutine(CheckForknockdown());
  ApplyForce(enemyHit->demage);
}

wb::Routine EnemyAI_2::CheckForknockdown() {
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  PlayerHealth* health = playerHealth();
  if (!player || !health || !player->anim) co_return;
  wb::Ref<wb::Animator> playerAnim = player->anim;
  wb::Ref<PlayerHealth> hp(health);
  // Four hits with the flag set and health 6 knock the player down; at health 5 neither branch
  // runs.
  if (hitCount > 3 && knockdown && health->health > 5) {
    playerAnim->crossFadeSeconds("KnockDown", 0);
    // Cleared before the wait, so hits during that second count towards a new knock-down.
    hitCount = 0;
    co_await wb::seconds(1);
    // The references are tested again because their objects may be gone after the wait, and a
    // player who died meanwhile must stay down.
    if (hp && hp->health > 0 && playerAnim) playerAnim->setTrigger("standingUp");
  } else if (health->health == 0) {
    playerAnim->crossFadeSeconds("Death", 0);
  }
}

void EnemyAI_2::ApplyForce(int demage) {
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  if (!player) return;
  glm::vec3 direction = player->object().position() - object().position();
  if (glm::length2(direction) > 1e-8f) direction = glm::normalize(direction);
  // Height difference weakens the shove: an offset of (0, 3, 4) becomes (0, 0.6, 0.8), then (0, 0,
  // 0.8).
  direction.y = 0;  // flattened after normalising, as the shove has always been
  if (auto* body = player->object().get<wb::RigidBody>()) {
    body->addImpulse(direction * force);
    body->addImpulse(player->object().up() * force);
  }
  // Outside the body check, so damage applies even to a player without a rigid body.
  if (PlayerHealth* health = playerHealth()) health->ApplyDemage(demage);
}

void EnemyAI_2::ShurikenInstantiate() {
  DataScript* registry = DataScript::Instance.get();
  if (!registry || !registry->enemyShuriken) return;
  wb::SceneObject& star = wb::spawn(*registry->enemyShuriken, markerPosition<leftHand>(object(), glm::vec3(0.f)), glm::quat(1, 0, 0, 0));
  playSound(registry->whooshAudio, object().position());
  if (auto* flight = star.get<Shuriken_Enemy>()) flight->Enemy_who_Instantiate = wb::Ref<wb::SceneObject>(object());
  // Raised only once a star exists; the early return above leaves the flag as it was.
  ShurikenAttack = true;
}
