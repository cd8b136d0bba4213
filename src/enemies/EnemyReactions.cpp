// An enemy's reactions to the player's strikes: the hit reaction, the fall with its shove and
// fall damage, standing up, the finishing blow with its death shove; and the fall clips' events.
#include <glm/gtx/norm.hpp>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "navigation/NavAgent.h"
#include "physics/RigidBody.h"
#include "player/MeleeCombatInput.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"

namespace {

// Chooses between a fall, a plain hit reaction and death from the enemy's health, its hit counter
// and the number of tagged enemies. CheckForknockdown2 makes the choice and starts ApplyForce2 for
// a fall or lastShort for a death. Both shoves push through a rigid body they add and later
// remove, and ForceBolean can cut the fall's shove short by clearing stopForce.
std::size_t liveEnemies() { return wb::world().countWithTag(Helper::Tags::ENEMY); }

}  // namespace

wb::Routine EnemyAI_2::CheckForknockdown2() {
  auto* health = object().get<EnemyHealth>();
  if (!health || !anim) co_return;
  const std::size_t n = liveEnemies();
  // With three hits and the flag set, health 8 falls while two enemies are tagged, but a last
  // enemy with 8 only gets the hit reaction, as it needs 11.
  const bool falls = hitRecived >= 3 && enemyKnockdown &&
                     ((n >= 2 && health->health >= 6) || (n == 1 && health->health >= 11));
  if (falls) {
    anim->setTrigger("died");
    MeleeCombatInput* player = MeleeCombatInput::instance.get();
    const bool superMove = player && (player->stateInfo5.isName("kick_ko") || player->stateInfo5.isName("Superpunch"));
    // Skipping the routine also skips the fall damage, which is applied inside it.
    if (!superMove) startRoutine(ApplyForce2());
    hitRecived = 0;
    enemyKnockdown = false;
    co_await wb::seconds(liveEnemies() >= 2 ? 2 : 1);
    // Health is read again because the fall damage or another blow may have used it up during the
    // wait; such an enemy must not stand up.
    if (health->health < 1) {
      world().destroyAfter(object(), 3);
    } else if (anim) {
      anim->setTrigger("standingUp");
    }
  } else if (health->health >= 1) {
    anim->crossFadeSeconds(wb::random().range(0, 2) == 0 ? "Hit1" : "Hit2", 0.001f);
    // hitRecived is kept here, so hits go on adding up towards a later fall.
    enemyKnockdown = false;
  } else {
    startRoutine(lastShort());
    anim->setTrigger("Death");
    if (DataScript* registry = DataScript::Instance.get()) playSound(registry->EnemyDeathSound, object().position());
    world().destroyAfter(object(), 3);
  }
}

wb::Routine EnemyAI_2::ApplyForce2() {
  // Tests for a prefix: "Boss2" takes 3 damage, while a name with "Boss" further in takes 5.
  const bool lighter = object().name().rfind("Boss", 0) == 0 || object().name().rfind("Player2Rig", 0) == 0;
  if (auto* health = object().get<EnemyHealth>()) health->ApplyDemage(lighter ? 3 : 5);
  const bool rootMotion = anim && anim->applyRootMotion;
  if (anim) anim->applyRootMotion = true;
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  glm::vec3 direction = player ? object().position() - player->object().position() : -object().forward();
  // Normalising a zero vector would give NaN; at the player's exact position only the upward push
  // remains.
  if (glm::length2(direction) > 1e-8f) direction = glm::normalize(direction);
  wb::Ref<wb::RigidBody> body(object().add<wb::RigidBody>());
  double elapsed = 0;
  // Set before the wait, so a ForceBolean call within the 0.1 s cancels the shove entirely.
  stopForce = true;
  co_await wb::seconds(0.1);
  // Time advances by one physics step per rendered frame: a step of 0.02 means about 50 frames, so
  // the real duration follows the frame rate.
  while (elapsed < 1 && stopForce) {
    if (body) {
      body->addForce(direction * force, wb::ForceKind::Continuous);
      body->addForce(glm::vec3(0, 1, 0) * (force / 2), wb::ForceKind::Continuous);
    }
    co_await wb::nextFrame();
    // The physics step's length per rendered frame, as the fall has always counted it.
    elapsed += wb::Clock::physicsStep;
  }
  if (body) object().remove(*body);
  if (anim) anim->applyRootMotion = rootMotion;
}

wb::Routine EnemyAI_2::lastShort() {
  if (anim && !anim->applyRootMotion) anim->applyRootMotion = true;
  // Pushes straight back from the enemy's own facing, wherever the player stands, at double force
  // and without lift. Root motion stays on afterwards, as the caller has the enemy removed.
  const glm::vec3 direction = glm::normalize(-object().forward());
  wb::Ref<wb::RigidBody> body(object().add<wb::RigidBody>());
  double elapsed = 0;
  co_await wb::seconds(0.1);
  while (elapsed < 0.2) {
    if (body) body->addForce(direction * force * 2.f, wb::ForceKind::Continuous);
    co_await wb::nextFrame();
    elapsed += wb::Clock::physicsStep;
  }
  if (body) object().remove(*body);
}

void EnemyAI_2::ForceBolean() { stopForce = false; }

void EnemyAI_2::Drop() {
  DataScript* registry = DataScript::Instance.get();
  if (!registry) return;
  playSound(registry->dropClip, object().position());
  if (registry->dustEffect) wb::spawn(*registry->dustEffect, object().position(), glm::quat(1, 0, 0, 0));
}

void EnemyAI_2::Hit1andHit2() {
  // The event only matters during a walk back: it halts the agent and sets the matching animator
  // flag.
  if (!walkBack) return;
  if (agent) agent->speed = 0;
  if (anim) anim->setBool("walkBack", true);
}
