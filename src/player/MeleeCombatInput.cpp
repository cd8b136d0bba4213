// The player's moves, targeting, melee bookkeeping and animation-event receivers. The strikes'
// resolution is in PlayerStrikes.cpp.
#include "player/MeleeCombatInput.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

#include "character/CameraLookup.h"
#include "character/CharacterMotor.h"
#include "character/MeleeManager.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "enemies/HealthManager.h"
#include "input/Input.h"
#include "player/Markers.h"
#include "player/Player.h"
#include "prefs/Prefs.h"
#include "player/ShurikenScript.h"
#include "session/DataScript.h"
#include "session/GameManager.h"
#include "session/Helper.h"

// Reads the player's combat buttons and turns them into animator parameters, motor flags and a
// chosen target. physicsStep samples the animator into stateInfo, stateInfo5 and speed, and
// InputHandle decides from those copies. Ordinary strikes go through attack(), which sets AttackID
// and a trigger, often after Rotate has stored and faced the nearest enemy; superMoveInstead may
// start a super move from there. OnEnableAttack and OnDisableAttack bracket a strike with
// `attacking`, which holds back locomotion input and, through UpdateAttackBehaviour, locks the
// motor's speed.
void MeleeCombatInput::describe(wb::Describe<MeleeCombatInput>& d) {
  d.field("weakAttackInput", &MeleeCombatInput::weakAttackInput)
      .field("strongAttackInput", &MeleeCombatInput::strongAttackInput)
      .field("blockInput", &MeleeCombatInput::blockInput)
      .field("kickAttackInput", &MeleeCombatInput::kickAttackInput)
      .field("throwAttackInput", &MeleeCombatInput::throwAttackInput)
      .field("swordAttack1", &MeleeCombatInput::swordAttack1)
      .field("swordAttack2", &MeleeCombatInput::swordAttack2)
      .field("swordCombo1", &MeleeCombatInput::swordCombo1)
      .field("swordCombo2", &MeleeCombatInput::swordCombo2)
      .field("swordCombo3", &MeleeCombatInput::swordCombo3)
      .field("buntAttackInput", &MeleeCombatInput::buntAttackInput)
      .field("meleeManager", &MeleeCombatInput::meleeManager)
      .field("isAttacking", &MeleeCombatInput::attacking)
      .field("isBlocking", &MeleeCombatInput::blocking)
      .field("lockMeleeInput", &MeleeCombatInput::lockMeleeInput)
      .field("enemy", &MeleeCombatInput::enemy)
      .field("anim", &MeleeCombatInput::anim)
      .field("punchIndex", &MeleeCombatInput::punchIndex)
      .field("isPlayerReacting", &MeleeCombatInput::isPlayerReacting)
      .field("force", &MeleeCombatInput::force)
      .field("speed", &MeleeCombatInput::speed)
      .field("ParticalPostion", &MeleeCombatInput::ParticalPostion)
      .field("early", &MeleeCombatInput::early)
      .field("DiedFromSword", &MeleeCombatInput::DiedFromSword);
  // The quoted names are independent of the C++ ones, as the field "isAttacking" stored in
  // `attacking` shows. Renaming a method here is harmless to callers by name as long as its quoted
  // name stays.
  d.op("OnEnableAttack", &MeleeCombatInput::OnEnableAttack)
      .op("OnDisableAttack", &MeleeCombatInput::OnDisableAttack)
      .op("ResetAttackTriggers", &MeleeCombatInput::ResetAttackTriggers)
      .op("BreakAttack", &MeleeCombatInput::BreakAttack)
      .op("OnRecoil", &MeleeCombatInput::OnRecoil)
      .op("isInknockDownState", &MeleeCombatInput::isInknockDownState)
      .op("SetLockMeleeInput", &MeleeCombatInput::SetLockMeleeInput)
      .op("TriggerWeakAttack", &MeleeCombatInput::TriggerWeakAttack)
      .op("TriggerStrongAttack", &MeleeCombatInput::TriggerStrongAttack)
      .op("TriggerKickAttack", &MeleeCombatInput::TriggerKickAttack)
      .op("TriggerBuntAttack", &MeleeCombatInput::TriggerBuntAttack)
      .op("TriggerSwordAttack1", &MeleeCombatInput::TriggerSwordAttack1)
      .op("TriggerSwordAttack2", &MeleeCombatInput::TriggerSwordAttack2)
      .op("TriggerCombo1", &MeleeCombatInput::TriggerCombo1)
      .op("TriggerCombo2", &MeleeCombatInput::TriggerCombo2)
      .op("TriggerCombo3", &MeleeCombatInput::TriggerCombo3)
      .op("Rotate", &MeleeCombatInput::Rotate)
      .op("Throw", &MeleeCombatInput::Throw)
      .op("Check4Hit", &MeleeCombatInput::Check4Hit)
      .op("Check4SwordHit", &MeleeCombatInput::Check4SwordHit)
      .op("InstantiateSwordHitParticals", &MeleeCombatInput::InstantiateSwordHitParticals)
      .op("Check4EnemyBlock", &MeleeCombatInput::Check4EnemyBlock)
      .op("CheckForknockdown", &MeleeCombatInput::CheckForknockdown)
      .op("playerReactingTrue", &MeleeCombatInput::playerReactingTrue)
      .op("playerReactingFalse", &MeleeCombatInput::playerReactingFalse)
      .op("StartUpEnding", &MeleeCombatInput::StartUpEnding)
      .op("Sound1", &MeleeCombatInput::Sound1)
      .op("BodyHitSound", &MeleeCombatInput::BodyHitSound)
      .op("effect", &MeleeCombatInput::effect)
      .op("JumpParticles", &MeleeCombatInput::JumpParticles)
      .op("TriggerSupper_Kick", &MeleeCombatInput::TriggerSupper_Kick)
      .op("First_SupperKick", &MeleeCombatInput::First_SupperKick)
      .op("Seccond_SupperKick", &MeleeCombatInput::Seccond_SupperKick)
      .op("TriggerSupper_Punch", &MeleeCombatInput::TriggerSupper_Punch)
      .op("SuperPunch_PlayerSoundEffect", &MeleeCombatInput::SuperPunch_PlayerSoundEffect)
      .op("SuperPunch", &MeleeCombatInput::SuperPunch)
      .op("SuperPunch_DropSoundEffect", &MeleeCombatInput::SuperPunch_DropSoundEffect)
      .op("LevelKo", &MeleeCombatInput::LevelKo)
      .op("ActionCamera_Disable", &MeleeCombatInput::ActionCamera_Disable)
      .op("InvokeLevelComplete", &MeleeCombatInput::InvokeLevelComplete)
      .op("GrabItem", &MeleeCombatInput::GrabItem)
      .op("DropWeapon", &MeleeCombatInput::DropWeapon)
      .op("ShurikenInstantiate", &MeleeCombatInput::ShurikenInstantiate);
}

namespace {

// Gives the world's origin when there is no camera, so the sounds below still have a place to play
// from.
glm::vec3 cameraPosition() {
  wb::SceneObject* cam = wb::thirdPersonCamera();
  return cam ? cam->position() : glm::vec3(0.f);
}

// rfind with position 0 tests the start of the name alone: "scifi_a" matches, "my_scifi" does not.
// The choice of voice in Sound1 hangs on the object's name.
bool female(const wb::SceneObject& o) { return o.name().rfind("scifi", 0) == 0; }

}  // namespace

// Looks the manager up on first need and keeps it. While none is found, each call looks again and
// returns null, so callers have to check.
wb::MeleeManager* MeleeCombatInput::melee() {
  if (!meleeManager) meleeManager = wb::Ref<wb::MeleeManager>(object().get<wb::MeleeManager>());
  return meleeManager.get();
}

void MeleeCombatInput::onWake() {
  // The player that wakes last is the one reached through `instance`.
  instance = wb::Ref<MeleeCombatInput>(this);
  anim = wb::Ref<wb::Animator>(object().get<wb::Animator>());
  // Gives the state checks something to read before the first physics step.
  if (anim) stateInfo = anim->sample(0);
  // The first sword is where blade effects appear until a bat or torch is taken up.
  if (auto* holder = object().getInChildren<RightHandWeapons>(true)) {
    if (wb::SceneObject* sword = holder->object().find("Sword")) ParticalPostion = wb::Ref<wb::SceneObject>(sword->child(0));
  }
  CharacterInput::onWake();
}

// Read once; a preference changed later does not reach CameraInput unless Sensitivity itself is
// written.
void MeleeCombatInput::onBegin() { Sensitivity = wb::prefs().getFloat("Sensitivity"); }

// Sensitivity scales the two rotation axes but not the zoom, and the zoom goes on working while
// the look input is held back after a resume.
void MeleeCombatInput::CameraInput() {
  const float x = wb::input::axis(rotateCameraXInput) * Sensitivity;
  const float y = wb::input::axis(rotateCameraYInput) * Sensitivity;
  const float zoom = wb::input::axis(cameraZoomInput);
  GameManager* game = GameManager::instance.get();
  if (game && game->isPassued) {
    // After a resume the camera stays still until the look input has been let go once.
    if (x == 0 && y == 0) game->isPassued = false;
    applyCameraInput(0, 0, zoom);
    return;
  }
  applyCameraInput(x, y, zoom);
}

void MeleeCombatInput::physicsStep() {
  if (anim) {
    // The samples come before the rest of the step because the reaction check below, and the input
    // code, read these copies and not the animator.
    stateInfo = anim->sample(0);
    stateInfo5 = anim->sample(5);
    speed = anim->getFloat("InputMagnitude");
    // A hit reaction holds the player still from its first event to its last; a move started
    // over it (a throw, a super move) leaves the reaction before that last event and would hold
    // the player for good. Once the full-body layer rests again no reaction is under way.
    if (isPlayerReacting && stateInfo5.isName("Null") && !anim->inTransition(5)) playerReactingFalse();
  }
  UpdateMeleeAnimations();
  UpdateAttackBehaviour();
  CharacterInput::physicsStep();
  jumpLanding();
}

// Spawns landing particles once per jump, using `early` to remember that the player really left
// the ground. With jump_Particle set but the player still grounded, nothing happens; the first
// airborne step sets `early`; the next grounded step spawns and clears both flags. Without
// `early`, the particles would appear at take-off.
void MeleeCombatInput::jumpLanding() {
  wb::CharacterMotor* motor = character();
  if (!motor) return;
  if (!motor->isGrounded && motor->jump_Particle) early = true;
  if (motor->jump_Particle && motor->isGrounded && early) {
    GameManager* game = GameManager::instance.get();
    DataScript* registry = DataScript::Instance.get();
    if (game && registry) game->InstantiateObject(registry->jumpParticle, object());
    // Cleared even when nothing could be spawned, so that the landing is not tried again on every
    // step.
    motor->jump_Particle = false;
    early = false;
  }
}

void MeleeCombatInput::InputHandle() {
  if (!character()) return;
  // One gate for all moves: a manager and a free motor, no input lock, no knock-down state and no
  // super move under way. The kick is read before the punches, which is why their triggers ask
  // again about a super move.
  if (MeleeAttackConditions() && !lockMeleeInput && !isInknockDownState() && !superMoveUnderWay()) {
    KICK();
    MeleeWeakAttackInput();
    MeleeStrongAttackInput();
    // A throw needs the player nearly still and in free locomotion, and is not started over a
    // throw that is already playing.
    if (speed < 0.5f && stateInfo.isName("Free Locomotion") && !stateInfo5.isName("Throw_Right") &&
        !stateInfo5.isName("Throw_Left")) {
      Throw();
    }
    BlockingInput();
    SwordInput();
    BuntAttack();
  } else {
    // A closed gate ends the block even while its button is held.
    blocking = false;
  }
  // `attacking` is read after the moves above; from OnEnableAttack until OnDisableAttack the
  // movement input is ignored.
  if (!attacking) handleLocomotionInput();
  for (auto& listener : onUpdateInput) listener(*this);
}

bool MeleeCombatInput::MeleeAttackConditions() {
  wb::CharacterMotor* motor = character();
  return melee() && motor && !motor->customAction && !motor->lockMovement && !motor->isCrouching;
}

void MeleeCombatInput::KICK() {
  if (anim && wb::input::pressed(kickAttackInput) && MeleeAttackStaminaConditions()) TriggerKickAttack();
}

void MeleeCombatInput::MeleeWeakAttackInput() {
  if (anim && wb::input::pressed(weakAttackInput) && MeleeAttackStaminaConditions()) TriggerWeakAttack();
}

void MeleeCombatInput::MeleeStrongAttackInput() {
  if (anim && wb::input::pressed(strongAttackInput) && MeleeAttackStaminaConditions()) TriggerStrongAttack();
}

void MeleeCombatInput::BlockingInput() {
  wb::CharacterMotor* motor = character();
  if (!anim && stateInfo5.isName("Null")) return;  // the one case in which the block keeps its value
  // Holding the button is not enough: the block drops as soon as stamina reaches 0.
  blocking = wb::input::held(blockInput) && motor && motor->currentStamina > 0;
}

// Stamina is not checked here, unlike for punches and kicks. The five buttons are tested in turn,
// so with swordAttack1 and swordCombo3 pressed together AttackID ends as 10, the last one written.
void MeleeCombatInput::SwordInput() {
  if (!anim) return;
  if (wb::input::pressed(swordAttack1)) TriggerSwordAttack1();
  if (wb::input::pressed(swordAttack2)) TriggerSwordAttack2();
  if (wb::input::pressed(swordCombo1)) TriggerCombo1();
  if (wb::input::pressed(swordCombo2)) TriggerCombo2();
  if (wb::input::pressed(swordCombo3)) TriggerCombo3();
}

void MeleeCombatInput::BuntAttack() {
  if (anim && wb::input::pressed(buntAttackInput) && MeleeAttackStaminaConditions()) TriggerBuntAttack();
}

// Holds for the last tagged enemy only, and only once Rotate has stored a target in `enemy`.
// Health 5 at distance 1.9 passes these limits; health 6 or distance 2 does not.
bool MeleeCombatInput::superMoveCondition() const {
  if (world().countWithTag(Helper::Tags::ENEMY) != 1 || !enemy) return false;
  auto* health = enemy->get<EnemyHealth>();
  auto* brain = enemy->get<EnemyAI_2>();
  return health && brain && health->health <= 5 && brain->distance < 2.f && brain->CheckNockDownState() &&
         !finishedBySuperMove();
}

// Runs `start` in place of an ordinary strike and returns true, so the caller can stop there. When
// the condition fails, nothing is touched and the caller goes on.
bool MeleeCombatInput::superMoveInstead(void (MeleeCombatInput::*start)()) {
  if (!superMoveCondition()) return false;
  (this->*start)();
  // Drops a punch still waiting in the animator, which could otherwise play after the super move.
  if (anim) anim->resetTrigger("WeakAttack");
  GameManager* game = GameManager::instance.get();
  if (game && game->lastMove) game->powerHit = true;
  return true;
}

// AttackID is written before the trigger, so the transition the trigger starts already finds the
// right number. Callers that have turned already, or should not turn, pass false for turnFirst;
// turning happens even without an animator.
void MeleeCombatInput::attack(int attackID, const char* trigger, bool turnFirst) {
  if (turnFirst) Rotate();
  if (!anim) return;
  anim->setInt("AttackID", attackID);
  anim->setTrigger(trigger);
}

void MeleeCombatInput::TriggerWeakAttack() {
  if (superMoveUnderWay()) return;  // a kick read in the same frame may have started one
  Rotate();
  // Must follow Rotate, since the super move's condition reads the enemy that Rotate has just
  // stored.
  if (superMoveInstead(&MeleeCombatInput::TriggerSupper_Punch)) return;
  attack(melee() ? melee()->GetAttackID() : 0, "WeakAttack", false);
}

void MeleeCombatInput::TriggerStrongAttack() {
  if (superMoveUnderWay()) return;
  Rotate();
  if (superMoveInstead(&MeleeCombatInput::TriggerSupper_Punch)) return;
  attack(melee() ? melee()->GetAttackID() : 0, "StrongAttack", false);
}

void MeleeCombatInput::TriggerKickAttack() {
  if (superMoveUnderWay()) return;
  Rotate();
  superMoveInstead(&MeleeCombatInput::TriggerSupper_Kick);
  // The kick's identifier and trigger follow a super kick too.
  attack(5, "WeakAttack", false);
}

// These moves carry fixed numbers, while weak and strong attacks ask the manager for theirs. All
// six share the WeakAttack trigger, so AttackID alone tells them apart.
void MeleeCombatInput::TriggerBuntAttack() { attack(4, "WeakAttack", true); }
void MeleeCombatInput::TriggerSwordAttack1() { attack(6, "WeakAttack", false); }
void MeleeCombatInput::TriggerSwordAttack2() { attack(7, "WeakAttack", false); }
void MeleeCombatInput::TriggerCombo1() { attack(8, "WeakAttack", true); }
void MeleeCombatInput::TriggerCombo2() { attack(9, "WeakAttack", true); }
void MeleeCombatInput::TriggerCombo3() { attack(10, "WeakAttack", true); }

// Stores the nearest enemy in `enemy` and turns the player towards it, or clears `enemy` and
// leaves the player's facing alone when none is near enough.
void MeleeCombatInput::Rotate() {
  std::vector<wb::SceneObject*> enemies = world().findAllWithTag(Helper::Tags::ENEMY);
  if (enemies.empty()) {
    enemy.reset();
    return;
  }
  struct enemyName {
    wb::SceneObject* enemy;
    float distance;
  };
  std::vector<enemyName> byDistance;
  for (wb::SceneObject* e : enemies) {
    auto* brain = e->get<EnemyAI_2>();
    // An enemy without a brain has no known distance; infinity sorts it last and keeps it from
    // ever being the target.
    byDistance.push_back({e, brain ? brain->distance : std::numeric_limits<float>::infinity()});
  }
  // The stable sort keeps the world's order among enemies at equal distance.
  std::stable_sort(byDistance.begin(), byDistance.end(),
                   [](const enemyName& a, const enemyName& b) { return a.distance < b.distance; });
  // Distances of 4 and 2.5 choose the second enemy; a nearest distance of exactly 3 chooses none.
  if (byDistance.front().distance >= 3.f) {
    enemy.reset();
    return;
  }
  enemy = wb::Ref<wb::SceneObject>(byDistance.front().enemy);
  faceAcrossGround(object(), enemy->position());
}

void MeleeCombatInput::Throw() {
  if (!wb::input::pressed(throwAttackInput)) return;
  // Two stars in the world still allow a third; with three there, the press is ignored.
  if (world().findAll<ShurikenScript>().size() > 2) return;
  std::vector<wb::SceneObject*> enemies = world().findAllWithTag(Helper::Tags::ENEMY);
  if (!enemies.empty()) {
    wb::SceneObject* aim = enemies.front();
    for (wb::SceneObject* e : enemies) {
      // No break, so the last enemy that passes the check is aimed at; if none does, the first in
      // the list stays the aim.
      if (auto* brain = e->get<EnemyAI_2>(); brain && brain->CheckNockDownState()) aim = e;
    }
    faceAcrossGround(object(), aim->position());
  }
  GameManager* game = GameManager::instance.get();
  auto* player = game && game->player ? game->player->get<Player>() : nullptr;
  // Without a game manager or a Player component the player counts as unarmed and throws with the
  // right hand.
  const bool armed = player && player->playerType != Player::PlayerType::Unarmed;
  // Goes straight to the state with no fade and no trigger. This starts the animation only; the
  // star is not made here.
  if (anim) anim->crossFadeSeconds(armed ? "Throw_Left" : "Throw_Right", 0);
}

// Judges by layer 5 as sampled in the last physics step, so a state entered since then is not seen
// yet.
bool MeleeCombatInput::isInknockDownState() const {
  for (const char* s : {"KnockDown", "StandingUp", "Death", "Superpunch", "kick_ko"}) {
    if (stateInfo5.isName(s)) return true;
  }
  return false;
}

// Locking ends the attack, the block and strafing at once. Unlocking merely admits input again and
// restores none of them.
void MeleeCombatInput::SetLockMeleeInput(bool value) {
  lockMeleeInput = value;
  if (value) {
    attacking = false;
    blocking = false;
    if (wb::CharacterMotor* motor = character()) motor->isStrafing = false;
  }
}

bool MeleeCombatInput::isArmed() const {
  auto* m = object().get<wb::MeleeManager>();
  if (!m) return false;
  // Any weapon in the right hand counts, but one in the left counts only if it can do more than
  // defend.
  return m->rightWeapon || (m->leftWeapon && m->leftWeapon->profile.kind != wb::MeleeKind::OnlyDefense);
}

bool MeleeCombatInput::lockInventory() const {
  wb::CharacterMotor* motor = character();
  // Without a motor, `attacking` alone decides.
  return attacking || (motor && motor->isDead);
}

void MeleeCombatInput::UpdateMeleeAnimations() {
  wb::MeleeManager* m = melee();
  if (!anim || !m) return;
  anim->setInt("DefenseID", m->GetDefenseID());
  anim->setBool("IsBlocking", blocking);
  anim->setFloat("MoveSet_ID", m->GetMoveSetID(), 0.2f, float(wb::clock().deltaTime()));
}

void MeleeCombatInput::UpdateAttackBehaviour() {
  // While a state tagged Attack plays on the base layer, the motor keeps the flags it has. Outside
  // such a state they follow `attacking`, so they are released once the state is over and the flag
  // is down.
  if (anim && anim->sample(0).hasTag("Attack")) return;
  if (wb::CharacterMotor* motor = character()) {
    motor->lockSpeed = attacking;
    motor->forceRootMotion = attacking;
  }
}

// Stamina is paid here, when the strike opens, and not at the button press. Each call needs a
// later OnDisableAttack, or something else that clears the flags; until then the rotation lock and
// the ignored movement input remain.
void MeleeCombatInput::OnEnableAttack() {
  wb::MeleeManager* m = melee();
  wb::CharacterMotor* motor = character();
  if (m && motor) {
    motor->staminaRecoveryDelay = m->GetAttackStaminaRecoveryDelay();
    motor->reduceStamina(m->GetAttackStaminaCost(), false);
  }
  if (motor) motor->lockRotation = true;
  attacking = true;
}

void MeleeCombatInput::OnDisableAttack() {
  if (wb::CharacterMotor* motor = character()) motor->lockRotation = false;
  attacking = false;
}

// Forgets strikes that were requested but not yet begun.
void MeleeCombatInput::ResetAttackTriggers() {
  if (!anim) return;
  anim->resetTrigger("WeakAttack");
  anim->resetTrigger("StrongAttack");
}

void MeleeCombatInput::BreakAttack(int breakAtkID) {
  ResetAttackTriggers();
  OnRecoil(breakAtkID);
}

void MeleeCombatInput::OnRecoil(int recoilID) {
  if (!anim) return;
  // The number goes in before the trigger, as in attack(). The strike triggers are cleared so that
  // no waiting punch follows the recoil.
  anim->setInt("RecoilID", recoilID);
  anim->setTrigger("TriggerRecoil");
  anim->setTrigger("ResetState");
  anim->resetTrigger("WeakAttack");
  anim->resetTrigger("StrongAttack");
}

void MeleeCombatInput::OnReceiveAttack(const wb::MeleeDamage& damage, wb::SceneObject* /*attacker*/) {
  // The controller's own hit path; the game's enemies strike through PlayerHealth instead.
  if (auto* health = object().get<HealthManager>()) health->ApplyDemage(damage.value);
}

void MeleeCombatInput::playerReactingTrue() { isPlayerReacting = true; }

// Takes movement back from root motion in both the animator and the generic action. physicsStep
// calls this too when a reaction was cut short, so a repeated call must stay harmless.
void MeleeCombatInput::playerReactingFalse() {
  isPlayerReacting = false;
  if (anim) anim->applyRootMotion = false;
  if (auto* action = object().get<wb::GenericAction>()) action->useRootMotion = false;
}

// Starts the fight after the opening: enemy brains are switched on even without a game manager,
// then the play panel replaces the opening camera.
void MeleeCombatInput::StartUpEnding() {
  for (wb::SceneObject* e : world().findAllWithTag(Helper::Tags::ENEMY)) {
    if (auto* brain = e->get<EnemyAI_2>()) brain->setEnabled(true);
  }
  if (GameManager* game = GameManager::instance.get()) {
    if (game->gamePlayPanel) game->gamePlayPanel->setActive(true);
    if (game->startupCamera) game->startupCamera->setActive(false);
  }
}

void MeleeCombatInput::Sound1() {
  if (DataScript* r = DataScript::Instance.get()) {
    // Played at the camera, not at the fighter, as are the other sounds here.
    playSound(female(object()) ? r->_superHitStartSoundFemale : r->levelStartVocalSound1_Male, cameraPosition());
  }
}

void MeleeCombatInput::BodyHitSound() {
  if (DataScript* r = DataScript::Instance.get()) playSound(r->bodyHitStarupSound, cameraPosition());
}

void MeleeCombatInput::effect() {
  DataScript* r = DataScript::Instance.get();
  if (!r) return;
  // A registry without the ground effect skips just the particles; the sound below still plays.
  // The turn of -90 degrees about X takes (0, 0, 1) to (0, 1, 0).
  if (r->GroundHitParticals_levelStart) {
    // Looking along world up: the effect's forward turned to +Y.
    wb::spawn(*r->GroundHitParticals_levelStart, object().position(),
              glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1, 0, 0)));
  }
  playSound(r->heavyHit2, cameraPosition());
}
