// Reading a person's (or a script's) inputs into the motor and the camera, in the order of the
// frame: input handling in the frame update, locomotion in the physics step, camera afterwards.
#include "character/CharacterInput.h"

#include "character/CameraLookup.h"
#include "character/CharacterHud.h"
#include "character/CharacterMotor.h"
#include "character/ThirdPersonCamera.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "input/Input.h"

namespace wb {

// Turns input readings into calls on the motor and the camera. In a frame the inputs are read
// first, then the motor is updated, then the HUD, so that each works on fresh values; the physics
// step runs locomotion and the after-frame step turns the camera. All of them reach their partners
// through find(), which keeps what it has and searches only for what is missing.
void CharacterInput::describe(Describe<CharacterInput>& d) {
  d.field("horizontalInput", &CharacterInput::horizontalInput)
      .field("verticalInput", &CharacterInput::verticalInput)
      .field("rotateCameraXInput", &CharacterInput::rotateCameraXInput)
      .field("rotateCameraYInput", &CharacterInput::rotateCameraYInput)
      .field("cameraZoomInput", &CharacterInput::cameraZoomInput)
      .field("sprintInput", &CharacterInput::sprintInput)
      .field("crouchInput", &CharacterInput::crouchInput)
      .field("strafeInput", &CharacterInput::strafeInput)
      .field("jumpInput", &CharacterInput::jumpInput)
      .field("rollInput", &CharacterInput::rollInput)
      .field("Sensitivity", &CharacterInput::Sensitivity);
}

void CharacterInput::find() {
  if (!motor_) motor_ = Ref<CharacterMotor>(object().get<CharacterMotor>());
  if (!camera_) {
    camera_ = Ref<ThirdPersonCamera>(world().findFirst<ThirdPersonCamera>(true));
    // Only an empty reference is filled, so a camera assigned beforehand stays.
    if (motor_ && camera_ && !motor_->referenceCamera) motor_->referenceCamera = Ref<SceneObject>(camera_->object());
    // A fighter spawned into the scene is what the scene's camera follows, unless told otherwise.
    if (camera_ && !camera_->target) camera_->target = Ref<SceneObject>(object());
  }
  if (!hud_) hud_ = Ref<CharacterHud>(world().findFirst<CharacterHud>(true));
}

CharacterMotor* CharacterInput::character() const {
  // The getter is const but may have to fill the cached references first.
  const_cast<CharacterInput*>(this)->find();
  return motor_.get();
}

ThirdPersonCamera* CharacterInput::camera() const {
  const_cast<CharacterInput*>(this)->find();
  return camera_.get();
}

void CharacterInput::onWake() { find(); }

void CharacterInput::onFrame() {
  // At time scale 0 (paused) nothing of the fighter is read or moved.
  if (clock().timeScale() <= 0) return;
  // Picks up what did not exist at wake, such as a camera that was spawned later.
  find();
  CharacterMotor* motor = motor_.get();
  if (!motor) return;
  InputHandle();
  // Set before updateMotor(), which reads it to choose the animation's magnitude.
  motor->keepStill = holdStill();
  motor->updateMotor();
  if (CharacterHud* hud = hud_.get()) hud->updateHud(*motor);
}

void CharacterInput::onPhysicsStep() { physicsStep(); }

void CharacterInput::physicsStep() {
  if (CharacterMotor* motor = character()) motor->locomotion();
}

void CharacterInput::onAfterFrame() { CameraInput(); }

void CharacterInput::InputHandle() { handleLocomotionInput(); }

void CharacterInput::handleLocomotionInput() {
  CharacterMotor* motor = character();
  if (!motor) return;
  if (movementHeld()) {
    // The motor keeps its last input, so merely skipping the read would let it walk on. Crouch and
    // strafe stay as they were.
    motor->setMovementInput({0.f, 0.f});
    motor->setSprinting(false);
    return;
  }
  motor->setMovementInput({input::axis(horizontalInput), input::axis(verticalInput)});
  // Must follow the movement input, because setSprinting() refuses while that input is near zero.
  motor->setSprinting(input::held(sprintInput));
  // Crouch toggles on a press, while sprint and strafe last as long as they are held.
  if (input::pressed(crouchInput)) motor->setCrouching(!motor->isCrouching);
  motor->setStrafing(input::held(strafeInput));
  if (input::pressed(jumpInput)) motor->jump();
  if (input::pressed(rollInput)) motor->roll();
}

void CharacterInput::CameraInput() {
  // Sensitivity scales the two look axes but not the zoom.
  applyCameraInput(input::axis(rotateCameraXInput) * Sensitivity, input::axis(rotateCameraYInput) * Sensitivity,
                   input::axis(cameraZoomInput));
}

void CharacterInput::applyCameraInput(float x, float y, float zoom) {
  ThirdPersonCamera* cam = camera();
  if (!cam) return;
  cam->rotateCamera(x, y);
  cam->zoom(zoom);
}

}  // namespace wb
