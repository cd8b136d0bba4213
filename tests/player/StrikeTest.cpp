// The player's strikes: the target gate and reach, damage by scene and fighter, the enemy's
// knock-down fall and standing up, and the killing strike.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "prefs/Prefs.h"

namespace wb::test {
namespace {

// Calls the player's strike methods directly and reads back the enemy's health, hit count,
// animation state and tag. A test first loads its enemies, then target() makes one of them the
// player's target and writes the distance the strike is judged by, and Check4Hit or Check4SwordHit
// applies the blow within the call. Frames are run only where a fall has to play out. Health
// carries over between the strikes of a test, so their order decides the expected numbers.
class Strikes : public ArenaFixture {
 protected:
  // The enemy as the target at a measured distance (its brain is held still but enabled).
  void target(const std::string& name, float distance) {
    player().enemy = Ref<SceneObject>(object(name));
    brain(name)->distance = distance;
  }
};

TEST_F(Strikes, AnUnarmedStrikeReachesOnePointTwoMetresAndNoFurther) {
  load(enemy("Grunt", "Unarmed", 0, 5));
  // The miss at 1.21 comes first and leaves 100; the hit at exactly 1.2 then takes 5, leaving 95.
  // In the other order the first pair would not hold.
  for (auto [distance, health] : {std::pair{1.21f, 100}, std::pair{1.2f, 95}}) {
    target("Grunt", distance);
    player().Check4Hit(2);
    EXPECT_EQ(this->health("Grunt")->health, health) << distance;
  }
  // The strike that fell short is not counted.
  EXPECT_EQ(brain("Grunt")->hitRecived, 1);
}

TEST_F(Strikes, TheGateIgnoresADisabledDeadOrMissingTarget) {
  load(enemy("Grunt", "Unarmed", 0, 5, R"({"enabled": false})"));
  target("Grunt", 1);
  player().Check4Hit(1);
  EXPECT_EQ(health("Grunt")->health, 100) << "brain disabled (before the fight)";
  brain("Grunt")->setEnabled(true);
  // The brain is enabled by now and the target is in reach, so only the unknown strike type can
  // stop this blow.
  player().Check4Hit(9);
  EXPECT_EQ(health("Grunt")->health, 100) << "no such strike type";
  player().enemy.reset();
  player().Check4Hit(1);
  EXPECT_EQ(health("Grunt")->health, 100);
}

TEST_F(Strikes, TheFirstLevelRuleDoublesUnarmedDamageInSceneIndexTwo) {
  load(enemy("Grunt", "Unarmed", 0, 5));
  prefs().setInt("Level", 1);
  target("Grunt", 1);
  player().Check4Hit(1);
  // Doubled, the blow takes 10, so 100 becomes 90. With the saved level at 2 the same blow takes 5
  // and leaves 85, without the scene being loaded again.
  EXPECT_EQ(health("Grunt")->health, 90);
  prefs().setInt("Level", 2);
  player().Check4Hit(1);
  EXPECT_EQ(health("Grunt")->health, 85);
}

TEST_F(Strikes, ALighterFighterHitsForThree) {
  playerName = "Player2RigHero";
  load(enemy("Grunt", "Unarmed", 0, 5), 1);
  target("Grunt", 1);
  player().Check4Hit(1);
  EXPECT_EQ(health("Grunt")->health, 97);
}

TEST_F(Strikes, ThreeLandedStrikesEndingInAKnockDownStrikeMakeAGroupedEnemyFallAndStandUp) {
  // The second enemy keeps the first from being the last one, which the standing up at the end
  // depends on.
  load(enemy("Grunt", "Unarmed", 0, 5) + "," + enemy("Other", "Unarmed", 6, 6, R"({"enabled": false})"));
  brain("Grunt")->setEnabled(false);  // hold its position; the gate wants it enabled, so re-enable per strike
  auto strike = [&](int a) {
    brain("Grunt")->setEnabled(true);
    target("Grunt", 1);
    player().Check4Hit(a);
    brain("Grunt")->setEnabled(false);
    frames(2);
  };
  strike(1);
  strike(2);
  EXPECT_EQ(brain("Grunt")->hitRecived, 2);
  strike(4);  // a knock-down kick
  EXPECT_EQ(brain("Grunt")->hitRecived, 0) << "the fall clears the count";
  frames(3);
  EXPECT_EQ(state("Grunt"), "Died1");
  // Three strikes of 5 alone would leave exactly 85, so anything below it shows the fall's own
  // cost.
  EXPECT_LT(health("Grunt")->health, 85) << "the fall itself costs 5";
  step(2.5);
  EXPECT_NE(state("Grunt"), "Died1") << "up again after 2 s with others around";
}

TEST_F(Strikes, AKillingStrikeKillsAndStillSoundsTheHit) {
  load(enemy("Grunt", "Unarmed", 0, 5));
  // One strike's damage, so the blow brings health to exactly 0.
  health("Grunt")->health = 5;
  target("Grunt", 1);
  player().Check4Hit(1);
  EXPECT_EQ(health("Grunt")->health, 0);
  EXPECT_TRUE(object("Grunt")->compareTag("died"));
  int sounds = 0;
  // The list can hold null entries, hence the check before the name; each match adds 1.
  for (SceneObject* o : world().objects()) sounds += o && o->name() == "One shot audio";
  EXPECT_GE(sounds, 3) << "death sound, punch and hurt cry";
}

TEST_F(Strikes, ABladeStrikeActsOnlyOnSwordFighters) {
  load(enemy("Bat", "Bunt", 0, 5));
  target("Bat", 1);
  player().Check4SwordHit(1);
  EXPECT_EQ(health("Bat")->health, 100);
}

}  // namespace
}  // namespace wb::test
