// The shipped level with the navigation of a build without Recast and Detour (the open-ground
// stand-in, linked into this test in place of the Detour service): enemies walk up to the fighter, a knock-down's throw
// puts them back on the ground where blows reach them again, and a tap on the punch button
// that lands and lifts between two frames still punches.
#include "ShippedLevel.h"

#include "navigation/NavigationService.h"

namespace wb::test {
namespace {

class OpenGroundLevel : public ShippedLevel {
 protected:
  // The wave's first enemy, once it has walked within a punch of the fighter (1.2 m).
  SceneObject& enemyInReach() {
    SceneObject* enemy = nullptr;
    for (int i = 0; i < 600; ++i) {
      std::vector<SceneObject*> wave = world().findAllWithTag(Helper::Tags::ENEMY);
      if (!wave.empty() && wave.front()->get<EnemyAI_2>()->distance <= 1.2f) {
        enemy = wave.front();
        break;
      }
      frames(1);
    }
    EXPECT_NE(enemy, nullptr) << "no enemy came within a punch in 10 s";
    if (!enemy) throw std::runtime_error("no enemy in reach");
    return *enemy;
  }

  // Both halves of a tap on the shown punch button in the same poll, as a quick finger or a
  // slow frame gives them.
  void tapPunchWithinOneFrame() {
    const MeleeCombatInput& me = *MeleeCombatInput::instance;
    TouchButton* punch = shownControl(me.weakAttackInput.touch);
    ASSERT_NE(punch, nullptr);
    InputEvent e;
    e.kind = InputEvent::Kind::PointerDown;
    e.pointer = 1;
    e.position = ui::areaOf(punch->object()).centre();
    Input::current()->feed(e);
    e.kind = InputEvent::Kind::PointerUp;
    Input::current()->feed(e);
  }

  // Taps the punch button until the enemy's health falls, for at most `seconds`.
  bool punchHurts(SceneObject& enemy, double seconds) {
    const int before = enemy.get<EnemyHealth>()->health;
    for (double t = 0; t < seconds; t += 0.25) {
      tapPunchWithinOneFrame();
      step(0.25);
      if (enemy.get<EnemyHealth>()->health < before) return true;
    }
    return false;
  }
};

TEST_F(OpenGroundLevel, ThisBinaryNavigatesWithTheStandIn) {
  start(0);
  // The stand-in builds no tiles; Detour's mesh of this level has some.
  EXPECT_EQ(NavigationService::current()->mesh()->tileCount(), 0);
}

TEST_F(OpenGroundLevel, ATapWithinOneFramePunchesTheEnemyInReach) {
  start(0);
  SceneObject& enemy = enemyInReach();
  EXPECT_TRUE(punchHurts(enemy, 3));
}

TEST_F(OpenGroundLevel, AnEnemyThrownByAKnockDownLandsAndCanBeHitAgain) {
  start(0);
  SceneObject& enemy = enemyInReach();
  const float ground = enemy.position().y;
  // Two blows and a kick landed already: the next punch knocks the enemy down, and the throw
  // that goes with it lifts it off its feet.
  auto* brain = enemy.get<EnemyAI_2>();
  brain->hitRecived = 2;
  brain->enemyKnockdown = true;
  ASSERT_TRUE(punchHurts(enemy, 3));
  float highest = ground;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    highest = std::max(highest, enemy.position().y);
  }
  ASSERT_GT(highest, ground + 1.f) << "the knock-down threw the enemy up";
  step(3);  // it lies, stands up and turns back to the fighter
  EXPECT_NEAR(enemy.position().y, ground, 0.05f) << "the enemy is back on the ground";
  SceneObject& again = enemyInReach();
  EXPECT_EQ(&again, &enemy);
  EXPECT_TRUE(punchHurts(enemy, 3)) << "the landed enemy is hit again";
}

}  // namespace
}  // namespace wb::test
