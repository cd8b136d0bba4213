// The character motor of the third-person controller: moves a fighter's rigid body over the
// ground from a movement input, relative to a camera, with speeds, turning, jump, roll, crouch,
// strafe, locks and stamina. It reads no input itself: the input base (CharacterInput) feeds it.
#pragma once

#include <glm/vec2.hpp>

#include "core/Component.h"
#include "core/Describe.h"

namespace wb {

class Animator;
class GenericAction;
class RigidBody;

class CharacterMotor : public Component {
  WB_TYPE(CharacterMotor, Component)
 public:
  // Speeds in metres per second; the input's size picks between walk (up to half) and run.
  float walkSpeed = 1.5f;
  float runSpeed = 3.5f;
  float sprintSpeed = 5.5f;
  float crouchSpeed = 1.f;
  float turnSpeed = 720.f;  // degrees per second
  float jumpSpeed = 4.5f;   // upward speed a jump starts with
  float airControl = 2.f;   // how fast the horizontal speed follows the input in the air, per second
  float rollSpeed = 5.f;
  float rollDuration = 0.7f;
  float groundCheckDistance = 0.25f;  // below the feet

  // Stamina: spent by sprinting (per second), jumping, rolling and attacks; it recovers at
  // staminaRecovery per second once staminaRecoveryDelay seconds have passed since the last spend.
  float maxStamina = 200.f;
  float currentStamina = 200.f;
  float staminaRecovery = 40.f;
  float staminaRecoveryDelay = 1.f;
  float sprintStamina = 20.f;
  float jumpStamina = 30.f;
  float rollStamina = 25.f;

  // State, readable by the game and the console.
  bool isGrounded = false;
  bool isCrouching = false;
  bool isDead = false;
  bool isStrafing = false;
  bool isSprinting = false;
  bool isJumping = false;
  bool isRolling = false;
  bool customAction = false;   // an action animation owns the character (no locomotion)
  bool lockMovement = false;   // no movement from input
  bool lockRotation = false;   // no turning
  bool lockSpeed = false;      // the speed stays what it was when locked
  bool forceRootMotion = false;// the animation moves the character instead of locomotion
  bool keepStill = false;      // speed held at 0 and no turning (a hit reaction)
  bool jump_Particle = false;  // set when a jump starts; the game clears it on landing (name kept as the game spells it)
  float inputMagnitude = 0.f;  // what "InputMagnitude" was last given
  glm::vec2 input{0.f};        // x right, y forward, each -1..1
  Ref<SceneObject> referenceCamera;  // movement is relative to its view; world axes without one

  static void describe(Describe<CharacterMotor>& d);

  void setMovementInput(glm::vec2 value);
  // Each returns whether the action started.
  bool jump();
  bool roll();
  void setCrouching(bool crouch);
  void setSprinting(bool sprint);
  void setStrafing(bool strafe);
  // Spends stamina (a rate per second times this frame's time when `perSecond`) and restarts
  // the recovery delay.
  void reduceStamina(float amount, bool perSecond);

  // The frame part: stamina and the animator's parameters. The input base calls it every frame.
  void updateMotor();
  // The physics part: ground check and the body's velocity and facing. Called every physics step.
  void locomotion();

  Animator* animator() const;
  RigidBody* body() const;
  // Whether the clips move the character now: forced here, asked by its animator
  // (applyRootMotion), or by an action that plays with root motion.
  bool rootMotionWanted() const;

 protected:
  void onWake() override;

 private:
  void checkGround();
  float targetSpeed() const;
  glm::vec3 moveDirection() const;
  void turnToward(glm::vec3 direction);

  Ref<Animator> animator_;
  Ref<RigidBody> body_;
  Ref<GenericAction> action_;
  bool jumpPending_ = false;
  double rollLeft_ = 0;
  double recoveryWait_ = 0;
  float lockedSpeed_ = 0;
  float lockedMagnitude_ = 0;
};

}  // namespace wb
