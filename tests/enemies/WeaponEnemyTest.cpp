// The sword and bat fighters on their shipped templates and controllers: the frontal angle of
// their strikes, the impact point of the strike ray, the sword's fixed cost, the player's sword
// guard, the sword fighter's own guard cycle against the player's blade, and its fall.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <set>

#include "ArenaFixture.h"
#include "cameras/RayCastPoint.h"
#include "content/AssetLibrary.h"
#include "enemies/BuntAI.h"
#include "enemies/EnemyHit.h"
#include "enemies/SwordAI.h"
#include "input/Input.h"
#include "player/Player.h"
#include "player/PlayerHealth.h"

namespace wb::test {
namespace {

class WeaponEnemies : public ArenaFixture {
 protected:
  WeaponEnemies() {
    swordAnimator = "animators/EnemySword";
    buntAnimator = "animators/EnemyBunt";
  }
  PlayerHealth& hp() { return *player().object().get<PlayerHealth>(); }
  SwordAI& sword(const std::string& name) { return *object(name)->get<SwordAI>(); }
  BuntAI& bat(const std::string& name) { return *object(name)->get<BuntAI>(); }
  std::shared_ptr<EnemyHit> asset(const std::string& id) { return AssetLibrary::shared().get<EnemyHit>(id); }
  // The enemy held still in reach, turned `degrees` away from facing the player at the origin.
  void holdAt(const std::string& name, float degrees) {
    EnemyAI_2& b = *brain(name);
    b.setEnabled(false);
    b.distance = 1.f;
    const glm::vec3 to = -object(name)->position();
    object(name)->setRotation(glm::angleAxis(std::atan2(to.x, to.z) + glm::radians(degrees), glm::vec3(0, 1, 0)));
  }
  // The player's blade strike a on the enemy, as the player's sword clips resolve it: the guard
  // chance, then the cut. The strike gate wants the brain enabled, so it is, for the strike only.
  void bladeStrike(const std::string& name, int a) {
    brain(name)->setEnabled(true);
    brain(name)->distance = 1.f;
    player().enemy = Ref<SceneObject>(object(name));
    player().Check4EnemyBlock(a);
    player().Check4SwordHit(a);
    brain(name)->setEnabled(false);
    frames(2);
  }
  void block() {
    Input::current()->hold("T");
    frames(2);
    ASSERT_TRUE(player().isBlocking());
  }
  std::string playerState(int layer) { return player().anim->sample(layer).name(); }
  // The live copy of an effect template, by its name.
  SceneObject* effect(const std::string& name) {
    for (SceneObject* o : world().objects()) {
      if (o && o->name() == name && !o->destroyed()) return o;
    }
    return nullptr;
  }
};

TEST_F(WeaponEnemies, AStrikeLandsOnlyInsideItsFrontalAngle) {
  load(shipped("Sword", "Blade", 0, 1) + "," + shipped("Bunt", "Batter", -1, 0));
  frames(1);
  struct Case {
    const char* enemy;
    float degrees;
    int cost;
  };
  // A sword cut costs 20 whatever the swing; the bat's left swing costs its asset's 10.
  for (const Case& c : {Case{"Blade", 40, 20}, Case{"Blade", -40, 20}, Case{"Blade", 60, 0}, Case{"Batter", 35, 10},
                        Case{"Batter", -35, 10}, Case{"Batter", 36, 0}}) {
    SCOPED_TRACE(std::string(c.enemy) + " at " + std::to_string(c.degrees));
    hp().health = 100;
    holdAt(c.enemy, c.degrees);
    if (std::string(c.enemy) == "Blade") {
      sword("Blade").Check4SwordHit(1);
    } else {
      bat("Batter").Check4BuntHit(asset("hits/BatSwingLeft"));
    }
    EXPECT_EQ(hp().health, 100 - c.cost);
    step(1.5);  // the hit reaction ends before the next case
  }
}

TEST_F(WeaponEnemies, EverySwordCutCostsTwentyAndPlaysItsReaction) {
  load(shipped("Sword", "Blade", 0, 1));
  frames(1);
  struct Case {
    int a;
    const char* reaction;  // on the player's full-body layer
  };
  for (const Case& c : {Case{1, "Sword_Hit_L_1"}, Case{2, "Sword_Hit_C_1"}, Case{3, "Sword_Hit_R_2"}}) {
    SCOPED_TRACE(c.a);
    hp().health = 100;
    holdAt("Blade", 0);
    sword("Blade").Check4SwordHit(c.a);
    EXPECT_EQ(hp().health, 80);
    frames(2);
    EXPECT_EQ(playerState(5), c.reaction);
    step(1.5);
  }
}

TEST_F(WeaponEnemies, TheEffectGoesWhereTheRayLastMeetsThePlayerOrElseToTheWeaponPoint) {
  // A second body tagged "Player" stands behind the player on the ray's line.
  load(shipped("Sword", "Blade", 0, 1) + R"(, {"name": "Echo", "tag": "Player", "position": [0, 1, -3],
       "components": {"BoxCollider": {"size": [1, 2, 0.2]}}})");
  frames(2);  // the ray point turns to face the player in a frame
  holdAt("Blade", 0);
  sword("Blade").Check4SwordHit(1);
  SceneObject* fx = effect("EnemyHitEffect");
  ASSERT_NE(fx, nullptr);
  EXPECT_NEAR(fx->position().z, -2.9f, 0.01f) << "the farther of the two hits";
  EXPECT_NEAR(fx->position().y, object("Blade/RayCastPoint")->position().y, 0.01f);
  world().destroy(*fx);

  // Turned away, the ray meets no one: the effect sits at the sword's tip.
  step(1.5);
  object("Blade/RayCastPoint")->setRotation(glm::angleAxis(0.f, glm::vec3(0, 1, 0)));
  sword("Blade").Check4SwordHit(1);
  fx = effect("EnemyHitEffect");
  ASSERT_NE(fx, nullptr);
  const glm::vec3 tip = settings("Blade")->swordParticalPosition->position();
  EXPECT_LT(glm::distance(fx->position(), tip), 0.01f);
}

TEST_F(WeaponEnemies, TheShippedSwordControllerCutsThePlayerForTwentyPerStrike) {
  load(shipped("Sword", "Blade", 0, 1.2f));
  brain("Blade")->setEnabled(true);
  int lastHealth = 100;
  int strikes = 0;
  for (int i = 0; i < 60 * 20 && strikes < 3; ++i) {
    frames(1);
    if (hp().health != lastHealth) {
      EXPECT_EQ(lastHealth - hp().health, 20);
      lastHealth = hp().health;
      ++strikes;
    }
  }
  EXPECT_EQ(strikes, 3);
}

TEST_F(WeaponEnemies, TheShippedBatControllerSwingsThroughItsStrikeAssets) {
  load(shipped("Bunt", "Batter", 0, 1.2f) + "," + shipped("Torch", "Torcher", 8, 8));
  brain("Batter")->setEnabled(true);
  // The bat's swings cost their assets' damage; the controller's kicks are plain unarmed blows.
  std::set<int> costs;
  for (const char* id : {"hits/BatSwingLeft", "hits/BatSwingRight", "hits/BatOverhead", "hits/Kick"}) {
    costs.insert(asset(id)->demage);
  }
  int lastHealth = 100;
  int strikes = 0;
  for (int i = 0; i < 60 * 20 && strikes < 3 && hp().health > 20; ++i) {
    frames(1);
    if (hp().health != lastHealth) {
      EXPECT_TRUE(costs.contains(lastHealth - hp().health)) << lastHealth - hp().health;
      lastHealth = hp().health;
      ++strikes;
    }
  }
  EXPECT_GE(strikes, 1);
  EXPECT_TRUE(object("Torcher")->get<BuntAI>()) << "a torch fighter strikes through the same add-on";
}

TEST_F(WeaponEnemies, OnlyThePlayersSwordGuardCatchesASwordOrABat) {
  load(shipped("Sword", "Blade", 0, 1) + "," + shipped("Bunt", "Batter", -1, 0));
  frames(1);
  block();
  // Bare-handed: the guard test leaves the strike alone.
  holdAt("Blade", 0);
  sword("Blade").CheckForPlayer_Block(1);
  EXPECT_FALSE(settings("Blade")->enemyAttack_Blocked);
  sword("Blade").Check4SwordHit(1);
  EXPECT_EQ(hp().health, 80) << "a bare-handed guard does not stop a blade";
  holdAt("Batter", 0);
  bat("Batter").Check4BuntHit(asset("hits/BatSwingLeft"));
  EXPECT_EQ(hp().health, 70) << "nor a bat";
  step(1.5);

  // With a sword in hand the guard holds, and the enemy recoils.
  player().object().get<Player>()->playerType = Player::PlayerType::Sword;
  std::set<std::string> guards;
  for (int i = 0; i < 40; ++i) {
    hp().health = 100;
    const int a = 1 + i % 3;
    sword("Blade").CheckForPlayer_Block(a);
    ASSERT_TRUE(settings("Blade")->enemyAttack_Blocked);
    step(0.15);
    guards.insert(playerState(1));
    sword("Blade").Check4SwordHit(a);
    EXPECT_EQ(hp().health, 100);
    EXPECT_FALSE(settings("Blade")->enemyAttack_Blocked) << "the catch is used up";
  }
  EXPECT_EQ(guards, (std::set<std::string>{"Sword_Block_Left1", "Sword_Block_Left2", "Sword_Block_Left3",
                                           "Sword_Block_Left4", "Sword_Block_Right1", "Sword_Block_Right2",
                                           "Sword_Block_Right3", "Sword_Block_Right4"}));
  step(0.3);
  EXPECT_EQ(state("Blade"), "Recoil");

  // A bat is caught only through its own fighter's flag, which no guard test of a bat fighter
  // sets; set by hand, the swing bounces off and the batter recoils.
  settings("Batter")->enemyAttack_Blocked = true;
  bat("Batter").Check4BuntHit(asset("hits/BatSwingLeft"));
  EXPECT_EQ(hp().health, 100);
  EXPECT_FALSE(settings("Batter")->enemyAttack_Blocked);
  step(0.3);
  EXPECT_EQ(state("Batter"), "Recoil");
}

TEST_F(WeaponEnemies, TheSwordFighterRaisesItsGuardAfterItsCountOfBladeHits) {
  struct Case {
    const char* fields;
    int hitsBeforeGuard;
  };
  load(shipped("Sword", "Fixed", 0, 1, R"("EnemySettings": {"useBlockOnAttackNumber": true, "AttackNumber": 3})") +
       "," + shipped("Sword", "Drawn", 8, 8, R"("EnemySettings": {"minBlock": 2, "maxBlock": 3})") + "," +
       shipped("Sword", "Never", -8, 8, R"("EnemySettings": {"useBlock": false})"));
  for (const auto& [name, hits] : {std::pair{"Fixed", 3}, std::pair{"Drawn", 2}}) {
    SCOPED_TRACE(name);
    object(name)->setPosition(glm::vec3(0, 0, 1));
    for (int cycle = 0; cycle < 2; ++cycle) {
      for (int i = 0; i < hits; ++i) bladeStrike(name, 1);
      EXPECT_TRUE(sword(name).checkForBlock);
      const int before = health(name)->health;
      bladeStrike(name, 2);
      frames(3);  // the recoil's blend
      EXPECT_EQ(health(name)->health, before) << "the guard took the blade";
      EXPECT_FALSE(sword(name).AttackBlocked);
      EXPECT_FALSE(sword(name).checkForBlock);
      EXPECT_EQ(state(name), "Sword_Block_Left1");
      EXPECT_EQ(player().anim->getInt("RecoilID"), 0);
      EXPECT_EQ(playerState(2), "Recoil") << "the player's blade bounces off";
      step(1);
    }
    object(name)->setPosition(glm::vec3(8, 0, 12));
  }
  object("Never")->setPosition(glm::vec3(0, 0, 1));
  for (int i = 0; i < 6; ++i) bladeStrike("Never", 1);
  EXPECT_EQ(health("Never")->health, 40) << "without its guard every blade hit costs 10";
}

TEST_F(WeaponEnemies, EachOfThePlayersBladeStrikesHasItsOwnReactionAndItsOwnGuard) {
  load(shipped("Sword", "Blade", 0, 1, R"("EnemySettings": {"useBlock": false})"));
  frames(1);
  SwordAI& s = sword("Blade");
  struct Case {
    int a;
    const char* reaction;  // nullptr: the strike has none
    std::int32_t guard;    // 0: no guard is raised
  };
  const Case cases[] = {{1, "Sword_Hit_L_1", s.right_Block1}, {2, "Sword_Hit_R_2", s.left_Block1},
                        {3, "Sword_Hit_L_2", s.right_Block3}, {4, "Sword_Hit_R_2", s.right_Block2},
                        {5, "Sword_Hit_L_1", s.left_Block3},  {6, "Sword_Hit_C_1", s.right_Block3},
                        {7, nullptr, 0}};
  const Animator& anim = *object("Blade")->get<Animator>();
  for (const Case& c : cases) {
    SCOPED_TRACE("strike " + std::to_string(c.a));
    step(2);
    ASSERT_EQ(state("Blade"), "Idle");
    s.SwordHitReactions(c.a);
    frames(2);
    EXPECT_EQ(state("Blade"), c.reaction ? c.reaction : "Idle");
    step(2);
    s.Check4Block(c.a);
    EXPECT_TRUE(s.AttackBlocked) << "raised even for a strike without a guard state";
    s.AttackBlocked = false;
    frames(3);
    if (c.guard) EXPECT_TRUE(anim.sample(0).isName(c.guard)) << state("Blade");
    else EXPECT_EQ(state("Blade"), "Idle");
  }
}

TEST_F(WeaponEnemies, ABladeFellsTheSwordFighterOnlyWithElevenHealthLeftAloneOrInAGroup) {
  load(shipped("Sword", "Blade", 0, 1) + "," + shipped("Sword", "Other", 8, 8));
  frames(1);
  brain("Other")->setEnabled(false);
  struct Case {
    bool group;
    int healthBefore;  // the blade takes 10
    bool falls;
  };
  for (const Case& c : {Case{false, 21, true}, Case{false, 20, false}, Case{true, 21, true}, Case{true, 20, false}}) {
    SCOPED_TRACE(std::string(c.group ? "in a group" : "alone") + " with " + std::to_string(c.healthBefore));
    object("Other")->setTag(c.group ? "Enemy" : "Untagged");
    health("Blade")->health = c.healthBefore;
    brain("Blade")->hitRecived = 3;
    brain("Blade")->enemyKnockdown = true;
    bladeStrike("Blade", 1);
    frames(3);
    EXPECT_EQ(state("Blade"), c.falls ? "Died1" : "Sword_Hit_L_1");
    if (c.falls) {
      step(1.2);
      EXPECT_EQ(state("Blade") == "Died1", c.group) << "up after 1 s alone, 2 s in a group";
      EXPECT_EQ(health("Blade")->health, c.healthBefore - 10) << "no fall damage from a blade";
    }
    step(3.5);
  }
}

TEST_F(WeaponEnemies, AKillingBladePlaysASwordDeathDropsTheSwordAndTheBodyGoesThreeSecondsLater) {
  load(shipped("Sword", "Blade", 0, 1) + "," + shipped("Sword", "Other", 8, 8));
  frames(1);
  health("Blade")->health = 10;
  bladeStrike("Blade", 3);
  frames(2);
  const std::string s = state("Blade");
  EXPECT_TRUE(s.rfind("R_Dead_0", 0) == 0) << s;
  EXPECT_TRUE(object("Blade")->compareTag("died"));
  EXPECT_FALSE(settings("Blade")->enemyWeapon->activeSelf()) << "the sword is left on the ground";
  step(2.8);
  EXPECT_NE(object("Blade"), nullptr);
  step(0.4);
  EXPECT_EQ(object("Blade"), nullptr);
}

}  // namespace
}  // namespace wb::test
