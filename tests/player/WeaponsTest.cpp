// The weapon loadout, picking a weapon up and dropping it, and the thrown star.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "input/Input.h"
#include "physics/RigidBody.h"
#include "player/Player.h"
#include "player/ShurikenScript.h"
#include "prefs/Prefs.h"
#include "session/GameManager.h"

namespace wb::test {
namespace {

// Changes the player's weapon through GameManager or through a grab, then checks the player type,
// the objects shown in the hand and the controls shown on screen. Other tests put loose weapons in
// the arena to check the offer, the swap and the push by walking fighters, and the last ones throw
// stars and follow them. Equipping takes effect within the call, while triggers, walking and
// flying stars need time to be stepped first. load must come before anything else, since the
// helpers look objects up in the loaded world.
class Weapons : public ArenaFixture {
 protected:
  GameManager& game() { return *GameManager::instance; }
  Player::PlayerType type() { return player().object().get<Player>()->playerType; }
  // Counts parents too, so an object under a hidden holder is not shown. The path must exist,
  // because the result is dereferenced.
  bool shown(const std::string& path) { return world().find(path)->activeInHierarchy(); }
  std::string hand(const char* child) { return playerName + "/Holder/" + child; }
};

TEST_F(Weapons, EachEquipSetsTheClassTheWeaponInHandAndTheControls) {
  load("");
  game().Use_Sword(1);
  EXPECT_EQ(type(), Player::PlayerType::Sword);
  EXPECT_TRUE(shown(hand("Sword/Sword1")));
  EXPECT_TRUE(shown("UI/Blade0") && shown("UI/Blade2"));
  EXPECT_FALSE(shown("UI/Fists"));
  EXPECT_FALSE(shown(hand("Sword/Sword0"))) << "the sword before it is put away";
  game().Use_Sword(2);
  EXPECT_TRUE(shown(hand("Sword/Sword2")));
  EXPECT_FALSE(shown(hand("Sword/Sword1")));
  // Use_Sword puts away only the sword held just before: going from 0 to 1 hid Sword0. Here 2 to 0
  // shows it again, and 0 to 2 leaves it showing.
  game().Use_Sword(0);
  game().Use_Sword(2);
  EXPECT_TRUE(shown(hand("Sword/Sword0"))) << "other swords keep their state";

  game().UseBunt();
  EXPECT_EQ(type(), Player::PlayerType::Bunt);
  EXPECT_TRUE(shown(hand("Bunt")));
  EXPECT_FALSE(shown(hand("Sword")));
  EXPECT_TRUE(shown("UI/Bat"));
  // The point for effects moves with the weapon, here to the bat's tip.
  EXPECT_EQ(player().ParticalPostion.get(), world().find(hand("Bunt/BatTip")));

  game().Unarmed();
  EXPECT_EQ(type(), Player::PlayerType::Unarmed);
  EXPECT_FALSE(shown(hand("Bunt")));
  EXPECT_TRUE(shown("UI/Fists"));
  EXPECT_FALSE(shown("UI/Bat"));
}

TEST_F(Weapons, TheHammerShowsTheFirstSwordControlAndOneMoreByTheSavedCarsParity) {
  load("");
  game().Unarmed();
  game().UseHammar();
  EXPECT_EQ(type(), Player::PlayerType::Hammer);
  EXPECT_TRUE(shown("UI/Blade0"));
  EXPECT_TRUE(shown("UI/Blade1")) << "an absent key reads 0: even";
  EXPECT_FALSE(shown("UI/Blade2"));
  // Passing through unarmed gives the second case the same starting point as the first. The saved
  // 3 is odd, so Blade2 is shown where the absent key, read as 0, gave Blade1.
  game().Unarmed();
  prefs().setInt("currentSelectedCar", 3);
  game().UseHammar();
  EXPECT_TRUE(shown("UI/Blade2"));
  EXPECT_FALSE(shown("UI/Blade1"));
}

TEST_F(Weapons, StandingAtAWeaponOffersItAndAGrabSwapsItForTheOldOne) {
  load(R"({"name": "LyingTorch", "position": [-5, 0.5, 0], "components": {
             "SphereCollider": {"radius": 0.6, "trigger": true}, "PickupScript": {"enemyType": "Torch"}}})");
  game().Use_Sword(0);
  // The index decides which sword is left behind: 0 leaves SwordDummy, while index 1 leaves
  // SwordDummy1, as the swap test below shows.
  player().object().get<Player>()->weaponIndex = 0;
  // Puts the player inside the lying torch's trigger; the step after it lets the physics notice
  // the overlap and make the offer.
  player().object().setPosition({-5, 0.02f, 0});
  step(0.2);
  ASSERT_EQ(game().pickupItem.get(), world().find("LyingTorch"));
  EXPECT_TRUE(shown("UI/Pickup"));
  player().GrabItem();
  EXPECT_EQ(type(), Player::PlayerType::Torch);
  // The grabbed object is only deactivated, not destroyed, because dropping the weapon brings the
  // same object back.
  EXPECT_FALSE(world().find("LyingTorch")->activeSelf());
  EXPECT_FALSE(shown("UI/Pickup"));
  EXPECT_TRUE(shown("UI/Drop"));
  EXPECT_NE(world().find("SwordDummy"), nullptr) << "the sword is left on the ground";

  // The drop button puts the same torch back where the hand holds it, and the player is unarmed.
  game().DropWeapon();
  EXPECT_EQ(type(), Player::PlayerType::Unarmed);
  SceneObject* torch = world().find("LyingTorch");
  EXPECT_TRUE(torch->activeSelf());
  EXPECT_LT(glm::distance(torch->position(), world().find(hand("Torch"))->position()), 1e-3f);
  EXPECT_FALSE(shown("UI/Drop"));
}

TEST_F(Weapons, ASwapLeavesTheSwordInHandAndAHammerOffersNoDrop) {
  load(R"({"name": "LyingSword", "position": [-5, 0.5, 0], "components": {"PickupScript": {"enemyType": "Sword", "weaponIndex": 1}}},
          {"name": "LyingHammer", "position": [5, 0.5, 0], "components": {"PickupScript": {"enemyType": "Hammar"}}})");
  game().Use_Sword(0);
  // Sets the offered item directly, so these weapons need no trigger and the player does not have
  // to walk to them.
  auto grab = [&](const char* name) {
    game().pickupItem = Ref<SceneObject>(world().find(name));
    player().GrabItem();
  };
  grab("LyingSword");
  EXPECT_NE(world().find("SwordDummy"), nullptr) << "the first sword is left";
  EXPECT_TRUE(shown(hand("Sword/Sword1")));
  EXPECT_TRUE(shown("UI/Drop"));
  grab("LyingHammer");
  EXPECT_EQ(type(), Player::PlayerType::Hammer);
  EXPECT_NE(world().find("SwordDummy1"), nullptr) << "the second sword, which was in hand, is left";
  // Compares whole names, so SwordDummy1 is not counted here.
  int firstSwords = 0;
  for (SceneObject* o : world().objects()) firstSwords += o && o->name() == "SwordDummy";
  EXPECT_EQ(firstSwords, 1) << "the first sword is not left twice";
  EXPECT_FALSE(shown("UI/Drop")) << "a hammer cannot be put down";
}

// A loose weapon as the game drops them: a small body with the trigger that offers it.
std::string looseWeapon(const std::string& name, float x, float z) {
  // The box is the solid part that fighters push, and the sphere is only the trigger.
  // std::to_string writes plain decimals such as 0.100000, which are valid JSON numbers.
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0.05, " + std::to_string(z) +
         R"(], "components": {"BoxCollider": {"size": [0.12, 0.06, 1.0]}, "SphereCollider": {"radius": 1.0, "trigger": true},
           "RigidBody": {"mass": 2}, "PickupScript": {"enemyType": "Sword"}}})";
}

TEST_F(Weapons, FightersWalkingIntoAWeaponLyingAtRestPushItAside) {
  load(looseWeapon("InThePlayersWay", 0.1f, 1.5f) + "," + looseWeapon("InTheEnemysWay", -3.9f, 5) + "," +
       enemy("Walker", "Unarmed", -4, 8, R"({"enabled": false})"));
  // Gives the bodies time to settle and fall asleep. The test is about moving weapons at rest, so
  // the sleep is asserted and the resting places are taken only after it.
  step(3);
  SceneObject* mine = world().find("InThePlayersWay");
  SceneObject* theirs = world().find("InTheEnemysWay");
  ASSERT_TRUE(mine->get<RigidBody>()->sleeping() && theirs->get<RigidBody>()->sleeping());
  const glm::vec3 mineAt = mine->position(), theirsAt = theirs->position();

  // The enemy walks up to a player standing beside its way, across the weapon.
  player().object().setPosition({-4, 0.02f, 2});
  GameManager::instance->DontAttack = true;
  brain("Walker")->setEnabled(true);
  step(4);
  EXPECT_LT(object("Walker")->position().z, 4.f) << "the enemy walked past the weapon's place";
  EXPECT_GT(glm::distance(theirs->position(), theirsAt), 0.3f) << "the enemy walked through it";

  brain("Walker")->setEnabled(false);
  // Back at the origin the player faces the other weapon, 1.5 m ahead, and holding the axis walks
  // it across.
  player().object().setPosition({0, 0.02f, 0});
  Input::current()->hold("Vertical", 1);
  step(1.5);
  Input::current()->release("Vertical");
  EXPECT_GT(player().object().position().z, 1.5f);
  EXPECT_GT(glm::distance(mine->position(), mineAt), 0.3f) << "the player walked through it";
}

TEST_F(Weapons, LeavingAWeaponHidesThePickUpButton) {
  load(R"({"name": "LyingBat", "position": [-5, 0.5, 0], "components": {
             "SphereCollider": {"radius": 0.6, "trigger": true}, "PickupScript": {"enemyType": "Bunt"}}})");
  player().object().setPosition({-5, 0.02f, 0});
  step(0.2);
  EXPECT_TRUE(shown("UI/Pickup"));
  // Ten metres away, far outside the trigger. Leaving is noticed in the step that follows, and it
  // clears the offered item as well as the button.
  player().object().setPosition({5, 0.02f, 0});
  step(0.2);
  EXPECT_FALSE(shown("UI/Pickup"));
  EXPECT_FALSE(game().pickupItem);
}

TEST_F(Weapons, AStarLeavesTheHandOfTheClassFliesAheadAndIsGoneAfterFourSeconds) {
  load("");
  player().ShurikenInstantiate();
  auto* star = world().findFirst<ShurikenScript>();
  ASSERT_NE(star, nullptr);
  // Checked before a frame has run, so the star must still be at the hand.
  EXPECT_LT(glm::distance(star->object().position(), world().find(playerName + "/RightHand")->position()), 1e-3f);
  step(0.5);
  EXPECT_GT(star->object().position().z, 1.f) << "ahead of the player";
  // 0.5 + 3.6 = 4.1 s in flight, just past the star's four seconds.
  step(3.6);
  EXPECT_EQ(world().findFirst<ShurikenScript>(), nullptr);

  game().UseBunt();
  player().ShurikenInstantiate();
  // The earlier star is gone and its pointer with it, so the new one has to be looked up.
  star = world().findFirst<ShurikenScript>();
  EXPECT_LT(glm::distance(star->object().position(), world().find(playerName + "/LeftHand")->position()), 1e-3f);
}

TEST_F(Weapons, AStarHurtsAndStunsAnEnemyOnlyWhileOthersRemain) {
  // A stands straight ahead in the star's path; B stands off to the side and serves only as the
  // other enemy.
  load(enemy("A", "Unarmed", 0, 4, R"({"enabled": false})") + "," + enemy("B", "Unarmed", 8, 8, R"({"enabled": false})"));
  player().ShurikenInstantiate();
  step(1);
  EXPECT_EQ(health("A")->health, 95);
  EXPECT_TRUE(brain("A")->shurikenBool);
  // A is now the only enemy. The second star still takes 5, from 95 to 90; the stun flag is not
  // looked at again.
  world().destroyNow(*object("B"));
  player().ShurikenInstantiate();
  step(1);
  EXPECT_EQ(health("A")->health, 90);
}

TEST_F(Weapons, AtMostThreeStarsFly) {
  // The enemy is 30 m off, too far for a star to reach during the test, so all three are still
  // flying at the key press.
  load(enemy("Far", "Unarmed", 0, 30, R"({"enabled": false})"));
  // Apart, so that the stars do not meet each other.
  for (int i = 0; i < 3; ++i) {
    player().ShurikenInstantiate();
    step(0.1);
  }
  // The three stars were made by direct calls; the fourth is asked for by key, and the throw
  // animation must not start.
  Input::current()->pressOnce("H");
  frames(2);
  EXPECT_FALSE(player().stateInfo5.isName("Throw_Right")) << "three in flight: no throw";
}

}  // namespace
}  // namespace wb::test
