// The player star's flight and hits.
#include "player/ShurikenScript.h"

#include <glm/gtx/norm.hpp>

#include "animation/Animator.h"
#include "content/Template.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "navigation/NavAgent.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "player/MeleeCombatInput.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"

// Sends one star forward and decides what each contact does to it. onBegin caches the body, starts
// the flight routine and schedules removal, after which the routine and the trigger handler run
// independently. The player, an enemy without a brain and an enemy that fails the knock-down check
// leave the star flying; other contacts destroy it.
void ShurikenScript::describe(wb::Describe<ShurikenScript>& d) {
  d.field("enemy", &ShurikenScript::enemy).field("rb", &ShurikenScript::rb);
}

void ShurikenScript::onBegin() {
  rb = wb::Ref<wb::RigidBody>(object().get<wb::RigidBody>());
  startRoutine(ShurikenForce(rb));
  world().destroyAfter(object(), 4);
}

wb::Routine ShurikenScript::ShurikenForce(wb::Ref<wb::RigidBody> body) {
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  glm::vec3 direction = player ? player->object().forward() : object().forward();
  direction.y = 0;
  // A forward vector pointing straight up or down has no length left once y is cleared.
  // Normalising it would divide by zero, so it stays zero and the impulse is zero too.
  if (glm::length2(direction) > 1e-8f) direction = glm::normalize(direction);
  // With a physics step of 0.02 s the impulse is 200 * 0.02 = 4 along the flat direction.
  if (body) body->addImpulse(direction * 200.f * float(wb::Clock::physicsStep));
  co_await wb::seconds(3);
  if (body) body->useGravity = true;
}

void ShurikenScript::onTriggerEnter(wb::Collider& other) {
  wb::SceneObject& hit = other.object();
  if (hit.compareTag(Helper::Tags::ENEMY)) {
    auto* brain = hit.get<EnemyAI_2>();
    enemy = wb::Ref<EnemyAI_2>(brain);
    if (!brain || !brain->CheckNockDownState()) return;  // it flies past a falling or dying enemy
    GameManager* game = GameManager::instance.get();
    DataScript* registry = DataScript::Instance.get();
    if (game && registry) game->AddAudio(object().position(), registry->knifeHit);
    if (registry && registry->bloodEffect) {
      wb::SceneObject& blood = wb::spawn(*registry->bloodEffect, object().position(), glm::quat(1, 0, 0, 0), &hit);
      world().destroyAfter(blood, 1);
    }
    // The count includes the enemy just hit, so the stagger needs at least one other tagged enemy
    // in the scene. The last one standing only plays the hit clip and takes the damage.
    if (world().countWithTag(Helper::Tags::ENEMY) >= 2) {
      brain->shurikenBool = true;
      if (brain->anim) {
        brain->anim->setBool("walk", false);
        brain->anim->setBool("walkBack", false);
      }
      brain->walkBack = false;
      if (brain->agent) brain->agent->speed = 0;
    }
    if (brain->anim) brain->anim->crossFadeSeconds(wb::random().range(0, 2) == 0 ? "Hit1" : "Hit2", 0.001f);
    world().destroy(object());
    if (auto* health = hit.get<EnemyHealth>()) health->ApplyDemage(5);
    return;
  }
  if (hit.compareTag(Helper::Tags::PLAYER)) return;
  world().destroy(object());
}
