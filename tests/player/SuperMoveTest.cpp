// The super moves: the action view and slow motion, the KO banner, and the two endings.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "animation/Animator.h"
#include "render/Camera.h"
#include "session/GameManager.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

// Starts super moves through the player's attack triggers and follows them to their ending. Each
// test sets up an enemy with 5 health at a distance of 1.5, its brain off, because that is the
// state in which a trigger turns into a super move. The later stages are then either called by
// hand, when exact timing matters, or left to the playing clip while time is stepped.
// GameManager's DontAttack is true while a move runs and false after the camera's release, so the
// tests use it to tell whether one is under way.
class SuperMoves : public ArenaFixture {
 protected:
  GameManager& game() { return *GameManager::instance; }
  void lastEnemyNearlyBeaten(int sceneIndex = 2) {
    load(enemy("Last", "Unarmed", 0, 1.5f), sceneIndex);
    brain("Last")->setEnabled(false);
    brain("Last")->distance = 1.5f;
    health("Last")->health = 5;
    game().isGame = true;
  }
};

TEST_F(SuperMoves, TheSuperKickTakesOverTheViewAndSlowsTheTarget) {
  lastEnemyNearlyBeaten();
  player().TriggerKickAttack();
  EXPECT_TRUE(game().DontAttack);
  EXPECT_TRUE(world().find("ActionCamera")->activeSelf());
  // The main view gives way through its far plane, which the camera's release puts back to 200.
  EXPECT_EQ(world().find("Main Camera")->get<Camera>()->farClip, 1.f);
  EXPECT_EQ(world().find("UI/EnemyPercent")->get<Text>()->text, "0%") << "shown empty whatever the health";
  EXPECT_FLOAT_EQ(object("Last")->get<Animator>()->speed, 0.3f);
  EXPECT_EQ(player().anim->getInt("AttackID"), 5);
  frames(20);
  EXPECT_TRUE(player().stateInfo5.isName("kick_ko"));
  EXPECT_TRUE(player().isInknockDownState());
}

TEST_F(SuperMoves, AKoThatDoesNotEndTheLevelReturnsToTheFightAndFinishesTheTarget) {
  lastEnemyNearlyBeaten();
  player().TriggerKickAttack();
  // The stages are called with no frames between them, so the banner's delay is counted from a
  // known moment.
  player().First_SupperKick();
  player().Seccond_SupperKick();
  EXPECT_FLOAT_EQ(object("Last")->get<Animator>()->speed, 1.f);
  // 0.9 s is short of the one-second delay and 0.9 + 0.2 = 1.1 s is past it, which pins the banner
  // between the two.
  step(0.9);
  EXPECT_FALSE(world().find("Ko")->activeSelf());
  step(0.2);
  EXPECT_TRUE(world().find("Ko")->activeSelf()) << "the banner 1 s after the second kick";
  player().ActionCamera_Disable();
  EXPECT_FALSE(world().find("ActionCamera")->activeSelf());
  EXPECT_EQ(world().find("Main Camera")->get<Camera>()->farClip, 200.f);
  EXPECT_FALSE(world().find("Ko")->activeSelf());
  // The damage exceeds the 5 health left, and health stops at 0 instead of going negative.
  EXPECT_EQ(health("Last")->health, 0) << "the 10 damage of the camera's release";
  EXPECT_FALSE(game().DontAttack);
}

TEST_F(SuperMoves, AKnockedOutEnemyKickedAgainGivesNoSecondKo) {
  // The final blow leaves the target knocked out, still tagged and within reach, until the
  // level completes.
  lastEnemyNearlyBeaten();
  game().lastMove = true;
  player().TriggerKickAttack();
  step(4);  // the clip's impacts, the KO banner and the camera's release
  // Hidden by hand, so that the banner being active later can only mean a new KO.
  world().find("Ko")->setActive(false);
  ASSERT_FALSE(game().DontAttack) << "the first super move is over";
  ASSERT_EQ(world().countWithTag("Enemy"), 1) << "the knocked-out enemy keeps its tag";
  for (int press = 0; press < 3; ++press) {
    // The distance is written again before each press, so that being out of reach cannot be what
    // prevents the move.
    brain("Last")->distance = 1.5f;
    player().TriggerKickAttack();
    EXPECT_FALSE(game().DontAttack) << "press " << press << " started another super move";
    EXPECT_FLOAT_EQ(object("Last")->get<Animator>()->speed, 1.f) << "press " << press;
    // Longer than the banner's one-second delay, so a second KO would have shown by now.
    step(1.5);
    EXPECT_FALSE(world().find("Ko")->activeSelf()) << "press " << press;
  }
}

TEST_F(SuperMoves, AKoAfterTheLastStageCompletesTheLevelFiveSecondsLater) {
  lastEnemyNearlyBeaten(1);  // scene index 2 ignores the delayed completion
  game().lastMove = true;
  player().TriggerWeakAttack();
  EXPECT_TRUE(game().powerHit);
  player().SuperPunch();
  player().LevelKo();
  EXPECT_TRUE(world().find("Ko/Banner")->get<Image>()->enabled());
  // 4.9 s falls just short of the five seconds, and 4.9 + 0.2 = 5.1 s just passes them.
  step(4.9);
  EXPECT_FALSE(world().find("UI/Complete")->activeSelf());
  step(0.2);
  EXPECT_TRUE(world().find("UI/Complete")->activeSelf());
}

TEST_F(SuperMoves, TheSecondSuperMoveOfALevelGlidesTheActionCameraToo) {
  load(enemy("First", "Unarmed", 0, 1.5f) + "," + enemy("Second", "Unarmed", 0, 1.5f));
  // While inactive it leaves the first enemy as the last one standing, which a super move needs.
  object("Second")->setActive(false);  // the next wave, not yet come
  for (const char* name : {"First", "Second"}) {
    object(name)->setActive(true);
    brain(name)->setEnabled(false);
    brain(name)->distance = 1.5f;
    health(name)->health = 5;
    player().TriggerWeakAttack();
    SceneObject* camera = world().find("ActionCamera");
    ASSERT_TRUE(camera->activeSelf()) << name;
    // Read in the same frame as the trigger, before the camera has had time to move.
    const glm::vec3 placed = camera->position();
    frames(10);
    EXPECT_GT(glm::distance(camera->position(), placed), 0.1f) << name << ": the camera glides from the start";
    step(4);  // the clip's KO and camera release
    EXPECT_FALSE(camera->activeSelf()) << name;
    EXPECT_EQ(health(name)->health, 0) << name;
  }
}

}  // namespace
}  // namespace wb::test
