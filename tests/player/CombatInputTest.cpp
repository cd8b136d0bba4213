// The player's inputs becoming moves: targeting, attack identifiers and triggers, the super-move
// condition, the reading order, throws, blocking, the knock-down gate and the jump landing.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "audio/AudioSystem.h"
#include "character/CharacterMotor.h"
#include "character/MeleeManager.h"
#include "input/Input.h"
#include "player/Player.h"
#include "session/GameManager.h"

namespace wb::test {
namespace {

// Builds small arenas from text, feeds the player key presses and reads the result from animator
// parameters and states, health, positions and game flags. A test first calls load(), since the
// player, brains and health it touches belong to the loaded scene. It then usually pins each
// enemy's distance with at(), so targeting works from an exact number, and calls press(), which
// queues one key and runs one frame. The two parameterised suites reuse the same helpers for
// super-move limits and for armed moves.
class CombatInput : public ArenaFixture {
 protected:
  Animator& anim() { return *player().anim; }
  void press(const char* key) {
    Input::current()->pressOnce(key);
    frames(1);
  }
  AudioSystem& audio() { return *engine().find<AudioSystem>(); }
  // How many battle shouts were played since the last look.
  int shouts() {
    int n = 0;
    // Each clip name containing "shout" adds one. Reading the list also takes it, so a test that
    // counts shouts first discards whatever was played earlier.
    for (const std::string& clip : audio().takePlayed()) n += clip.find("shout") != std::string::npos;
    return n;
  }
  // Puts an enemy's brain's distance where a test needs it (its own step would overwrite it).
  void at(const std::string& name, float distance) {
    brain(name)->setEnabled(false);
    brain(name)->distance = distance;
  }
};

TEST_F(CombatInput, APunchTurnsToTheNearestEnemyWithinThreeMetresFirst) {
  load(enemy("Near", "Unarmed", 2.9f, 0) + "," + enemy("Far", "Unarmed", 0, 2.95f));
  at("Near", 2.9f);
  at("Far", 2.95f);
  // Seeds the identifier the punch should copy into the animator's AttackID, which is checked
  // below.
  player().object().get<MeleeManager>()->unarmed.attackID = 2;
  press("Mouse0");
  EXPECT_EQ(player().enemy.get(), object("Near"));
  // Near stands along +x and Far along +z, both inside three metres. A yaw of 90 degrees therefore
  // means Near was chosen; turning to Far would have left it at 0.
  EXPECT_NEAR(player().object().eulerAngles().y, 90.f, 0.5f);
  EXPECT_EQ(anim().getInt("AttackID"), 2);
  // The frame run by press() may already have consumed the trigger, so a punch state or a running
  // blend counts as well.
  EXPECT_TRUE(anim().isTriggerSet("WeakAttack") || anim().sample(0).isName("Punch_A") || anim().inTransition(0));
}

TEST_F(CombatInput, WithNoEnemyWithinReachThePunchTurnsNowhere) {
  load(enemy("Far", "Unarmed", 0, 3.5f));
  // Exactly 3.0 is the edge case: the reach excludes it, while 2.95 would still be inside.
  at("Far", 3.0f);
  press("Mouse0");
  EXPECT_FALSE(player().enemy);
  EXPECT_NEAR(player().object().eulerAngles().y, 0.f, 0.5f);
}

struct SuperMoveCase {
  int health;
  float distance;
  bool second;  // another enemy still alive
  bool expected;
};

class SuperMove : public CombatInput, public ::testing::WithParamInterface<SuperMoveCase> {};

TEST_P(SuperMove, NeedsTheLastEnemyNearlyBeatenAndClose) {
  const SuperMoveCase& c = GetParam();
  std::string enemies = enemy("Last", "Unarmed", 0, 1.9f);
  if (c.second) enemies += "," + enemy("Other", "Unarmed", 5, 5);
  load(enemies);
  at("Last", c.distance);
  // Nine metres keeps the other enemy out of the way, so its being alive is the only thing that
  // can refuse the move.
  if (c.second) at("Other", 9);
  health("Last")->health = c.health;
  player().Rotate();
  EXPECT_EQ(player().superMoveCondition(), c.expected);
}

// The first row passes, and each other row changes one value of it: health 6 instead of 5,
// distance 2.0 instead of 1.9, or a second living enemy. So health 5 still qualifies, but distance
// 2.0 no longer does.
INSTANTIATE_TEST_SUITE_P(Cases, SuperMove,
                         ::testing::Values(SuperMoveCase{5, 1.9f, false, true}, SuperMoveCase{6, 1.9f, false, false},
                                           SuperMoveCase{5, 2.0f, false, false}, SuperMoveCase{5, 1.9f, true, false}));

TEST_F(CombatInput, AKickThatStartsASuperKickStillWritesItsIdentifier) {
  load(enemy("Last", "Unarmed", 0, 1.5f));
  at("Last", 1.5f);
  health("Last")->health = 4;
  GameManager::instance->lastMove = true;
  press("K");
  EXPECT_EQ(anim().getInt("AttackID"), 5);
  EXPECT_TRUE(GameManager::instance->powerHit) << "a super move after the last stage was armed";
}

TEST_F(CombatInput, PowerHitIsSetOnlyWhenTheLastStageIsArmed) {
  load(enemy("Last", "Unarmed", 0, 1.5f));
  at("Last", 1.5f);
  health("Last")->health = 4;
  player().object().get<MeleeManager>()->unarmed.attackID = 2;
  // 42 is a marker that differs from the 2 an ordinary punch would write here, so finding it
  // unchanged proves nothing was written.
  anim().setInt("AttackID", 42);
  press("Mouse0");
  EXPECT_FALSE(GameManager::instance->powerHit);
  EXPECT_EQ(anim().getInt("AttackID"), 42) << "no attack identifier is written by a super punch";
  EXPECT_FALSE(anim().isTriggerSet("WeakAttack"));
}

TEST_F(CombatInput, ASecondPressDuringTheBlendIntoASuperMoveDoesNotStartItAgain) {
  load(enemy("Last", "Unarmed", 0, 1.5f));
  at("Last", 1.5f);
  health("Last")->health = 4;
  // Drops the sounds made so far, so that shouts() counts only those caused by the presses below.
  audio().takePlayed();
  press("Mouse0");
  frames(3);
  ASSERT_TRUE(anim().inTransition(5)) << "still blending into the super punch";
  anim().setInt("AttackID", 42);
  press("Mouse0");
  press("K");
  frames(2);
  EXPECT_EQ(shouts(), 1);
  EXPECT_EQ(anim().getInt("AttackID"), 42) << "no ordinary blow is queued behind the super move either";
  // Depending on how far the blend has got, the super punch is either the state being entered or
  // the current one.
  EXPECT_TRUE(anim().nextSample(5).isName("Superpunch") || anim().sample(5).isName("Superpunch"));
}

TEST_F(CombatInput, AKickAndAPunchInOneFrameStartOneSuperMove) {
  load(enemy("Last", "Unarmed", 0, 1.5f));
  at("Last", 1.5f);
  health("Last")->health = 4;
  audio().takePlayed();
  player().object().get<MeleeManager>()->unarmed.attackID = 2;
  // Both keys are queued before a frame runs, so they are read together; press() would put a frame
  // between them.
  Input::current()->pressOnce("K");
  Input::current()->pressOnce("Mouse0");
  frames(2);
  EXPECT_EQ(shouts(), 1);
  EXPECT_EQ(anim().getInt("AttackID"), 5) << "the kick's identifier stands: no punch follows it";
}

TEST_F(CombatInput, BeforeTheFightNoEnemyIsWithinReachOfTheTurn) {
  // The brains sleep until the start pose ends, so they have measured nothing yet.
  load(enemy("Waiting", "Unarmed", 6, 0, R"({"enabled": false})"));
  // at() is deliberately not called: the brain keeps the distance it starts with, and that value
  // must not count as an enemy in reach.
  press("Mouse0");
  EXPECT_FALSE(player().enemy);
  EXPECT_NEAR(player().object().eulerAngles().y, 0.f, 0.5f);
}

struct ArmedMoveCase {
  bool sword;  // else the bat
  const char* key;
  const char* state;  // on the shipped controller of the class
};

class ArmedMove : public CombatInput, public ::testing::WithParamInterface<ArmedMoveCase> {};

TEST_P(ArmedMove, PlaysOnTheShippedControllerAndItsImpactLands) {
  const ArmedMoveCase& c = GetParam();
  load(enemy("Grunt", "Unarmed", 0, 1));
  GameManager& game = *GameManager::instance;
  game.DontAttack = true;  // the enemy only takes blows here
  if (c.sword) game.Use_Sword(0);
  else game.UseBunt();
  frames(2);
  press(c.key);
  bool played = false;
  // Stops as soon as the state appears, within 20 frames. A state being blended into shows up as
  // the next sample before it becomes the current one.
  for (int i = 0; i < 20 && !played; ++i) {
    frames(1);
    played = anim().sample(0).isName(c.state) || anim().nextSample(0).isName(c.state);
  }
  EXPECT_TRUE(played) << c.key << " should play " << c.state << ", the layer is in " << anim().sample(0).name();
  step(2.5);
  EXPECT_LT(health("Grunt")->health, 100) << c.state << " lands on the enemy in reach";
  EXPECT_TRUE(anim().sample(0).isName("Free Locomotion")) << "and ends back in locomotion, not " << anim().sample(0).name();
}

INSTANTIATE_TEST_SUITE_P(Cases, ArmedMove,
                         ::testing::Values(ArmedMoveCase{true, "O", "Sword_Combo1"},
                                           ArmedMoveCase{true, "Mouse0", "Pommel_Strike"},
                                           ArmedMoveCase{true, "Alpha1", "Pommel_Strike"},
                                           ArmedMoveCase{true, "K", "Kick"},
                                           ArmedMoveCase{false, "Y", "Bunt_Attack"},
                                           ArmedMoveCase{false, "Alpha1", "Bunt_Smash"},
                                           ArmedMoveCase{false, "Mouse0", "Bunt_Attack"},
                                           ArmedMoveCase{false, "K", "Kick"}),
                         [](const ::testing::TestParamInfo<ArmedMoveCase>& i) {
                           // Gives names such as Sword_Mouse0. They stay unique because no key is
                           // repeated for the same weapon.
                           return std::string(i.param.sword ? "Sword_" : "Bat_") + i.param.key;
                         });

TEST_F(CombatInput, AnArmedFighterFinishesTheLastEnemyWithASuperMove) {
  for (bool sword : {true, false}) {
    // Loading again on each pass gives the second weapon a fresh player and an enemy that is
    // alive.
    load(enemy("Last", "Unarmed", 0, 1.5f));
    if (sword) GameManager::instance->Use_Sword(1);
    else GameManager::instance->UseTorch();
    at("Last", 1.5f);
    health("Last")->health = 5;
    press(sword ? "Mouse0" : "K");
    frames(20);
    EXPECT_TRUE(anim().sample(5).isName(sword ? "Superpunch" : "kick_ko")) << sword;
    // Long enough for the blow to take the last 5 points of health and for layer 5 to return to
    // its Null state.
    step(4.5);
    EXPECT_EQ(health("Last")->health, 0) << sword;
    EXPECT_TRUE(anim().sample(5).isName("Null")) << sword;
  }
}

TEST_F(CombatInput, InputsAreReadKickFirstThenWeakThenStrong) {
  load(enemy("Grunt", "Unarmed", 0, 2));
  at("Grunt", 2);
  player().object().get<MeleeManager>()->unarmed.attackID = 3;
  Input::current()->pressOnce("K");
  Input::current()->pressOnce("Mouse0");
  frames(1);
  // The kick writes 5 and the punch then writes the seeded 3 over it. In the opposite order 5
  // would remain.
  EXPECT_EQ(anim().getInt("AttackID"), 3) << "the weak attack, read after the kick, wins";
}

TEST_F(CombatInput, ThrowsWaitForAStandingPlayerAndUseTheHandOfTheWeaponClass) {
  load(enemy("Grunt", "Unarmed", 0, 6));
  at("Grunt", 6);
  press("H");
  frames(2);
  EXPECT_TRUE(player().stateInfo5.isName("Throw_Right")) << player().stateInfo5.name();
  // Lets the first throw finish, since a throw needs a standing player.
  step(2);
  GameManager::instance->player = Ref<SceneObject>(player().object());
  player().object().get<Player>()->playerType = Player::PlayerType::Sword;
  press("H");
  frames(2);
  EXPECT_TRUE(player().stateInfo5.isName("Throw_Left"));
}

TEST_F(CombatInput, WhileKnockedDownNothingIsReadAndThePlayerDoesNotMove) {
  load(enemy("Grunt", "Unarmed", 0, 2));
  at("Grunt", 2);
  anim().crossFadeSeconds("KnockDown", 0, 5);
  frames(2);
  ASSERT_TRUE(player().isInknockDownState());
  const int before = anim().getInt("AttackID");
  // Movement is held as well as a kick pressed, so a leak of either input would show in the
  // position or in AttackID.
  Input::current()->hold("Vertical", 1);
  press("K");
  step(0.5);
  EXPECT_EQ(anim().getInt("AttackID"), before);
  EXPECT_NEAR(player().object().position().z, 0.f, 0.05f);
}

TEST_F(CombatInput, BlockingNeedsStamina) {
  load("");
  Input::current()->hold("T");
  frames(2);
  EXPECT_TRUE(player().isBlocking());
  player().character()->currentStamina = 0;
  // Without this the stamina could refill during the next frames and allow the block again, as T
  // is still held.
  player().character()->staminaRecovery = 0;
  frames(2);
  EXPECT_FALSE(player().isBlocking());
}

TEST_F(CombatInput, AJumpLeavesExactlyOneLandingEffectOnLanding) {
  load("");
  step(0.3);
  press("Space");
  step(0.1);
  EXPECT_EQ(world().find("Dust"), nullptr) << "nothing while in the air";
  step(2);
  int dusts = 0;
  // Counts instead of using find(), which could not tell one effect from two. Entries in the
  // object list may be null, hence the check.
  for (SceneObject* o : world().objects()) dusts += o && o->name() == "Dust";
  EXPECT_EQ(dusts, 1);
  EXPECT_FALSE(player().character()->jump_Particle);
}

TEST_F(CombatInput, TheStartPoseEndWakesEveryEnemyAndShowsTheGameplayScreen) {
  load(enemy("A", "Unarmed", 0, 8, R"({"enabled": false})") + "," + enemy("B", "Unarmed", 4, 8, R"({"enabled": false})"));
  // Called directly, without playing the start pose. Both brains were loaded disabled, so finding
  // them enabled is the work of this call.
  player().StartUpEnding();
  EXPECT_TRUE(brain("A")->enabled());
  EXPECT_TRUE(brain("B")->enabled());
  EXPECT_TRUE(world().find("UI/GamePlay")->activeSelf());
}

}  // namespace
}  // namespace wb::test
