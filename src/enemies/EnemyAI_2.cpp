// The enemy brain's frame step, turn rule, attacks, pauses and walk-back.
#include "enemies/EnemyAI_2.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <cmath>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/Boss.h"
#include "enemies/BuntAI.h"
#include "enemies/EnemyHit.h"
#include "enemies/EnemySettings.h"
#include "enemies/SwordAI.h"
#include "navigation/NavAgent.h"
#include "navigation/NavPath.h"
#include "player/MeleeCombatInput.h"
#include "session/GameManager.h"
#include "session/Helper.h"

using Type = EnemySettings::EnemyType;

// Drives one enemy: each frame samples the animation, measures the distance to the player, then
// strikes within reach, walks closer or retreats. Strikes go through startAttack, whose
// SetWaitFalse routine keeps `wait` up for the pause and counts toward the next walk-back. A
// walk-back runs from beginWalkBack through chooseRetreatPoint and atRetreatPoint until a delayed
// SetBoolTrue clears its flags. The thisEnemyState flag is shared between enemies: others read it
// to decide whether they may strike.
void EnemyAI_2::describe(wb::Describe<EnemyAI_2>& d) {
  d.field("anim", &EnemyAI_2::anim)
      .field("agent", &EnemyAI_2::agent)
      .field("wait", &EnemyAI_2::wait)
      .field("distance", &EnemyAI_2::distance)
      .field("waitCounter", &EnemyAI_2::waitCounter)
      .field("waitNumber", &EnemyAI_2::waitNumber)
      .field("walkBackcounter", &EnemyAI_2::walkBackcounter)
      .field("walkBackNumber", &EnemyAI_2::walkBackNumber)
      .field("walkBack", &EnemyAI_2::walkBack)
      .field("oneTime", &EnemyAI_2::oneTime)
      .field("oneTime1", &EnemyAI_2::oneTime1)
      .field("hitCount", &EnemyAI_2::hitCount)
      .field("knockdown", &EnemyAI_2::knockdown)
      .field("hitRecived", &EnemyAI_2::hitRecived)
      .field("enemyKnockdown", &EnemyAI_2::enemyKnockdown)
      .field("force", &EnemyAI_2::force)
      .field("shurikenBool", &EnemyAI_2::shurikenBool)
      .field("shurikenBool2", &EnemyAI_2::shurikenBool2)
      .field("thisEnemyState", &EnemyAI_2::thisEnemyState)
      .field("stopForce", &EnemyAI_2::stopForce)
      .field("ShurikenAttack", &EnemyAI_2::ShurikenAttack)
      .field("ShurikenCount", &EnemyAI_2::ShurikenCount)
      .field("idlewalkbacknumber", &EnemyAI_2::idlewalkbacknumber)
      .field("idlewalckbackCounter", &EnemyAI_2::idlewalckbackCounter)
      .op("ThisEnemyState", &EnemyAI_2::ThisEnemyState)
      .op("Attack", &EnemyAI_2::Attack)
      .op("Rotate", &EnemyAI_2::Rotate)
      .op("CheckNockDownState", &EnemyAI_2::CheckNockDownState)
      .op("DoWalkBackStuff", &EnemyAI_2::DoWalkBackStuff)
      .op("SetBoolTrue", &EnemyAI_2::SetBoolTrue)
      .op("Shuriken", &EnemyAI_2::Shuriken)
      .op("ResetTrigger", &EnemyAI_2::ResetTrigger)
      .op("Check4Hit", &EnemyAI_2::Check4Hit)
      .op("ShurikenInstantiate", &EnemyAI_2::ShurikenInstantiate)
      .op("ForceBolean", &EnemyAI_2::ForceBolean)
      .op("Drop", &EnemyAI_2::Drop)
      .op("Hit1andHit2", &EnemyAI_2::Hit1andHit2)
      .op("playerReactingTrue", &EnemyAI_2::playerReactingTrue);
}

namespace {

MeleeCombatInput* thePlayer() { return MeleeCombatInput::instance.get(); }

bool playerInTransition(int layer) {
  MeleeCombatInput* p = thePlayer();
  return p && p->anim && p->anim->inTransition(layer);
}

// Without settings an enemy counts as unarmed and uses the plain attack.
Type typeOf(const wb::Ref<EnemySettings>& s) { return s ? s->enemyType : Type::Unarmed; }

}  // namespace

void EnemyAI_2::onBegin() {
  force = 100;
  anim = wb::Ref<wb::Animator>(object().get<wb::Animator>());
  agent = wb::Ref<wb::NavAgent>(object().get<wb::NavAgent>());
  swordAI = wb::Ref<SwordAI>(object().get<SwordAI>());
  buntAI = wb::Ref<BuntAI>(object().get<BuntAI>());
  enemySettings = wb::Ref<EnemySettings>(object().get<EnemySettings>());
  bossScript = wb::Ref<Boss>(object().get<Boss>());
  wb::Random& r = wb::random();
  // One or two light attacks before the first heavy one (the upper end of the range is excluded).
  waitNumber = r.range(1, 3);
  // Heavy attacks to make before a walk-back; without settings the first one is enough.
  walkBackNumber = enemySettings ? r.range(enemySettings->MinWalkback, enemySettings->MaxWalkback) : 1;
  ShurikenCount = enemySettings ? r.range(enemySettings->minShuriken, enemySettings->maxShuriken) : 0;
}

void EnemyAI_2::onFrame() {
  MeleeCombatInput* player = thePlayer();
  // Sampled before the decisions below, since CheckNockDownState reads this copy.
  if (anim) stateInfo = anim->sample(0);
  const Type type = typeOf(enemySettings);
  // Mutants and bosses are left out because Boss::ThisEnemyState sets their flag from clip events,
  // and this call would overwrite it every frame.
  if (type != Type::Mutant && type != Type::Boss) ThisEnemyState();
  if (!player) return;  // nothing to walk to or strike at
  distance = glm::distance(object().position(), player->object().position());
  GameManager* game = GameManager::instance.get();
  const float reach = enemySettings ? enemySettings->attackingDistance : 1.2f;

  // A retreating enemy takes the other branch even beside the player, or it could never get away.
  if (distance <= reach && !walkBack) {
    if (anim) anim->setBool(walk, false);
    if (agent) agent->speed = 0;
    // No strike starts while the player is down or blending, while this enemy is hit or down, or
    // while the game holds attacks back. The waiting time below stands still then too.
    const bool eligible = !player->isInknockDownState() && !playerInTransition(5) && !playerInTransition(0) &&
                          !isState("Hit1") && !isState("Hit2") && CheckNockDownState() && !(game && game->DontAttack);
    if (eligible) {
      std::vector<wb::SceneObject*> enemies = world().findAllWithTag(Helper::Tags::ENEMY);
      if (type == Type::Mutant || type == Type::Boss) {
        if (bossScript && bossScript->checkForOtherEnemies(enemies)) bossScript->Attack();
      } else if (checkForOtherEnemies(enemies)) {
        if (type == Type::Sword) {
          if (swordAI) swordAI->Attack();
        } else if (type != Type::Hammar) {
          Attack();
        }
      } else {
        // An enemy refused its turn adds up its waiting time and steps back at the limit. A
        // granted turn does not reset the sum: with a limit of 3, two seconds now and one later
        // are enough.
        idlewalckbackCounter += float(wb::clock().deltaTime());
        if (idlewalckbackCounter >= float(idlewalkbacknumber)) {
          idlewalckbackCounter = 0;
          beginWalkBack();
        }
      }
    }
  } else {
    const bool down = !CheckNockDownState() || (anim && anim->inTransition(0)) || shurikenBool;
    if (down) {
      if (agent) agent->speed = 0;
    } else {
      Rotate();
      // oneTime marks the point as chosen, so this runs once per walk-back. The return leaves the
      // speed as it was; the next frame that gets past the checks above sets it to 2.
      if (walkBack && !oneTime) {
        chooseRetreatPoint();
        return;
      }
      if (walkBack) {
        atRetreatPoint();
      } else if (!(game && game->DontMove) && agent) {
        agent->headFor(player->object().position());
        if (anim) anim->setBool(walk, true);
        // Switched on again because a retreat takes the turning away from the agent.
        agent->updatePosition = true;
        agent->updateRotation = true;
      }
      if (agent) agent->speed = 2;
    }
  }

  // shurikenBool2 lets this run once per stun. The pending end of a walk-back is dropped, and
  // Shuriken lifts the stun two seconds later.
  if (shurikenBool && !shurikenBool2) {
    shurikenBool2 = true;
    cancelCall("SetBoolTrue");
    callLater("Shuriken", 2);
  }
}

void EnemyAI_2::beginWalkBack() {
  // A star's stun can end a walk-back without its "SetBoolTrue" (the stun cancels it), leaving
  // the retreat point chosen and the arrival handled; a new walk-back starts from a clean slate,
  // or the enemy would stand still, neither retreating nor coming back, for the rest of the level.
  if (!walkBack) oneTime = oneTime1 = false;
  walkBack = true;
  walkBackcounter = 0;
  walkBackNumber = enemySettings ? wb::random().range(enemySettings->MinWalkback, enemySettings->MaxWalkback) : 1;
  ShurikenAttack = true;
}

void EnemyAI_2::chooseRetreatPoint() {
  // Set ahead of the agent test, so an enemy without an agent does not come back here every frame.
  oneTime = true;
  const glm::vec3 at = object().position();
  const glm::vec3 forward = object().forward();
  const glm::vec3 right = object().right();
  glm::vec3 candidate = at - 3.f * forward;
  if (!agent) return;
  agent->resetPath();
  wb::NavPath path;
  // The search always ends: from the ninth try on the candidate is the enemy's own position, and
  // if even that has no path (the enemy stands off the mesh) the last candidate is taken anyway.
  constexpr int kLastTry = 12;
  // The first candidate lies 3 units back. Tries 1 and 2 replace it with one 2 or 3 units back, 3
  // to 5 go left, 6 to 8 right, and 9 to 12 stay on the spot. The path test runs before the count
  // test, so at most 13 searches are made.
  for (int i = 1; !agent->calculatePath(candidate, path) && i <= kLastTry; ++i) {
    const float r = float(wb::random().range(2, 4));
    if (i <= 2) candidate = at - r * forward;
    else if (i <= 5) candidate = at - r * right;
    else if (i <= 8) candidate = at + r * right;
    else candidate = at;
  }
  agent->headFor(candidate);
  if (anim) {
    anim->setBool("walkBack", true);
    if (typeOf(enemySettings) == Type::Sword) anim->applyRootMotion = false;
    anim->setTrigger("walkBack_Trigger");
  }
  // The agent must not turn the enemy along its path: Rotate keeps it facing the player while it
  // backs away.
  agent->updateRotation = false;
}

void EnemyAI_2::atRetreatPoint() {
  // oneTime1 means the arrival is already dealt with; without it the delayed return would be
  // scheduled again every frame.
  if (!agent || agent->remainingDistance >= 0.2f || oneTime1) return;
  if (anim) {
    anim->setBool(walk, false);
    anim->setBool("walkBack", false);
  }
  agent->updateRotation = true;
  if (anim && typeOf(enemySettings) == Type::Sword) anim->applyRootMotion = true;
  const bool shurikens = enemySettings && enemySettings->useShuriken && ShurikenCount >= 1;
  const float reach = enemySettings ? enemySettings->attackingDistance : 1.2f;
  // With no stars to throw the enemy rests two seconds; with the player already in reach it ends
  // the retreat without a pause. A throw leaves oneTime1 down, so later frames can come back here
  // for another star until the count falls below 1.
  if (!shurikens) {
    DoWalkBackStuff(2);
  } else if (distance <= reach) {
    DoWalkBackStuff(0);
  } else if (isState("Idle")) {
    ShurikenAttack = false;
    --ShurikenCount;
    if (anim) anim->setTrigger(enemySettings->usePartical_Shuriken ? "particalShuriken" : "shurikenThrow");
  }
}

void EnemyAI_2::ThisEnemyState() {
  for (const char* s : {"Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "Kick3", "Hit1", "Hit2"}) {
    if (isState(s)) {
      thisEnemyState = false;
      return;
    }
  }
  // A blend counts as busy, so the flag does not read free on the way into or out of a strike.
  thisEnemyState = !(anim && anim->inTransition(0));
}

bool EnemyAI_2::checkForOtherEnemies(const std::vector<wb::SceneObject*>& enemies) {
  // The last enemy of the search is never consulted, whoever it is: the rule counts N - 1 flags.
  for (std::size_t i = 0; i + 1 < enemies.size(); ++i) {
    auto* brain = enemies[i]->get<EnemyAI_2>();
    if (brain && !brain->thisEnemyState) return false;
  }
  MeleeCombatInput* player = thePlayer();
  // With no player only the other enemies' flags matter.
  if (!player) return true;
  if (playerInTransition(5)) return false;
  // The player's layer 5 must be out of all these states, so an enemy does not cut into them.
  for (const char* s : {"A", "kick_ko", "B", "C", "Superpunch", "Hit1", "Hit2", "Sword_Hit_L_1", "Sword_Hit_L_2",
                        "Sword_Hit_R_2", "Sword_Hit_C_1"}) {
    if (player->stateInfo5.isName(s)) return false;
  }
  return true;
}

void EnemyAI_2::Attack() { startAttack(*this, {"punch1", "punch2", "kick1"}, true); }

// Turns toward the player on every call, even when the pause or the idle test then stops the
// strike. The caller passes the component that is to run the pause routine.
void EnemyAI_2::startAttack(wb::Component& owner, const std::array<const char*, 3>& triggers, bool needsIdle) {
  if (agent) agent->speed = 0;
  Rotate();
  if (needsIdle && (!isState("Idle") || (anim && anim->inTransition(0)))) return;
  if (wait) return;
  wait = true;
  const int pick = wb::random().range(0, 3);
  if (anim) anim->setTrigger(triggers[std::size_t(pick)]);
  const float light = pick == 0 ? 0.8f : 0.7f;
  // With waitNumber at 2 and the counter at 0, two strikes get the light pause and the third gets
  // 2 seconds.
  owner.startRoutine(SetWaitFalse(waitCounter < waitNumber ? light : 2.f));
  // Has to follow the routine's start, which resets the counter on a heavy attack: the heavy one
  // then counts as 1, so a waitNumber of 4 leaves three light ones.
  if (!walkBack) ++waitCounter;
}

wb::Routine EnemyAI_2::SetWaitFalse(float time) {
  ++hitCount;
  // The pause length itself marks a heavy attack. The exact comparison holds because startAttack
  // passes the same literal.
  if (time == 2.f) {
    knockdown = true;
    waitCounter = 0;
    // Two to four, so that a later cycle has one to three light attacks between heavy ones.
    waitNumber = wb::random().range(2, 5);
    ++walkBackcounter;
    if (walkBackcounter >= walkBackNumber) {
      // The retreat starts one second into the pause, and the full wait still follows, so `wait`
      // stays up for three seconds in all.
      co_await wb::seconds(1);
      beginWalkBack();
    }
  }
  co_await wb::seconds(time);
  wait = false;
  knockdown = false;
}

void EnemyAI_2::Rotate() {
  MeleeCombatInput* player = thePlayer();
  if (!player) return;
  glm::vec3 to = player->object().position() - object().position();
  // Height is dropped so the enemy stays upright on slopes or steps.
  to.y = 0;
  if (glm::length2(to) < 1e-8f) return;
  const glm::quat look = glm::angleAxis(std::atan2(to.x, to.z), glm::vec3(0, 1, 0));
  // Each call closes a tenth of the angle left: from 90 degrees off, 9 the first time, then 8.1.
  object().setRotation(glm::slerp(object().rotation(), look, 0.1f));
}

// True means the enemy is on its feet; the listed states give false.
bool EnemyAI_2::CheckNockDownState() const {
  for (const char* s : {"Died1", "Died2", "Died3", "StandingUp", "Death"}) {
    if (stateInfo.isName(s)) return false;
  }
  return true;
}

void EnemyAI_2::DoWalkBackStuff(float waitTime) {
  // walkBack stays up until this call arrives, which holds the enemy at its retreat point for the
  // wait.
  callLater("SetBoolTrue", waitTime);
  if (anim) {
    anim->setBool("walkBack", false);
    if (typeOf(enemySettings) == Type::Sword) anim->applyRootMotion = true;
  }
  oneTime1 = true;
  if (agent) agent->updateRotation = true;
  // Draws a fresh supply of stars for the next walk-back.
  ShurikenCount = enemySettings ? wb::random().range(enemySettings->minShuriken, enemySettings->maxShuriken) : 0;
}

// All three fall together: a leftover oneTime would keep the next walk-back from choosing its
// point.
void EnemyAI_2::SetBoolTrue() { walkBack = oneTime = oneTime1 = false; }

void EnemyAI_2::Shuriken() { shurikenBool = shurikenBool2 = false; }

void EnemyAI_2::ResetTrigger(std::string id) { startRoutine(resetTriggerLater(std::move(id))); }

// Takes the name by value, so the routine keeps its own copy across the wait.
wb::Routine EnemyAI_2::resetTriggerLater(std::string id) {
  co_await wb::seconds(0.7);
  if (anim) anim->resetTrigger(id);
}
