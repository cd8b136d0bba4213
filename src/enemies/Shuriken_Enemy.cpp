// The enemy shuriken's launch, fall and contact.
#include "enemies/Shuriken_Enemy.h"

#include <glm/gtx/norm.hpp>

#include "animation/Animator.h"
#include "content/Template.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "player/MeleeCombatInput.h"
#include "player/PlayerHealth.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"

// Throws a shuriken at the player once, lets it drop after three seconds and settles what it
// touches. onBegin aims along the line from the thrower to the player, so Enemy_who_Instantiate
// must be set before the component begins; without it no impulse is given, though the fall timer
// still starts. Contact destroys the shuriken unless it met its thrower or a knocked-down player.
void Shuriken_Enemy::describe(wb::Describe<Shuriken_Enemy>& d) {
  d.field("Enemy_who_Instantiate", &Shuriken_Enemy::Enemy_who_Instantiate).field("rigidbody", &Shuriken_Enemy::rigidbody);
}

void Shuriken_Enemy::onBegin() {
  rigidbody = wb::Ref<wb::RigidBody>(object().get<wb::RigidBody>());
  MeleeCombatInput* player = MeleeCombatInput::instance.get();
  if (rigidbody && player && Enemy_who_Instantiate) {
    glm::vec3 direction = player->object().position() - Enemy_who_Instantiate->position();
    // A unit direction gives throws of equal strength at any distance; a nearly zero vector is
    // left alone because normalizing it would divide by almost nothing.
    if (glm::length2(direction) > 1e-8f) direction = glm::normalize(direction);
    rigidbody->addImpulse(direction * 200.f * float(wb::Clock::physicsStep));
  }
  startRoutine(fallLater());
}

wb::Routine Shuriken_Enemy::fallLater() {
  co_await wb::seconds(3);
  // The body is looked up again through its reference, since it may have gone during the wait.
  if (rigidbody) rigidbody->useGravity = true;
}

void Shuriken_Enemy::onTriggerEnter(wb::Collider& other) {
  wb::SceneObject& hit = other.object();
  if (hit.compareTag(Helper::Tags::PLAYER)) {
    MeleeCombatInput* player = MeleeCombatInput::instance.get();
    if (player && player->isInknockDownState()) return;  // it flies past a fallen player
    GameManager* game = GameManager::instance.get();
    DataScript* registry = DataScript::Instance.get();
    if (game && registry) game->AddAudio(object().position(), registry->knifeHit);
    if (registry && registry->bloodEffect) {
      wb::spawn(*registry->bloodEffect, object().position(), glm::quat(1, 0, 0, 0), &hit);
    }
    if (player && player->anim) player->anim->crossFadeSeconds(wb::random().range(0, 2) == 0 ? "Hit1" : "Hit2", 0.001f);
    world().destroy(object());
    if (auto* health = hit.get<PlayerHealth>()) health->ApplyDemage(5);
    return;
  }
  wb::SceneObject* thrower = Enemy_who_Instantiate.get();
  // Colliders on the thrower's child objects count as the thrower too, so the shuriken can leave
  // the hand.
  if (thrower && (&hit == thrower || hit.isDescendantOf(*thrower))) return;
  world().destroy(object());
}
