// The third-person controller: movement and "InputMagnitude", locks, stamina, jump, the input
// base's frame rules and the camera's look input, on a small scene with a floor.
#include <gtest/gtest.h>

#include "Platform.h"
#include "animation/Animator.h"
#include "character/CameraLookup.h"
#include "character/CharacterInput.h"
#include "character/CharacterMotor.h"
#include "character/MeleeManager.h"
#include "character/ThirdPersonCamera.h"
#include "content/Instantiate.h"
#include "content/SceneFile.h"
#include "input/Input.h"
#include "physics/Collider.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// An input base that counts its input handling and can hold movement, as the game's does.
class CountingInput : public CharacterInput {
  // Gives the class the type that SetUpTestSuite registers, so the scene text below can name it as
  // a component.
  WB_TYPE(CountingInput, CharacterInput)
 public:
  int handled = 0;
  bool hold = false;

 protected:
  void InputHandle() override {
    ++handled;
    // The base does the real work, so without this call the motor would get no input.
    CharacterInput::InputHandle();
  }
  // While this is true the base passes no movement on, and the motor's input stays at zero.
  bool movementHeld() const override { return hold; }
};

// Gives a test its own engine scene with a floor, a fighter and a camera on it, already settled.
class Character : public SceneFixture {
 protected:
  // Runs once before the first test, because the constructor parses a scene that names these
  // types.
  static void SetUpTestSuite() {
    registerPlatformTypes();
    types::add(typeOf<CountingInput>());
  }
  Character() {
    PlatformOptions options;
    // Preferences stay in memory, so a run neither reads nor leaves stored settings.
    options.inMemoryPrefs = true;
    installPlatform(engine(), options);
    ContentErrors errors("test");
    // The floor is 1 m thick around y = -0.5, so its top is at 0 and the fighter starts 0.02 m
    // above it. The 1.8 m capsule is raised by 0.9 to stand on the fighter's origin. With mouseX
    // at 0 the camera looks along +Z, which is therefore "forward".
    auto scene = parseScene("Test", R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": {"BoxCollider": {"size": [100, 1, 100]}}},
      {"name": "Fighter", "position": [0, 0.02, 0], "components": {
        "CapsuleCollider": {"radius": 0.35, "height": 1.8, "offset": [0, 0.9, 0]},
        "RigidBody": {"mass": 70}, "Animator": {"controller": "animators/PlayerUnarmed"},
        "CharacterMotor": {}, "MeleeManager": {}, "CountingInput": {}}},
      {"name": "Camera", "components": {"Camera": {}, "ThirdPersonCamera": {"target": "Fighter", "mouseX": 0}}}
    ]})", errors);
    EXPECT_TRUE(errors.empty()) << errors.joined();
    instantiateScene(world(), *scene);
    fighter = world().find("Fighter");
    motor = fighter->get<CharacterMotor>();
    in = fighter->get<CountingInput>();
    cam = world().find("Camera")->get<ThirdPersonCamera>();
    step(0.5);  // settle on the floor
  }
  Input& input() { return *Input::current(); }

  // The world owns these objects and components; the constructor looks them up after the scene is
  // built.
  SceneObject* fighter;
  CharacterMotor* motor;
  CountingInput* in;
  ThirdPersonCamera* cam;
};

TEST_F(Character, MovingSetsInputMagnitudeAndWalksRelativeToTheCamera) {
  ASSERT_TRUE(motor->isGrounded);
  // A held axis keeps its value over the following frames until it is changed or released.
  input().hold("Vertical", 0.5f);
  step(1.0);
  EXPECT_FLOAT_EQ(fighter->get<Animator>()->getFloat("InputMagnitude"), 0.5f);
  EXPECT_GT(fighter->position().z, 1.0f);
  EXPECT_NEAR(fighter->position().x, 0.f, 0.05f);
  input().hold("Vertical", 1.f);
  step(0.5);
  EXPECT_FLOAT_EQ(fighter->get<Animator>()->getFloat("InputMagnitude"), 1.f);

  // With the camera turned a quarter to the right, "forward" is +X.
  cam->mouseX = 90;
  // The fighter has already walked along +Z, so the next distance is measured from here.
  const glm::vec3 before = fighter->position();
  step(1.0);
  EXPECT_GT(fighter->position().x - before.x, 2.f);
  EXPECT_NEAR(fighter->eulerAngles().y, 90.f, 1.f) << "the fighter turns to where it walks";
  input().release("Vertical");
  step(0.5);
  EXPECT_FLOAT_EQ(fighter->get<Animator>()->getFloat("InputMagnitude"), 0.f);
}

TEST_F(Character, LocksStopWhatTheyLock) {
  motor->lockMovement = true;
  input().hold("Horizontal", 1.f);
  step(1.0);
  EXPECT_NEAR(fighter->position().x, 0.f, 0.01f) << "movement lock";
  // The lock zeroes the magnitude too, so the animator is not told of a walk that does not happen.
  EXPECT_FLOAT_EQ(motor->inputMagnitude, 0.f);

  motor->lockMovement = false;
  motor->lockRotation = true;
  step(1.0);
  EXPECT_GT(fighter->position().x, 1.f);
  EXPECT_NEAR(fighter->eulerAngles().y, 0.f, 0.5f) << "rotation lock: walks sideways without turning";

  motor->lockRotation = false;
  motor->lockSpeed = true;
  // The magnitude was 1 when the speed was locked; half input would bring it to 0.5 if the lock
  // did not hold.
  input().hold("Horizontal", 0.5f);
  step(0.5);
  EXPECT_FLOAT_EQ(motor->inputMagnitude, 1.f) << "speed lock keeps the speed it had";
}

TEST_F(Character, AHeldFighterGetsNoMovementInput) {
  in->hold = true;
  input().hold("Vertical", 1.f);
  step(1.0);
  // The comparison is exact: held movement is withheld, not merely damped.
  EXPECT_EQ(motor->input, glm::vec2(0.f));
  EXPECT_NEAR(fighter->position().z, 0.f, 0.01f);
}

TEST_F(Character, AJumpSetsTheJumpFlagSpendsStaminaAndRecoversAfterTheDelay) {
  const float full = motor->currentStamina;
  input().pressOnce("Space");
  frames(1);
  EXPECT_TRUE(motor->jump_Particle);
  EXPECT_FLOAT_EQ(motor->currentStamina, full - motor->jumpStamina);
  step(0.2);
  EXPECT_FALSE(motor->isGrounded);
  EXPECT_GT(fighter->position().y, 0.3f);
  // Within the delay nothing comes back; after it, the rate.
  EXPECT_FLOAT_EQ(motor->currentStamina, full - motor->jumpStamina);
  // 0.2 s of the delay has already passed, so this step ends half a second after it, with half of
  // staminaRecovery regained.
  step(motor->staminaRecoveryDelay - 0.2 + 0.5);
  EXPECT_NEAR(motor->currentStamina, full - motor->jumpStamina + 0.5f * motor->staminaRecovery, 1.5f);
  step(3.0);
  // Recovery stops at maxStamina, however long the rest lasts.
  EXPECT_FLOAT_EQ(motor->currentStamina, motor->maxStamina);
  EXPECT_TRUE(motor->isGrounded);
}

TEST_F(Character, NoInputIsHandledAtTimeScaleZero) {
  int before = in->handled;
  frames(3);
  EXPECT_EQ(in->handled, before + 3);
  engine().clock().setTimeScale(0);
  input().hold("Vertical", 1.f);
  frames(10);
  // The count must not move over ten frames although an axis is held the whole time.
  EXPECT_EQ(in->handled, before + 3);
  EXPECT_NEAR(fighter->position().z, 0.f, 0.01f);
}

TEST_F(Character, TheCameraTurnsByLookInputTimesSensitivityAndNotForZeroInput) {
  in->Sensitivity = 0.5f;
  const float yaw = cam->mouseX, pitch = cam->mouseY;
  // With no look input the angles must stay exactly equal, with no drift.
  frames(5);
  EXPECT_EQ(cam->mouseX, yaw);
  EXPECT_EQ(cam->mouseY, pitch);
  input().hold("Mouse X", 2.f);
  frames(1);
  // One frame turns the view by 2 * 0.5 = 1 times xSensitivity; the frame's duration has no part
  // in it.
  EXPECT_FLOAT_EQ(cam->mouseX, yaw + 2.f * 0.5f * cam->xSensitivity);
  input().release("Mouse X");
  frames(1);
  // The camera follows its target at its orbit distance.
  glm::vec3 pivot = fighter->position() + glm::vec3(0, cam->height, 0);
  EXPECT_NEAR(glm::distance(world().find("Camera")->position(), pivot), cam->distance, 1e-3f);
  EXPECT_EQ(thirdPersonCamera(), world().find("Camera"));
}

TEST_F(Character, AWallBehindTheFighterPullsTheCameraInFrontOfItButAFighterThereDoesNot) {
  frames(1);
  const glm::vec3 pivot = fighter->position() + glm::vec3(0, cam->height, 0);
  SceneObject& camera = cam->object();
  ASSERT_NEAR(glm::distance(camera.position(), pivot), cam->distance, 1e-3f);
  ASSERT_LT(camera.position().z, -2.5f) << "the camera starts behind where the wall goes";

  SceneObject& wall = world().create("Wall");
  // The wall is hidden until its place and size are set, so it joins the scene complete.
  wall.setActive(false);
  wall.setPosition({0, 1.5f, -2});
  // With a depth of 0.4 around z = -2 the wall reaches from -2.2 to -1.8, wholly between the
  // fighter and a camera behind -2.5.
  wall.add<BoxCollider>()->size = {10, 3, 0.4f};
  wall.setActive(true);
  frames(2);
  EXPECT_GT(camera.position().z, -1.8f + 1e-3f - cam->wallMargin) << "in front of the wall's face";
  EXPECT_LT(glm::distance(camera.position(), pivot), cam->distance - 1.f);

  // Something with a tag (another fighter) standing there leaves the view where it was.
  wall.setTag("Enemy");
  frames(2);
  EXPECT_NEAR(glm::distance(camera.position(), pivot), cam->distance, 1e-3f);
}

TEST_F(Character, TheMeleeManagerTakesItsValuesFromTheHeldWeapon) {
  auto* melee = fighter->get<MeleeManager>();
  // The unarmed values differ from the sword's, so each result shows which profile answered.
  melee->unarmed.attackID = 1;
  melee->unarmed.moveSetID = 0;
  EXPECT_EQ(melee->GetAttackID(), 1);
  SceneObject& sword = world().create("Sword", fighter);
  auto* weapon = sword.add<MeleeWeapon>();
  weapon->profile.attackID = 6;
  weapon->profile.moveSetID = 2;
  weapon->profile.defenseRate = 80;
  melee->SetRightWeapon(weapon);
  EXPECT_EQ(melee->GetAttackID(), 6);
  EXPECT_FLOAT_EQ(melee->GetMoveSetID(), 2.f);
  EXPECT_EQ(melee->GetDefenseRate(), 80);
  // The profile is changed on a weapon already held: the manager reads it at the call and keeps no
  // copy from SetRightWeapon. With the sword ruled out for attacks, the unarmed ID 1 answers
  // again.
  weapon->profile.kind = MeleeKind::OnlyDefense;  // a shield in the right hand does not attack
  EXPECT_EQ(melee->GetAttackID(), 1);
}

}  // namespace
}  // namespace wb::test
