// The player's strikes at the impact frames of its clips: the target gate, unarmed and blade
// hits with their effects, damage, sounds and the enemy's reaction, the sword guard chance,
// and the player's own knock-down check with its shove.
#include <glm/gtx/norm.hpp>

#include "animation/Animator.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemySettings.h"
#include "enemies/SwordAI.h"
#include "physics/RigidBody.h"
#include "player/Markers.h"
#include "player/MeleeCombatInput.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"

namespace {

// Entry `i` of a clip list, or nothing when the list is too short (a content fault, skipped).
std::shared_ptr<wb::AudioClip> entry(const Clips& list, int i) {
  return i >= 0 && i < int(list.size()) ? list[std::size_t(i)] : nullptr;
}

// An empty list gives no clip, so no index is ever drawn for it.
std::shared_ptr<wb::AudioClip> anyOf(const Clips& list) {
  return list.empty() ? nullptr : list[std::size_t(wb::random().range(0, int(list.size())))];
}

void spawnAt(const TemplateRef& effect, glm::vec3 at) {
  if (effect) wb::spawn(*effect, at, glm::quat(1, 0, 0, 0));
}

// Both tests match the start of the name only, so any name beginning with "Boss" counts.
bool lighterHitter(const wb::SceneObject& o) {
  return o.name().rfind("Boss", 0) == 0 || o.name().rfind("Player2Rig", 0) == 0;
}

}  // namespace

// The distance is the one the enemy's brain holds, not one measured here, and the limit itself
// still counts: with a reach of 1.2, a distance of 1.2 passes and 1.3 fails. Callers need only
// test for null, since a missing, destroyed, disabled or state-refused target gives the same
// answer.
EnemyAI_2* MeleeCombatInput::gate(float reach) const {
  wb::SceneObject* target = enemy.get();
  if (!target || target->destroyed()) return nullptr;
  auto* brain = target->get<EnemyAI_2>();
  if (!brain || !brain->CheckNockDownState() || !brain->enabled()) return nullptr;
  if (brain->distance > reach) return nullptr;
  return brain;
}

// In scene 2 with the stored level at 1 a blow takes 10, or 5 from a lighter hitter. Anywhere else
// it takes 5, or 3 from a lighter hitter.
int MeleeCombatInput::unarmedDamage() const {
  const bool firstLevelRule = wb::scenes().activeIndex() == 2 && wb::prefs().getInt("Level") == 1;
  const bool lighter = lighterHitter(object());
  if (firstLevelRule) return lighter ? 5 : 10;
  return lighter ? 3 : 5;
}

// The strike number from the clip event, 1 to 7, selects the limb, the knock-down mark and the
// sound. Any other number, or a target the gate refuses, leaves no effect at all.
void MeleeCombatInput::Check4Hit(int a) {
  const int r = wb::random().range(0, 4);
  EnemyAI_2* brain = gate(1.2f);
  if (!brain || a < 1 || a > 7) return;
  DataScript* registry = DataScript::Instance.get();
  glm::vec3 pos;
  switch (a) {
    case 1: pos = markerPosition<leftHand>(object(), object().position()); break;
    case 2: case 7: pos = markerPosition<rightHand>(object(), object().position()); break;
    case 3: case 4: pos = markerPosition<rightFoot>(object(), object().position()); break;
    // Strikes 5 and 6 land here, as the range was checked above.
    default: pos = markerPosition<leftFoot>(object(), object().position()); break;
  }
  // The mark is set before the next call, because that call starts the enemy's reaction.
  if (a == 4 || a == 5 || a == 7) brain->enemyKnockdown = true;
  InstantiateHitParticals(pos);
  // The damage is already done at this point; only the sounds need the registry.
  if (!registry) return;
  std::shared_ptr<wb::AudioClip> punch;
  switch (a) {
    case 1:
      // Strike 1 puts the index back to 0, and strikes 2, 5 and 7 use it to choose their clip.
      punchIndex = 0;
      punch = entry(registry->punchHit1, 0);
      break;
    case 2: punch = entry(registry->punchHit2, punchIndex); break;
    case 3: punch = entry(registry->punchHit2, 1); break;
    case 4: punch = entry(registry->punchHit3, 1); break;
    case 5: case 7: punch = entry(registry->punchHit3, punchIndex); break;
    default: punch = entry(registry->punchHit1, 1); break;
  }
  playSound(punch, pos);
  playSound(entry(registry->hurtSounds, r), pos);
}

// Counts the hit and applies the damage before the reaction starts, so the reaction begins with
// both up to date.
void MeleeCombatInput::InstantiateHitParticals(glm::vec3 pos) {
  wb::SceneObject* target = enemy.get();
  auto* brain = target ? target->get<EnemyAI_2>() : nullptr;
  if (!brain) return;
  ++brain->hitRecived;
  if (DataScript* registry = DataScript::Instance.get()) spawnAt(registry->playerHitParticals_Unarmed, pos);
  if (auto* health = target->get<EnemyHealth>()) health->ApplyDemage(unarmedDamage());
  // The reaction runs on this component and ends with the target.
  startRoutineFor(brain->CheckForknockdown2(), *target);
}

void MeleeCombatInput::Check4SwordHit(int a) {
  EnemyAI_2* brain = gate(2.f);
  auto* sword = brain ? brain->object().get<SwordAI>() : nullptr;
  if (!sword) return;  // a blade acts only on sword fighters
  const int r = wb::random().range(0, 4);
  // Must come before the guard flag is cleared below, since it reads that flag to choose between
  // sparks of a block and a real hit.
  InstantiateSwordHitParticals(a);
  DataScript* registry = DataScript::Instance.get();
  if (sword->AttackBlocked) {
    // One guard stops one blow: the flag is used up here, and the player recoils instead of the
    // enemy being hurt.
    sword->AttackBlocked = false;
    if (registry) playSound(anyOf(registry->blockSounds), glm::vec3(0.f));
    if (anim) {
      anim->setTrigger("TriggerRecoil");
      anim->setInt("RecoilID", 0);
    }
    return;
  }
  if (!registry) return;
  if (a >= 1 && a <= 6) playSound(entry(registry->hurtSounds, r), glm::vec3(0.f));
  playSound(anyOf(registry->swordHitSounds), glm::vec3(0.f));
}

void MeleeCombatInput::InstantiateSwordHitParticals(int a) {
  wb::SceneObject* target = enemy.get();
  auto* sword = target ? target->get<SwordAI>() : nullptr;
  auto* brain = target ? target->get<EnemyAI_2>() : nullptr;
  if (!sword || !brain) return;
  DataScript* registry = DataScript::Instance.get();
  const glm::vec3 at = ParticalPostion ? ParticalPostion->position() : object().position();
  if (sword->AttackBlocked) {
    if (registry) spawnAt(registry->SwordBlockParticals, at);
    // A guarded blow ends here, with no hit counted, no damage and no reaction.
    return;
  }
  ++brain->hitRecived;
  if (registry) spawnAt(registry->SwordHitParticals, at);
  // Raised only around the damage call, so that code running inside it can tell a blade's blow
  // from others.
  DiedFromSword = true;
  if (auto* health = target->get<EnemyHealth>()) health->ApplyDemage(10);
  DiedFromSword = false;
  startRoutineFor(sword->Sword_Reactions(a), *target);
}

// Gives an armed sword fighter its chance to guard against strike a. Lowering checkForBlock
// afterwards allows one such chance until the flag is raised again.
void MeleeCombatInput::Check4EnemyBlock(int a) {
  EnemyAI_2* brain = gate(2.f);
  if (!brain) return;
  auto* sword = brain->object().get<SwordAI>();
  auto* settings = brain->object().get<EnemySettings>();
  if (sword && sword->checkForBlock && settings && settings->enemyType != EnemySettings::EnemyType::Unarmed) {
    sword->Check4Block(a);
    sword->checkForBlock = false;
  }
}

void MeleeCombatInput::CheckForknockdown() {
  if (enemy) startRoutineFor(checkForknockdownRoutine(), *enemy);
}

wb::Routine MeleeCombatInput::checkForknockdownRoutine() {
  // Keeps its own reference, because the component's enemy may change during the wait below.
  wb::Ref<wb::SceneObject> target = enemy;
  auto* brain = target ? target->get<EnemyAI_2>() : nullptr;
  auto* health = target ? target->get<EnemyHealth>() : nullptr;
  auto* targetAnim = target ? target->get<wb::Animator>() : nullptr;
  if (!brain || !health || !targetAnim) co_return;
  // All three must hold: with the mark set, 3 hits and 6 health bring a fall, while 2 hits or 5
  // health bring only a flinch.
  if (brain->hitRecived >= 3 && brain->enemyKnockdown && health->health >= 6) {
    targetAnim->setTrigger("died");
    // The shove runs as its own routine beside this one, so it does not lengthen the two seconds
    // on the ground.
    startRoutineFor(applyForce(target), *target);
    // Cleared before the wait, so hits landing meanwhile count towards the next fall.
    brain->hitRecived = 0;
    brain->enemyKnockdown = false;
    const int remembered = health->health;
    // A checked reference, as the animator may be gone when the wait ends.
    wb::Ref<wb::Animator> rememberedAnim(targetAnim);
    co_await wb::seconds(2);
    if (remembered >= 1) {
      if (rememberedAnim) rememberedAnim->setTrigger("standingUp");
    } else if (target) {
      world().destroyAfter(*target, 3);
    }
  } else if (health->health >= 1) {
    // A flinch clears the knock-down mark but keeps the hit count, so the count goes on building
    // towards a fall.
    targetAnim->crossFadeSeconds(wb::random().range(0, 2) == 0 ? "Hit1" : "Hit2", 0.001f);
    brain->enemyKnockdown = false;
  }
}

// Pushes the target away from the player through a rigid body that exists only for the shove. The
// direction is taken once at the start, and the root motion setting is put back at the end.
wb::Routine MeleeCombatInput::applyForce(wb::Ref<wb::SceneObject> target) {
  auto* targetAnim = target->get<wb::Animator>();
  const bool rootMotion = targetAnim && targetAnim->applyRootMotion;
  if (targetAnim) targetAnim->applyRootMotion = true;
  glm::vec3 direction = target->position() - object().position();
  // Normalizing a zero vector would divide by zero; when both stand on the same spot, practically
  // only the upward push remains.
  if (glm::length2(direction) > 1e-8f) direction = glm::normalize(direction);
  wb::Ref<wb::RigidBody> body(target->add<wb::RigidBody>());
  double t = 0;
  co_await wb::seconds(0.1);
  for (;;) {
    // Time advances by one physics step per pass, whatever the frame took, so the number of pushes
    // is fixed. With a step of 0.25, for example, passes at 0.25, 0.5 and 0.75 push and the one at
    // 1.0 ends the loop.
    t += wb::Clock::physicsStep;
    if (t >= 0.9) break;
    if (body) {
      body->addForce(direction * force, wb::ForceKind::Continuous);
      // The lift is half the push: a force of 3 gives 1.5 upwards.
      body->addForce(glm::vec3(0, 1, 0) * (force / 2), wb::ForceKind::Continuous);
    }
    co_await wb::nextFrame();
  }
  if (body) target->remove(*body);
  if (auto* a = target->get<wb::Animator>()) a->applyRootMotion = rootMotion;
}
