// An enemy's strikes on the player (landed, blocked, knocking down), the boss's turn rule and
// attack, and the enemy shuriken's flight and hits.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "enemies/Boss.h"
#include "enemies/EnemyHit.h"
#include "enemies/Shuriken_Enemy.h"
#include "input/Input.h"
#include "physics/RigidBody.h"
#include "player/PlayerHealth.h"
#include "session/GameManager.h"

namespace wb::test {
namespace {

// Calls the enemies' strike, turn, attack and throw methods directly instead of waiting for a
// fight to reach them, then checks the player's health, velocity and animation. Most setups switch
// the brain off so that the enemy does nothing of its own between the steps. The player's
// reactions are read from layer 5, and a few frames must pass after a strike before they show
// there. hit() supplies the strike data and striker() an enemy ready to use it, both after load()
// has built the scene.
class EnemyStrikes : public ArenaFixture {
 protected:
  std::shared_ptr<EnemyHit> hit(int damage, bool canBlock = true) {
    auto h = std::make_shared<EnemyHit>();
    h->demage = damage;
    h->canBlock = canBlock;
    h->hitReactions = HitReactions::Hit2;
    return h;
  }
  PlayerHealth& hp() { return *player().object().get<PlayerHealth>(); }
  // The striker held in reach: its own step would move and refresh it.
  EnemyAI_2& striker(const std::string& name) {
    EnemyAI_2& b = *brain(name);
    b.setEnabled(false);
    // 1 is within reach, while 1.3 is not, as the out-of-reach test shows.
    b.distance = 1.f;
    return b;
  }
};

TEST_F(EnemyStrikes, ALandedStrikeHurtsReactsAndShovesThePlayerAwayAndUp) {
  load(enemy("Grunt", "Unarmed", 0, 1));
  EnemyAI_2& b = striker("Grunt");
  hp().health = 50;
  b.Check4Hit(hit(10));
  EXPECT_EQ(hp().health, 40);
  // The velocity is read before any frame runs, so it is the shove alone. The player stands at the
  // origin and the enemy at z 1, which makes away negative z.
  auto* body = player().object().get<RigidBody>();
  EXPECT_LT(body->velocity.z, -1.f) << "away from the enemy (the enemy stands at +z)";
  EXPECT_GT(body->velocity.y, 1.f) << "and up";
  frames(2);
  EXPECT_TRUE(player().stateInfo5.isName("Hit2"));
}

TEST_F(EnemyStrikes, ABlockedStrikeCostsNothingAndTheEnemyRecoils) {
  load(enemy("Grunt", "Unarmed", 0, 1));
  EnemyAI_2& b = striker("Grunt");
  Input::current()->hold("T");
  frames(2);
  ASSERT_TRUE(player().isBlocking());
  b.Check4Hit(hit(10));
  EXPECT_EQ(hp().health, 100);
  step(0.25);  // a 0.2 s cross-fade: the sample changes when the blend ends
  EXPECT_EQ(state("Grunt"), "Recoil");
  // T is still held, so only canBlock being false lets this strike through: 100 - 10 = 90.
  b.Check4Hit(hit(10, false));
  EXPECT_EQ(hp().health, 90) << "an unblockable strike lands";
}

TEST_F(EnemyStrikes, AHeavyStrikeAfterMoreThanThreeAttacksKnocksThePlayerDownUnlessNearlyDead) {
  load(enemy("Grunt", "Unarmed", 0, 1));
  EnemyAI_2& b = striker("Grunt");
  // 4 is the lowest count above three; the knock-down sets it back to 0.
  b.hitCount = 4;
  b.knockdown = true;
  b.Check4Hit(hit(10));
  frames(2);
  EXPECT_TRUE(player().stateInfo5.isName("KnockDown"));
  EXPECT_EQ(b.hitCount, 0);
  EXPECT_TRUE(player().isInknockDownState());
  step(1.1);
  EXPECT_FALSE(player().stateInfo5.isName("KnockDown")) << "standing up after 1 s";

  // Lets the player get up fully, so that the next strike meets a standing player.
  step(2);
  hp().health = 5;
  // The count is high enough again, and damage 1 leaves 4 of the 5 health, so it is low health and
  // not death that rules out the knock-down.
  b.hitCount = 9;
  b.Check4Hit(hit(1));
  frames(2);
  EXPECT_FALSE(player().stateInfo5.isName("KnockDown"));
}

TEST_F(EnemyStrikes, AStrikeOutOfReachOrOnAFallenPlayerDoesNothing) {
  load(enemy("Grunt", "Unarmed", 0, 1));
  EnemyAI_2& b = striker("Grunt");
  b.distance = 1.3f;
  b.Check4Hit(hit(10));
  EXPECT_EQ(hp().health, 100);
  // Back in reach, so the fall is the only thing left to stop the strike.
  b.distance = 1.f;
  player().anim->crossFadeSeconds("KnockDown", 0, 5);
  frames(2);
  b.Check4Hit(hit(10));
  EXPECT_EQ(hp().health, 100);
}

// A move the player starts over its hit reaction cuts the reaction short of the event that ends
// it; the player must still walk again once the move is over.
struct CutReaction {
  // Becomes the end of the gtest name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* key;   // what the player presses while reacting
  const char* move;  // the full-body move that takes over from the reaction
  // Set before the strike, so that the key leads to the wanted move: 5 for the super punch, 100
  // for the throw.
  int enemyHealth;
};

class ReactionCutShort : public EnemyStrikes, public ::testing::WithParamInterface<CutReaction> {};

TEST_P(ReactionCutShort, ThePlayerMovesAgainAfterTheMoveThatCutItShort) {
  const CutReaction& c = GetParam();
  load(enemy("Grunt", "Unarmed", 0, 1));
  EnemyAI_2& b = striker("Grunt");
  health("Grunt")->health = c.enemyHealth;
  b.Check4Hit(hit(10, false));
  frames(15);  // the shove's hop is over and the player stands again
  // Both checks prove that the key is pressed in the middle of the reaction; without them the test
  // could pass with nothing cut short.
  ASSERT_TRUE(player().stateInfo5.isName("Hit2"));
  ASSERT_TRUE(player().isPlayerReacting);
  Input::current()->pressOnce(c.key);
  frames(3);
  // The move may still be blending in, in which case it is the next sample and not yet the current
  // one.
  ASSERT_TRUE(player().stateInfo5.isName(c.move) || player().anim->nextSample(5).isName(c.move))
      << player().stateInfo5.name();
  step(5);
  ASSERT_TRUE(player().stateInfo5.isName("Null")) << player().stateInfo5.name();
  EXPECT_FALSE(player().isPlayerReacting);
  // Measured only now, because the shove and the move have already shifted the player.
  const float z = player().object().position().z;
  Input::current()->hold("Vertical", -1);
  step(1);
  EXPECT_LT(player().object().position().z, z - 0.5f) << "the player walks away from where the move ended";
}

INSTANTIATE_TEST_SUITE_P(Moves, ReactionCutShort,
                         ::testing::Values(CutReaction{"Throw", "H", "Throw_Right", 100},
                                           CutReaction{"SuperPunch", "Mouse0", "Superpunch", 5}),
                         [](const ::testing::TestParamInfo<CutReaction>& i) { return std::string(i.param.name); });

TEST_F(EnemyStrikes, ABossKeepsItsTurnWhileThePlayerReactsButNotDuringASuperMove) {
  // The last argument adds a Boss component beside the usual ones; the Grunt, without it, is the
  // ordinary enemy to compare with.
  load(enemy("BossOne", "Boss", 0, 1, R"({"enabled": false})", R"("Boss": {})") + "," +
       enemy("Grunt", "Unarmed", 3, 3, R"({"enabled": false})"));
  auto* boss = object("BossOne")->get<Boss>();
  auto found = world().findAllWithTag("Enemy");
  brain("BossOne")->thisEnemyState = true;
  player().anim->play("Hit1", 5);
  frames(2);
  EXPECT_TRUE(boss->checkForOtherEnemies(found));
  EXPECT_FALSE(brain("Grunt")->checkForOtherEnemies(found)) << "an ordinary enemy waits";
  player().anim->play("Superpunch", 5);
  frames(2);
  EXPECT_FALSE(boss->checkForOtherEnemies(found));
}

TEST_F(EnemyStrikes, ABossAttacksWithoutWaitingForIdle) {
  load(enemy("BossOne", "Boss", 0, 1, R"({"enabled": false})", R"("Boss": {})"));
  EnemyAI_2& b = *brain("BossOne");
  b.setEnabled(true);
  // One frame with the brain on lets it take in the scene; it is switched off again so that the
  // count of 1 below comes from Attack().
  frames(1);
  b.setEnabled(false);
  // Puts the boss in a state other than idle, the very case under test.
  object("BossOne")->get<Animator>()->play("Hit1");
  frames(1);
  object("BossOne")->get<Boss>()->Attack();
  EXPECT_TRUE(b.wait);
  EXPECT_EQ(b.hitCount, 1);
}

TEST_F(EnemyStrikes, AShurikenHitCostsFiveAndLeavesBloodOnThePlayer) {
  load(enemy("Thrower", "Unarmed", 0, 6, R"({"enabled": false})"));
  brain("Thrower")->ShurikenInstantiate();
  step(2);
  EXPECT_EQ(hp().health, 95);
  // A bare name finds roots only, so null is expected here and the player's children are searched
  // instead.
  SceneObject* blood = world().find("Blood");
  EXPECT_EQ(blood, nullptr) << "parented to the player, not a root";
  bool attached = false;
  for (SceneObject* c : player().object().children()) attached |= c->name() == "Blood";
  EXPECT_TRUE(attached);
  EXPECT_EQ(world().findFirst<Shuriken_Enemy>(), nullptr);
}

TEST_F(EnemyStrikes, AShurikenPassesAFallenPlayerAndVanishesOnAWall) {
  // load() accepts any object in its list, so the wall is simply appended. It stands at z -4,
  // behind the player as seen from the thrower at z 6.
  load(enemy("Thrower", "Unarmed", 0, 6, R"({"enabled": false})") +
       R"(, {"name": "Wall", "position": [0, 1, -4], "components": {"BoxCollider": {"size": [6, 3, 0.5]}}})");
  player().anim->crossFadeSeconds("KnockDown", 0, 5);
  frames(2);
  brain("Thrower")->ShurikenInstantiate();
  // Long enough to fly past the player and reach the wall.
  step(1.5);
  EXPECT_EQ(hp().health, 100);
  EXPECT_EQ(world().findFirst<Shuriken_Enemy>(), nullptr) << "gone on the wall behind";
}

}  // namespace
}  // namespace wb::test
