// Locomotion of the third-person controller on top of the rigid body: the frame part keeps
// stamina and the animator's parameters, the physics part moves and turns the body.
#include "character/CharacterMotor.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

#include "animation/Animator.h"
#include "character/MeleeManager.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "physics/Raycast.h"
#include "physics/RigidBody.h"

namespace wb {

// Moves a character by writing its rigid body's velocity. Input code calls the setters, jump() and
// roll(), which record what is wanted and spend stamina; updateMotor() runs the timers and feeds
// the animator each frame, and locomotion() turns the recorded state into velocity in the physics
// step. Travel kept by the animator takes the place of input speed, except during a roll.
void CharacterMotor::describe(Describe<CharacterMotor>& d) {
  d.field("walkSpeed", &CharacterMotor::walkSpeed)
      .field("runSpeed", &CharacterMotor::runSpeed)
      .field("sprintSpeed", &CharacterMotor::sprintSpeed)
      .field("crouchSpeed", &CharacterMotor::crouchSpeed)
      .field("turnSpeed", &CharacterMotor::turnSpeed)
      .field("jumpSpeed", &CharacterMotor::jumpSpeed)
      .field("airControl", &CharacterMotor::airControl)
      .field("rollSpeed", &CharacterMotor::rollSpeed)
      .field("rollDuration", &CharacterMotor::rollDuration)
      .field("groundCheckDistance", &CharacterMotor::groundCheckDistance)
      .field("maxStamina", &CharacterMotor::maxStamina)
      .field("currentStamina", &CharacterMotor::currentStamina)
      .field("staminaRecovery", &CharacterMotor::staminaRecovery)
      .field("staminaRecoveryDelay", &CharacterMotor::staminaRecoveryDelay)
      .field("sprintStamina", &CharacterMotor::sprintStamina)
      .field("jumpStamina", &CharacterMotor::jumpStamina)
      .field("rollStamina", &CharacterMotor::rollStamina)
      .field("isGrounded", &CharacterMotor::isGrounded)
      .field("isCrouching", &CharacterMotor::isCrouching)
      .field("isDead", &CharacterMotor::isDead)
      .field("isStrafing", &CharacterMotor::isStrafing)
      .field("isSprinting", &CharacterMotor::isSprinting)
      .field("isJumping", &CharacterMotor::isJumping)
      .field("isRolling", &CharacterMotor::isRolling)
      .field("customAction", &CharacterMotor::customAction)
      .field("lockMovement", &CharacterMotor::lockMovement)
      .field("lockRotation", &CharacterMotor::lockRotation)
      .field("lockSpeed", &CharacterMotor::lockSpeed)
      .field("forceRootMotion", &CharacterMotor::forceRootMotion)
      .field("keepStill", &CharacterMotor::keepStill)
      .field("jump_Particle", &CharacterMotor::jump_Particle)
      .field("inputMagnitude", &CharacterMotor::inputMagnitude)
      .field("referenceCamera", &CharacterMotor::referenceCamera);
  d.op("Jump", &CharacterMotor::jump).op("Roll", &CharacterMotor::roll);
}

void CharacterMotor::onWake() {
  animator_ = Ref<Animator>(object().get<Animator>());
  body_ = Ref<RigidBody>(object().get<RigidBody>());
  action_ = Ref<GenericAction>(object().get<GenericAction>());
  // Fighters stay upright whatever hits them.
  if (body_) body_->lockRotation = true;
  // The clips' travel comes here rather than into the transform: see locomotion.
  if (animator_ && body_) animator_->driveRootMotion(false);
}

// Any one of three is enough: the motor's own flag, the animator's setting, or an action that is
// playing and asks for it.
bool CharacterMotor::rootMotionWanted() const {
  const Animator* a = animator();
  const GenericAction* action = action_.get();
  return forceRootMotion || (a && a->applyRootMotion) || (action && action->playing && action->useRootMotion);
}

Animator* CharacterMotor::animator() const {
  // Looked up again while empty, so an animator added after waking is still found.
  if (!animator_) const_cast<CharacterMotor*>(this)->animator_ = Ref<Animator>(object().get<Animator>());
  return animator_.get();
}

RigidBody* CharacterMotor::body() const {
  if (!body_) const_cast<CharacterMotor*>(this)->body_ = Ref<RigidBody>(object().get<RigidBody>());
  return body_.get();
}

void CharacterMotor::setMovementInput(glm::vec2 value) {
  // Each axis is limited by itself, so a full diagonal (1, 1) still has length 1.41; targetSpeed()
  // and moveDirection() cap that.
  input = glm::clamp(value, glm::vec2(-1.f), glm::vec2(1.f));
}

bool CharacterMotor::jump() {
  if (!isGrounded || isJumping || isDead || customAction || lockMovement || isCrouching || isRolling) return false;
  if (currentStamina < jumpStamina) return false;
  reduceStamina(jumpStamina, false);
  // The upward speed is applied by the next locomotion(), as a frame may pass without a physics
  // step. Until then this flag keeps the jump from being taken as landed.
  jumpPending_ = true;
  isJumping = true;
  jump_Particle = true;
  return true;
}

bool CharacterMotor::roll() {
  if (!isGrounded || isRolling || isDead || customAction || lockMovement) return false;
  if (currentStamina < rollStamina) return false;
  reduceStamina(rollStamina, false);
  isRolling = true;
  rollLeft_ = rollDuration;
  // The roll works without an animation; only its look depends on the state being there.
  if (Animator* a = animator(); a && a->hasState("Roll")) a->crossFadeSeconds("Roll", 0.1f);
  return true;
}

void CharacterMotor::setCrouching(bool crouch) { isCrouching = crouch && !isDead; }

void CharacterMotor::setSprinting(bool sprint) {
  isSprinting = sprint && !isCrouching && currentStamina > 0 && glm::length(input) > 0.1f;
}

void CharacterMotor::setStrafing(bool strafe) { isStrafing = strafe; }

void CharacterMotor::reduceStamina(float amount, bool perSecond) {
  // A per-second amount is scaled by the frame: 10 per second over 0.02 s spends 0.2.
  float spend = perSecond ? amount * float(clock().deltaTime()) : amount;
  currentStamina = std::max(0.f, currentStamina - spend);
  // Each spending restarts the full delay, so stamina does not recover during a sustained sprint.
  recoveryWait_ = staminaRecoveryDelay;
}

float CharacterMotor::targetSpeed() const {
  float size = std::min(1.f, glm::length(input));
  if (isCrouching) return crouchSpeed * size;
  if (isSprinting) return sprintSpeed;
  // Half input gives walking speed and full input running speed, with a straight line on either
  // side: with walk 2 and run 4, an input of 0.25 gives 1 and 0.75 gives 3. Sprinting, above,
  // ignores how far the stick is pushed.
  return size <= 0.5f ? walkSpeed * (size / 0.5f) : walkSpeed + (runSpeed - walkSpeed) * ((size - 0.5f) / 0.5f);
}

glm::vec3 CharacterMotor::moveDirection() const {
  glm::vec3 forward(0, 0, 1), right(1, 0, 0);
  if (referenceCamera) {
    forward = referenceCamera->forward();
    right = referenceCamera->right();
  }
  forward.y = 0;
  right.y = 0;
  // A camera looking straight up or down has no level forward to normalize, so the world's axis
  // stands in.
  if (glm::length2(forward) < 1e-6f) forward = glm::vec3(0, 0, 1);
  if (glm::length2(right) < 1e-6f) right = glm::vec3(1, 0, 0);
  glm::vec3 d = glm::normalize(right) * input.x + glm::normalize(forward) * input.y;
  // Only lengths above 1 are cut, so a gentle push keeps its size.
  return glm::length2(d) > 1.f ? glm::normalize(d) : d;
}

void CharacterMotor::turnToward(glm::vec3 direction) {
  direction.y = 0;
  if (glm::length2(direction) < 1e-6f) return;
  // Yaw is measured from +z toward +x, which is why x comes first; it matches the rotation about y
  // set below.
  float current = std::atan2(object().forward().x, object().forward().z);
  float wanted = std::atan2(direction.x, direction.z);
  // Brings the difference into -180 to 180 degrees so the turn takes the shorter way: from 170 to
  // -170 the raw -340 becomes 20.
  float delta = std::remainder(wanted - current, 2.f * float(M_PI));
  float step = glm::radians(turnSpeed) * float(clock().deltaTime());
  // The turn is limited per call: a turnSpeed of 360 over 0.02 s allows 7.2 degrees, and a smaller
  // difference is covered exactly.
  float yaw = current + std::clamp(delta, -step, step);
  // Replaces the whole rotation by the yaw, so any tilt the object had is dropped.
  object().setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
}

void CharacterMotor::updateMotor() {
  const double dt = clock().deltaTime();
  if (isSprinting) {
    reduceStamina(sprintStamina, true);
    if (currentStamina <= 0) isSprinting = false;
  }
  // Waiting and recovering exclude each other, so the frame that ends the wait does not recover
  // yet.
  if (recoveryWait_ > 0) {
    recoveryWait_ -= dt;
  } else if (currentStamina < maxStamina) {
    currentStamina = std::min(maxStamina, currentStamina + staminaRecovery * float(dt));
  }
  if (isRolling) {
    rollLeft_ -= dt;
    if (rollLeft_ <= 0) isRolling = false;
  }

  // What the animation blends by: 0 standing, 0.5 walking, 1 running, 1.5 sprinting.
  float magnitude = 0;
  if (!isDead && !customAction && !lockMovement && !keepStill) {
    float size = std::min(1.f, glm::length(input));
    // Crouching is capped at the walking value, however far the stick is pushed.
    magnitude = isSprinting ? 1.5f : (isCrouching ? std::min(size, 0.5f) : size);
  }
  // While the speed is locked, the last unlocked magnitude goes on, even if input has stopped
  // since.
  if (lockSpeed) magnitude = lockedMagnitude_;
  else lockedMagnitude_ = magnitude;
  inputMagnitude = magnitude;
  if (Animator* a = animator()) {
    // Needs a body, because locomotion() takes the travel and returns early without one.
    if (body()) a->driveRootMotion(rootMotionWanted());
    a->setFloat("InputMagnitude", magnitude);
    // The rest only for controllers that blend by them.
    auto optional = [a](const char* name, bool value) {
      if (a->hasParameter(name)) a->setBool(name, value);
    };
    optional("IsGrounded", isGrounded);
    optional("IsCrouching", isCrouching);
    optional("IsStrafing", isStrafing);
    optional("IsSprinting", isSprinting);
  }
}

void CharacterMotor::checkGround() {
  // From inside the character's own collider (which a ray starting there does not hit) down.
  const glm::vec3 from = object().position() + glm::vec3(0, 0.3f, 0);
  // The ray starts 0.3 above the object's position, so that height is added to its length: with a
  // groundCheckDistance of 0.1 it is 0.4 long and ends 0.1 below the position.
  isGrounded = castRayHitsOther(from, glm::vec3(0, -1, 0), 0.3f + groundCheckDistance, object());
}

void CharacterMotor::locomotion() {
  RigidBody* b = body();
  if (!b) return;
  checkGround();
  glm::vec3 velocity = b->velocity;
  // The ray can still reach the ground in the first steps of a jump, so landing also requires that
  // the body is no longer rising.
  if (isGrounded && isJumping && velocity.y <= 0.01f && !jumpPending_) isJumping = false;

  glm::vec3 horizontal(velocity.x, 0, velocity.z);
  Animator* a = animator();
  // Decided by the frame that kept the travel, so that travel and flag belong together.
  const bool rooted = a && a->rootMotionOn();
  const bool free = !isDead && !customAction && !lockMovement && !keepStill && !forceRootMotion && !rooted;
  glm::vec3 wanted(0.f);
  // Tested before the locks, so a roll under way keeps its speed along the object's forward
  // whatever the input.
  if (isRolling) {
    wanted = object().forward() * rollSpeed;
  } else if (free) {
    glm::vec3 dir = moveDirection();
    // The direction is normalized because targetSpeed() already includes the input's size;
    // otherwise a half push would be slowed twice.
    wanted = glm::length2(dir) > 1e-6f ? glm::normalize(dir) * targetSpeed() : glm::vec3(0.f);
    if (!lockRotation) {
      // When strafing the body faces the camera's way even while standing; otherwise it turns with
      // its movement, and a zero direction leaves it as it is.
      if (isStrafing && referenceCamera) turnToward(referenceCamera->forward());
      else turnToward(dir);
    }
  }
  if (rooted && !isRolling) {
    // The clips' travel since the last step, as the speed that covers it in this step, rather
    // than a move of the transform: the simulated body then meets walls and other fighters as
    // it does when it walks, where a move by hand would teleport it into them. Frames and
    // physics steps do not line up, so a step may carry two frames' travel; the distance is
    // what the clips say either way.
    const double step = clock().deltaTime();
    const glm::vec3 travel = a->takeRootMotion();
    // Travel of 0.06 in a step of 0.02 s becomes a speed of 3. The vertical part is left out, so
    // falling stays with the body's own velocity.
    horizontal = step > 0 ? glm::vec3(travel.x, 0, travel.z) / float(step) : glm::vec3(0.f);
  } else {
    if (lockSpeed) {
      // The locked speed follows the body's present direction; a body that has come to rest stays
      // at rest.
      wanted = glm::length2(horizontal) > 1e-6f ? glm::normalize(horizontal) * lockedSpeed_ : glm::vec3(0.f);
    } else {
      // Recorded in each unlocked step that reaches here, so a lock holds the latest speed wanted.
      lockedSpeed_ = glm::length(wanted);
    }
    if (isGrounded || isRolling) {
      horizontal = wanted;
    } else {
      // In the air only part of the gap to the wanted velocity is closed: airControl 2 over 0.02 s
      // gives 0.04 of it per step. The upper limit of 1 prevents overshooting.
      float k = std::clamp(airControl * float(clock().deltaTime()), 0.f, 1.f);
      horizontal += (wanted - horizontal) * k;
    }
  }
  velocity.x = horizontal.x;
  velocity.z = horizontal.z;
  if (jumpPending_) {
    // Set rather than added, so the take-off speed does not depend on any vertical motion before
    // it.
    velocity.y = jumpSpeed;
    jumpPending_ = false;
  }
  b->velocity = velocity;
  b->wakeBody();
}

}  // namespace wb
