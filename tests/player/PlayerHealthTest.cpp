// The player's health: clamping and display, death during the fight leading to the failed level,
// the name shown, and the health pick-up.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "player/PlayerHealth.h"
#include "session/GameManager.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

// Changes health through the component or a pick-up, then reads back the number, the widgets found
// by their scene path and the game flags. Whether zero health counts as a death depends on
// GameManager's isGame, so the death test sets it before the blow. Simulated time is stepped to
// see delayed results.
class PlayerHealthTest : public ArenaFixture {
 protected:
  PlayerHealth& hp() { return *player().object().get<PlayerHealth>(); }
  std::string ui(const char* path) { return world().find(path)->get<Text>()->text; }
};

TEST_F(PlayerHealthTest, DeathDuringTheFightPlaysDeathAndFailsTheLevelTwoSecondsLater) {
  load("");
  GameManager::instance->isGame = true;
  hp().health = 7;
  // 7 minus 10 would be -3; health stops at 0, and the text and bar show the same.
  hp().ApplyDemage(10);
  EXPECT_EQ(hp().health, 0);
  EXPECT_EQ(ui("UI/PlayerPercent"), "0%");
  EXPECT_FLOAT_EQ(world().find("UI/PlayerBar")->get<Image>()->fill, 0.f);
  EXPECT_FALSE(GameManager::instance->isGame);
  frames(2);
  EXPECT_TRUE(player().stateInfo5.isName("Death"));
  // Together with the two frames above this stays just short of two seconds; the next 0.2 passes
  // it.
  step(1.9);
  EXPECT_FALSE(world().find("UI/Failed")->activeSelf());
  step(0.2);
  EXPECT_TRUE(world().find("UI/Failed")->activeSelf());
}

TEST_F(PlayerHealthTest, OutsideTheFightZeroHealthIsNoDeath) {
  load("");
  hp().ApplyDemage(200);
  EXPECT_EQ(hp().health, 0);
  // Waits beyond the two-second delay, so a late failure would be caught.
  step(3);
  EXPECT_FALSE(world().find("UI/Failed")->activeSelf());
}

TEST_F(PlayerHealthTest, TheNameIsTheFixedOneOutsideSceneIndexOne) {
  load("");
  EXPECT_EQ(ui("UI/PlayerName"), "Drago Venn");
}

TEST_F(PlayerHealthTest, APickUpHealsUpToAHundredAndIsUsedUpEvenWhenDamageIsOff) {
  load(R"({"name": "Pickup", "position": [-6, 1, 0], "components": {
             "SphereCollider": {"radius": 0.5, "trigger": true}, "Heath": {}}},
          {"name": "Pickup2", "position": [6, 1, 0], "components": {
             "SphereCollider": {"radius": 0.5, "trigger": true}, "Heath": {}}})");
  hp().health = 90;
  player().object().setPosition({-6, 0.02f, 0});
  step(0.2);
  EXPECT_EQ(hp().health, 100);
  EXPECT_EQ(world().find("Pickup"), nullptr);
  // The same flag that turns damage off also blocks the healing: health stays at 40, yet the
  // pick-up disappears.
  GameManager::instance->DontApplyDemage = true;
  hp().health = 40;
  player().object().setPosition({6, 0.02f, 0});
  step(0.2);
  EXPECT_EQ(hp().health, 40);
  EXPECT_EQ(world().find("Pickup2"), nullptr);
}

}  // namespace
}  // namespace wb::test
