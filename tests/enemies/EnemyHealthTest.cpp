// Health: the clamped damage step and the shared enemy display, and an enemy's death: tag,
// brain, reaction, weapon drop and removal, also for knock-out deaths.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "session/GameManager.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

using EnemyHealthTest = ArenaFixture;

// Drives ApplyDemage directly and reads back what it changed: the health field, the shared name,
// percentage and bar, the tag, the brain and the dropped sword. Checks made before a frame has run
// show what the blow does at once; those after frames() or step() cover animation and timed
// removal. This helper dereferences what it finds, so the path must name a loaded object with a
// Text.
std::string uiText(World& w, const char* path) { return w.find(path)->get<Text>()->text; }

TEST_F(EnemyHealthTest, DamageStaysWithinZeroAndAHundredAndShowsOnTheSharedDisplay) {
  load(enemy("Grunt", "Unarmed", 0, 8, R"({"enabled": false})"));
  EnemyHealth* h = health("Grunt");
  struct Case {
    int start, damage, after;
  };
  // 95 with damage -20 would reach 115 and is held at 100. The lethal case stands last, so no case
  // starts from an enemy already dead.
  for (const Case& c : {Case{100, 30, 70}, Case{95, -20, 100}, Case{40, 40, 0}}) {
    h->health = c.start;
    h->ApplyDemage(c.damage);
    EXPECT_EQ(h->health, c.after);
    // No frame runs in between, so the blow itself must refresh the display.
    EXPECT_EQ(uiText(world(), "UI/EnemyPercent"), std::to_string(c.after) + "%");
    EXPECT_FLOAT_EQ(world().find("UI/EnemyBar")->get<Image>()->fill, c.after / 100.f);
  }
}

TEST_F(EnemyHealthTest, TheDisplayShowsTheEnemyHitLastAndDamageIsIgnoredWhileTheSessionSaysSo) {
  load(enemy("A", "Unarmed", -3, 8, R"({"enabled": false})") + "," + enemy("B", "Unarmed", 3, 8, R"({"enabled": false})"));
  health("A")->Name = "Rex";
  health("B")->Name = "Kano";
  health("A")->ApplyDemage(10);
  EXPECT_EQ(uiText(world(), "UI/EnemyName"), "Rex");
  health("B")->ApplyDemage(25);
  EXPECT_EQ(uiText(world(), "UI/EnemyName"), "Kano");
  EXPECT_EQ(uiText(world(), "UI/EnemyPercent"), "75%");
  GameManager::instance->DontApplyDemage = true;
  health("A")->ApplyDemage(50);
  // Still 100 - 10 from the first blow: the ignored one changes neither the health nor the
  // display, which stays on B.
  EXPECT_EQ(health("A")->health, 90);
  EXPECT_EQ(uiText(world(), "UI/EnemyName"), "Kano");
}

TEST_F(EnemyHealthTest, ADeadEnemyLeavesTheLiveCountAtOnceDropsItsSwordAndGoesThreeSecondsLater) {
  load(enemy("Blade", "Sword", 0, 8));
  // The Ref turns false once the object is gone, so it can be tested after the removal.
  Ref<SceneObject> body(object("Blade"));
  // Read before the blow, since the dropped sword must appear exactly where the held one was.
  const glm::vec3 swordAt = settings("Blade")->enemyWeapon->position();
  EXPECT_EQ(world().countWithTag("Enemy"), 1u);
  health("Blade")->ApplyDemage(500);
  EXPECT_EQ(health("Blade")->health, 0);
  EXPECT_EQ(uiText(world(), "UI/EnemyPercent"), "0%");
  EXPECT_EQ(world().countWithTag("Enemy"), 0u);
  EXPECT_FALSE(brain("Blade")->enabled());
  EXPECT_FALSE(settings("Blade")->enemyWeapon->activeSelf()) << "the held sword is hidden";
  SceneObject* dummy = world().find("SwordDummy");
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy->position(), swordAt);
  frames(1);
  EXPECT_EQ(state("Blade"), "Death");
  health("Blade")->ApplyDemage(5);  // blows on a body drop nothing more
  int dummies = 0;
  // The list can hold null entries, hence the test of o before its name is read.
  for (SceneObject* o : world().objects()) dummies += o && o->name() == "SwordDummy";
  EXPECT_EQ(dummies, 1);
  // One frame and 2.9 s fall just short of the three seconds; the 0.2 s below passes them.
  step(2.9);
  EXPECT_TRUE(body);
  step(0.2);
  EXPECT_FALSE(body);
}

TEST_F(EnemyHealthTest, AnEnemyWithHealthZeroDiesAtItsNextBlowWhateverItsSize) {
  load(enemy("Grunt", "Unarmed", 0, 8));
  // Writing the field kills nobody; death is handled inside ApplyDemage, even when the health was
  // 0 already.
  health("Grunt")->health = 0;
  health("Grunt")->ApplyDemage(1);
  EXPECT_TRUE(object("Grunt")->compareTag("died"));
}

TEST_F(EnemyHealthTest, AKnockOutDeathPlaysNothingAndTakesFiveSeconds) {
  load(enemy("Grunt", "Unarmed", 0, 8));
  Ref<SceneObject> body(object("Grunt"));
  object("Grunt")->get<Animator>()->play("KO");
  frames(2);
  // The brain's own copy of the state must show KO before the blow, or this would test an ordinary
  // death.
  ASSERT_TRUE(brain("Grunt")->stateInfo.isName("KO"));
  health("Grunt")->ApplyDemage(100);
  EXPECT_TRUE(object("Grunt")->compareTag("died")) << "outside scene index 1";
  frames(1);
  EXPECT_EQ(state("Grunt"), "KO") << "no death reaction";
  step(4.9);
  EXPECT_TRUE(body);
  step(0.2);
  EXPECT_FALSE(body);
}

TEST_F(EnemyHealthTest, InSceneIndexOneAKnockedOutEnemyKeepsCountingUntilItIsGone) {
  // The second argument becomes levelSceneIndex in the platform options.
  load(enemy("Grunt", "Unarmed", 0, 8), 1);
  object("Grunt")->get<Animator>()->play("KO");
  frames(2);
  health("Grunt")->ApplyDemage(100);
  // The tag stays, so countWithTag("Enemy") would still include this enemy although its brain is
  // off.
  EXPECT_TRUE(object("Grunt")->compareTag("Enemy"));
  EXPECT_FALSE(brain("Grunt")->enabled());
}

}  // namespace
}  // namespace wb::test
