// The input base of the third-person controller: reads movement, sprint, crouch, strafe, jump
// and roll into the motor, and look and zoom into the third-person camera. The game's combat
// input derives from it and replaces parts through the overridable steps below.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"
#include "input/Bindings.h"

namespace wb {

class CharacterMotor;
class CharacterHud;
class ThirdPersonCamera;

class CharacterInput : public Component {
  WB_TYPE(CharacterInput, Component)
 public:
  std::string horizontalInput = "Horizontal";
  std::string verticalInput = "Vertical";
  std::string rotateCameraXInput = "Mouse X";
  std::string rotateCameraYInput = "Mouse Y";
  std::string cameraZoomInput = "Mouse ScrollWheel";
  // Every pad control does one thing: the face buttons, shoulders and d-pad belong to the
  // fighter's moves, so locomotion keeps A (jump) and the less used sticks' clicks and Back.
  InputBinding sprintInput{"LeftShift", "LeftStickClick", "Sprint"};
  InputBinding crouchInput{"C", "Back", "Crouch"};
  InputBinding strafeInput{"Tab", "", "Strafe"};
  InputBinding jumpInput{"Space", "A", "Jump"};
  InputBinding rollInput{"Q", "RightStickClick", "Roll"};
  // Look sensitivity: both look axes are multiplied by it before they turn the camera.
  float Sensitivity = 1.f;

  static void describe(Describe<CharacterInput>& d);

  CharacterMotor* character() const;
  ThirdPersonCamera* camera() const;

 protected:
  void onWake() override;
  void onFrame() override;
  void onPhysicsStep() override;
  void onAfterFrame() override;

  // Every frame while game time runs (never at time scale 0), before the motor's and the HUD's
  // updates. The base reads the locomotion inputs.
  virtual void InputHandle();
  // Every physics step: the motor's locomotion.
  virtual void physicsStep();
  // After every frame, paused or not: look and zoom. Derived code may hold the camera still.
  virtual void CameraInput();

  // The base's own reading of movement, sprint, crouch, strafe, jump and roll; while
  // movementHeld() it zeroes the movement input instead.
  void handleLocomotionInput();
  // Turns and zooms the camera by these amounts (already scaled by Sensitivity).
  void applyCameraInput(float x, float y, float zoom);

  // Derived code says when the fighter must not move by input (knocked down, say) ...
  virtual bool movementHeld() const { return false; }
  // ... and when it must stand still without turning (a hit reaction).
  virtual bool holdStill() const { return false; }

 private:
  void find();
  mutable Ref<CharacterMotor> motor_;
  mutable Ref<ThirdPersonCamera> camera_;
  mutable Ref<CharacterHud> hud_;
};

}  // namespace wb
