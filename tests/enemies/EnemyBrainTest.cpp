// The enemy brain: set-up by type, approach, the turn rule, attacks and their pauses, heavy
// attacks and walk-backs, and the retreat search.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "navigation/NavAgent.h"

#include <functional>
#include <set>

namespace wb::test {
namespace {

using EnemyBrain = ArenaFixture;

TEST_F(EnemyBrain, EachTypeGetsItsReachAnimationSetAndWeapon) {
  struct Case {
    const char* type;
    float reach;
    const char* weapon;  // the held weapon's name, or "" for none
    bool holderShown;
  };
  const Case cases[] = {{"Unarmed", 1.2f, "", false}, {"Sword", 1.5f, "Sword", true}, {"Bunt", 1.5f, "Bat", true},
                        {"Torch", 1.5f, "Torch", true}, {"Mutant", 2.f, "", true},     {"Boss", 2.f, "", true},
                        {"Hammar", 7.f, "", true}};
  std::string all;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    all += (i ? "," : "") + enemy(cases[i].type, cases[i].type, float(i) * 3 - 9, 8,
                                  R"({"enabled": false})");
  }
  // Hammar keeps its configured reach.
  all.replace(all.find(R"("enemyType": "Hammar")"), 21, R"("enemyType": "Hammar", "attackingDistance": 7)");
  load(all);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EnemySettings* s = settings(c.type);
    EXPECT_FLOAT_EQ(s->attackingDistance, c.reach);
    EXPECT_EQ(object(std::string(c.type) + "/Holder")->activeSelf(), c.holderShown);
    if (*c.weapon) {
      ASSERT_TRUE(s->enemyWeapon);
      EXPECT_EQ(s->enemyWeapon->name(), c.weapon);
      EXPECT_TRUE(s->enemyWeapon->activeInHierarchy());
      // Only the own weapon group stays.
      int shownGroups = 0;
      for (SceneObject* g : object(std::string(c.type) + "/Holder")->children()) shownGroups += g->activeSelf();
      EXPECT_EQ(shownGroups, 1);
    } else {
      EXPECT_FALSE(s->enemyWeapon);
    }
    EXPECT_EQ(bool(object(c.type)->get<Animator>()->controller), std::string(c.type) != "Hammar")
        << "the registry's controller, except for a hammer fighter";
  }
}

TEST_F(EnemyBrain, ABrainDisabledUntilPlayStandsStillThenWalksToThePlayerAndStopsInReach) {
  load(enemy("Grunt", "Unarmed", 0, 8, R"({"enabled": false})"));
  step(1);
  EXPECT_NEAR(object("Grunt")->position().z, 8.f, 0.05f);
  brain("Grunt")->setEnabled(true);
  step(1);
  EXPECT_TRUE(object("Grunt")->get<Animator>()->getBool("walk"));
  EXPECT_LT(object("Grunt")->position().z, 7.f);
  step(6);
  EXPECT_LE(brain("Grunt")->distance, 1.2f + 0.3f);
  EXPECT_GE(brain("Grunt")->distance, 0.5f);
  EXPECT_FALSE(object("Grunt")->get<Animator>()->getBool("walk"));
}

TEST_F(EnemyBrain, AnEnemyInReachAttacksWithAPunchOrAKick) {
  load(enemy("Grunt", "Unarmed", 0, 1));
  std::set<std::string> attacks;
  for (int i = 0; i < 600 && attacks.size() < 2; ++i) {
    frames(1);
    std::string s = state("Grunt");
    if (s == "Punch1" || s == "Punch2" || s == "Kick1") attacks.insert(s);
  }
  EXPECT_FALSE(attacks.empty());
  EXPECT_GT(brain("Grunt")->hitCount, 0);
}

TEST_F(EnemyBrain, TheTurnRuleConsultsEveryEnemyButTheLastFound) {
  load(enemy("A", "Unarmed", -5, 8, R"({"enabled": false})") + "," + enemy("B", "Unarmed", 0, 8, R"({"enabled": false})") +
       "," + enemy("C", "Unarmed", 5, 8, R"({"enabled": false})"));
  std::vector<SceneObject*> found = world().findAllWithTag("Enemy");
  ASSERT_EQ(found.size(), 3u);
  struct Case {
    bool a, b, c;
    bool granted;
  };
  for (const Case& k : {Case{true, true, true, true}, Case{true, true, false, true}, Case{false, true, true, false},
                        Case{true, false, true, false}}) {
    brain("A")->thisEnemyState = k.a;
    brain("B")->thisEnemyState = k.b;
    brain("C")->thisEnemyState = k.c;
    for (const char* asking : {"A", "B", "C"}) {
      EXPECT_EQ(brain(asking)->checkForOtherEnemies(found), k.granted) << asking << " " << k.a << k.b << k.c;
    }
  }
  // A single enemy only answers to the player's state.
  brain("A")->thisEnemyState = false;
  EXPECT_TRUE(brain("A")->checkForOtherEnemies({object("A")}));
  for (const char* s : {"A", "B", "C", "Hit1", "Sword_Hit_C_1", "Superpunch"}) {
    player().anim->play(s, 5);
    frames(2);  // played at the first frame's advance, sampled in the second's physics step
    EXPECT_FALSE(brain("A")->checkForOtherEnemies({object("A")})) << s;
  }
}

TEST_F(EnemyBrain, LightAttacksThenAHeavyOneWithItsLongPause) {
  load(enemy("Grunt", "Unarmed", 0, 1, R"({"enabled": false})"));
  EnemyAI_2* b = brain("Grunt");
  b->setEnabled(true);
  frames(1);  // first run draws the counters
  b->waitNumber = 1;
  b->walkBackNumber = 99;
  b->walkBackcounter = 0;
  b->waitCounter = 0;
  b->setEnabled(false);  // drive the attacks by hand
  auto attackWhenIdle = [&] {
    for (int i = 0; i < 300 && !(state("Grunt") == "Idle" && !b->wait); ++i) {
      b->stateInfo = object("Grunt")->get<Animator>()->sample(0);
      frames(1);
    }
    b->stateInfo = object("Grunt")->get<Animator>()->sample(0);
    b->Attack();
  };
  attackWhenIdle();
  EXPECT_TRUE(b->wait);
  EXPECT_FALSE(b->knockdown) << "the first is light";
  EXPECT_EQ(b->waitCounter, 1);
  step(0.85);
  EXPECT_FALSE(b->wait) << "a light pause is at most 0.8 s";
  attackWhenIdle();
  EXPECT_TRUE(b->knockdown) << "then a heavy one";
  EXPECT_EQ(b->waitCounter, 1) << "reset by the heavy attack, then counted";
  EXPECT_GE(b->waitNumber, 2);
  EXPECT_LE(b->waitNumber, 4);
  EXPECT_EQ(b->walkBackcounter, 1);
  step(1.9);
  EXPECT_TRUE(b->wait);
  step(0.2);
  EXPECT_FALSE(b->wait);
  EXPECT_FALSE(b->knockdown);
}

TEST_F(EnemyBrain, EnoughHeavyAttacksStartAWalkBackASecondLaterThreeMetresBehind) {
  // Out of reach, so that no attack of its own overlaps the one started by hand.
  load(enemy("Grunt", "Unarmed", 0, 6, R"({"enabled": false})"));
  EnemyAI_2* b = brain("Grunt");
  b->setEnabled(true);
  frames(1);
  b->walkBackNumber = 1;
  b->walkBackcounter = 0;
  b->wait = true;  // as the attack that starts the pause sets it
  b->startRoutine(b->SetWaitFalse(2.f));
  EXPECT_FALSE(b->walkBack);
  step(0.95);
  EXPECT_FALSE(b->walkBack);
  step(0.1);
  EXPECT_TRUE(b->walkBack);
  EXPECT_TRUE(b->wait) << "a heavy attack that starts a walk-back pauses 3 s";
  const glm::vec3 start = object("Grunt")->position();
  const glm::vec3 behind = start - 3.f * object("Grunt")->forward();
  // Out of reach now or soon: the retreat point is chosen and walked to.
  step(4);
  EXPECT_TRUE(b->oneTime);
  EXPECT_LT(glm::distance(object("Grunt")->position(), behind), 1.0f);
}

TEST_F(EnemyBrain, ThreeSecondsOfDeniedTurnsInReachStartAWalkBack) {
  load(enemy("Grunt", "Unarmed", 0, 1));
  // The player's "A" denies every turn; it is played again each frame so that it lasts.
  auto holdA = [&](double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      player().anim->play("A", 5);
      frames(1);
    }
  };
  holdA(0.1);
  const int attacks = brain("Grunt")->hitCount;
  const float denied = brain("Grunt")->idlewalckbackCounter;
  holdA(2.8 - denied);
  EXPECT_FALSE(brain("Grunt")->walkBack);
  holdA(0.3);
  EXPECT_TRUE(brain("Grunt")->walkBack);
  EXPECT_EQ(brain("Grunt")->hitCount, attacks) << "no attack meanwhile";
}

TEST_F(EnemyBrain, TheFirstCycleHasOneOrTwoLightAttacksAndLaterOnesOneToThree) {
  std::string all;
  for (int i = 0; i < 12; ++i) all += (i ? "," : "") + enemy("E" + std::to_string(i), "Unarmed", float(i) - 6, 9);
  load(all);
  std::set<int> first;
  for (int i = 0; i < 12; ++i) first.insert(brain("E" + std::to_string(i))->waitNumber);
  EXPECT_EQ(first, (std::set<int>{1, 2}));
  // Every heavy attack draws the next cycle's count: light attacks then number waitNumber - 1.
  EnemyAI_2* b = brain("E0");
  b->walkBackNumber = 999;
  std::set<int> later;
  for (int i = 0; i < 40; ++i) {
    b->startRoutine(b->SetWaitFalse(2.f));
    later.insert(b->waitNumber);
  }
  EXPECT_EQ(later, (std::set<int>{2, 3, 4}));
}

TEST_F(EnemyBrain, AStarThatStunsAnEnemyAtItsRetreatPointLeavesItsNextWalkBackWhole) {
  // A second enemy far off, so that the star stuns (a lone enemy is only hurt).
  load(shipped("Unarmed", "Grunt", 0, 2, R"("EnemyAI_2": {"enabled": true})") + "," + shipped("Unarmed", "Other", 9, 9));
  EnemyAI_2* b = brain("Grunt");
  auto waitFor = [&](double seconds, const std::function<bool()>& done) {
    for (int i = 0; i < int(seconds * 60) && !done(); ++i) frames(1);
    return done();
  };
  b->walkBack = true;
  ASSERT_TRUE(waitFor(6, [&] { return b->oneTime1; })) << "arrived; its return is due in 2 s";
  player().ShurikenInstantiate();  // straight ahead, where the enemy waits
  ASSERT_TRUE(waitFor(1, [&] { return b->shurikenBool; }));
  EXPECT_FALSE(b->walkBack) << "the stun ends the walk-back and cancels its return";
  // The next walk-back, begun by a heavy attack's bookkeeping, must retreat and come back again.
  ASSERT_TRUE(waitFor(6, [&] { return !b->shurikenBool && !b->wait; }));
  b->walkBackNumber = 1;
  b->walkBackcounter = 0;
  b->wait = true;
  b->startRoutine(b->SetWaitFalse(2.f));
  ASSERT_TRUE(waitFor(2, [&] { return b->walkBack; }));
  EXPECT_TRUE(waitFor(10, [&] { return !b->walkBack; })) << "frozen at a stale retreat point";
}

TEST_F(EnemyBrain, TheRetreatSearchEndsEvenWhereNoPathExists) {
  // Far off the floor: no path to anywhere, not even to its own position.
  load(enemy("Lost", "Unarmed", 100, 100));
  EnemyAI_2* b = brain("Lost");
  b->walkBack = true;
  step(0.5);
  EXPECT_TRUE(b->oneTime) << "the search finished";
  // With no path the agent has nothing left to walk, so the enemy counts as arrived and comes back.
  step(3);
  EXPECT_FALSE(b->walkBack);
}

}  // namespace
}  // namespace wb::test
