// The player's side in the shipped level scene, through what a person touches: the armed
// fighters' on-screen controls can finish a wave's last enemy with a super move.
#include <glm/geometric.hpp>

#include "ShippedLevel.h"

namespace wb::test {
namespace {

// Plays the super moves in the loaded level scene by tapping on-screen controls, then checks the
// fighter's animation, the action camera and the enemy's tag. start must come first, because it
// loads the scene and begins the fight behind the singletons read afterwards.
// lastEnemyNearlyBeaten then leaves one weak enemy in reach, and a tap on a shown control starts
// the move. One test does this for two enemy groups in a single level; the parameterised one does
// it once for each pairing of fighter and blow.
TEST_F(ShippedLevel, BothSuperMovesOfALevelGlideTheActionCamera) {
  start(3);
  const MeleeCombatInput& me = *MeleeCombatInput::instance;
  SceneObject& camera = *GameManager::instance->ActionCamera;
  for (int wave = 0; wave < 2; ++wave) {
    if (wave == 1) {
      // The next group, as the opened stage brings it in.
      SceneObject* group = world().find("Level1/Enemies/Wave1");
      // A fatal check, because the next line dereferences the group.
      ASSERT_NE(group, nullptr);
      group->setActive(true);
      frames(2);
    }
    SceneObject& last = lastEnemyNearlyBeaten();
    ASSERT_TRUE(tapInto(shownControl(me.weakAttackInput.touch), "Superpunch")) << "wave " << wave;
    ASSERT_TRUE(camera.activeSelf());
    // tapInto returns once the move's state is reached, so this is where the camera stands early
    // in the move. Ten frames later it must be more than 0.1 away.
    const glm::vec3 from = camera.position();
    frames(10);
    EXPECT_GT(glm::distance(camera.position(), from), 0.1f) << "the camera stands still in super move " << wave + 1;
    if (wave == 0) {
      step(4.5);
      EXPECT_EQ(last.tag(), "died") << "finished by the camera's release";
    } else {
      // The last stage's last enemy: the move ends in the fighter's victory, not in the release.
      step(5);
      EXPECT_TRUE(GameManager::instance->lastMove);
      EXPECT_TRUE(me.anim->sample(0).isName("Victory")) << me.anim->sample(0).name();
    }
  }
}

enum class Blow { Punch, PowerPunch, Kick };

// The name only serves failure messages; the test's own name is built from the index and the blow.
struct ArmedCase {
  int character;  // the registry's fighter index
  const char* name;
  Blow blow;  // the control tapped for the finish
};

// GoogleTest wants unique names of letters, digits and underscores. Fighter 6 appears twice, so
// the blow is appended: Fighter6Punch and Fighter6Kick.
std::string caseName(const ::testing::TestParamInfo<ArmedCase>& i) {
  const char* blow = i.param.blow == Blow::Punch ? "Punch" : i.param.blow == Blow::PowerPunch ? "PowerPunch" : "Kick";
  return "Fighter" + std::to_string(i.param.character) + blow;
}

class ArmedTouch : public ShippedLevel, public ::testing::WithParamInterface<ArmedCase> {};

TEST_P(ArmedTouch, TheLastEnemyOfAWaveIsFinishedWithASuperMoveThroughTheTouchControls) {
  const ArmedCase& c = GetParam();
  start(c.character);
  const MeleeCombatInput& me = *MeleeCombatInput::instance;
  // All three controls are checked, not just the one this case taps, and a missing one does not
  // stop the test.
  for (const std::string& input : {me.weakAttackInput.touch, me.strongAttackInput.touch, me.kickAttackInput.touch}) {
    EXPECT_NE(shownControl(input), nullptr) << c.name << " has no shown control for " << input;
  }
  const std::string& input = c.blow == Blow::Punch        ? me.weakAttackInput.touch
                             : c.blow == Blow::PowerPunch ? me.strongAttackInput.touch
                                                          : me.kickAttackInput.touch;
  TouchButton* control = shownControl(input);
  ASSERT_NE(control, nullptr);
  SceneObject& last = lastEnemyNearlyBeaten();
  Input::current()->tap(ui::areaOf(control->object()).centre());
  // Both punch controls lead to the same super move; only the kick has its own.
  const char* move = c.blow == Blow::Kick ? "kick_ko" : "Superpunch";
  bool started = false;
  // Waits at most 60 frames and stops at the first one in which layer 5 shows the move.
  for (int i = 0; i < 60 && !started; ++i) {
    frames(1);
    started = me.anim->sample(5).isName(move);
  }
  EXPECT_TRUE(started) << c.name << " through " << input;
  step(4.5);
  EXPECT_EQ(last.tag(), "died") << "finished by the camera's release";
}

INSTANTIATE_TEST_SUITE_P(Fighters, ArmedTouch,
                         ::testing::Values(ArmedCase{3, "the sword fighter", Blow::Punch},
                                           ArmedCase{4, "the bat fighter", Blow::Kick},
                                           ArmedCase{5, "the torch fighter", Blow::PowerPunch},
                                           ArmedCase{6, "the hammer fighter", Blow::Punch},
                                           ArmedCase{6, "the hammer fighter", Blow::Kick},
                                           ArmedCase{7, "the second sword fighter", Blow::Kick}),
                         caseName);

}  // namespace
}  // namespace wb::test
