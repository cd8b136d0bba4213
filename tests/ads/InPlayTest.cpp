// The continue offer in the shipped level, played by the bot: it dies with a rewarded video
// ready, presses Watch and fights on at 50 health; with no video it fails 2 s after dying; when
// the network fails to show the video, the level fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameComponents.h"
#include "Platform.h"
#include "ads/AdManager.h"
#include "ads/AdNetworks.h"
#include "bot/Bot.h"
#include "bot/Controls.h"
#include "player/PlayerHealth.h"
#include "scenes/SceneDirector.h"
#include "session/GameManager.h"
#include "ui/Text.h"
#include "TestKit.h"

namespace wb::test {
namespace {

using ads::Network;

class ContinueInPlay : public SceneFixture {
 protected:
  static void SetUpTestSuite() {
    registerPlatformTypes();
    game::registerGameTypes();
  }
  ContinueInPlay() {
    PlatformOptions options;
    options.inMemoryPrefs = true;
    installPlatform(engine(), options);
  }
  ads::AdNetworkSettings& network(Network n) { return ads::AdNetworks::current()->settings(n); }

  // Lets the bot play level 1 from the menu; `seconds` into the fight the player takes a
  // deadly blow. Then plays on until `after` seconds past the death, noting what it sees.
  void playAndDie(double seconds, double after) {
    scenes().load(0);
    frames(1);
    app::Controls controls;
    app::Bot bot(7, {1});
    double fighting = 0, dead = -1;
    for (int i = 0; i < 60 * 120 && (dead < 0 || clock().time() - dead < after); ++i) {
      bot.beforeFrame(controls);
      frames(1);
      GameManager* game = GameManager::instance.get();
      if (!game) continue;
      if (game->isGame && dead < 0) fighting += frameTime;
      if (dead < 0 && fighting >= seconds) {
        // An enemy's finishing blow.
        game->player->get<PlayerHealth>()->ApplyDemage(100);
        dead = clock().time();
        readyAtDeath = rewardedVideoReady();
        continue;
      }
      if (dead < 0) continue;
      if (game->levelFailedPanel->activeSelf() && failedAfter < 0) failedAfter = clock().time() - dead;
      if (game->rewardedVideoPanel->activeSelf() && offeredAfter < 0) offeredAfter = clock().time() - dead;
      if (game->isGame && revivedAfter < 0) {
        revivedAfter = clock().time() - dead;
        healthAtRevive = game->playerHealthPercentageTxt->text;
      }
    }
    GameManager* game = GameManager::instance.get();
    ASSERT_NE(game, nullptr);
    stillFighting = game->isGame;
    healthAtEnd = game->player->get<PlayerHealth>()->health;
    shown = ads::AdNetworks::current()->takeShown();
  }
  bool wasShown(const std::string& what) { return std::find(shown.begin(), shown.end(), what) != shown.end(); }

  bool readyAtDeath = false;
  double failedAfter = -1, offeredAfter = -1, revivedAfter = -1;
  std::string healthAtRevive;
  bool stillFighting = false;
  int healthAtEnd = 0;
  std::vector<std::string> shown;
};

TEST_F(ContinueInPlay, WithAVideoReadyTheBotWatchesItAndFightsOnAtFiftyPercent) {
  playAndDie(4, 15);
  EXPECT_TRUE(readyAtDeath);
  EXPECT_NEAR(offeredAfter, 1.0, 0.05);
  EXPECT_TRUE(wasShown("unity rewarded"));
  EXPECT_GT(revivedAfter, 1.0);
  EXPECT_EQ(healthAtRevive, "50%");
  EXPECT_LT(failedAfter, 0) << "the level goes on";
  EXPECT_TRUE(stillFighting || healthAtEnd == 0) << "it fights on until the level ends";
}

TEST_F(ContinueInPlay, WithNoVideoReadyTheLevelFailsTwoSecondsAfterTheDeath) {
  for (Network n : {Network::google, Network::audience, Network::unity}) network(n).fill = 0;
  playAndDie(4, 4);
  EXPECT_FALSE(readyAtDeath);
  EXPECT_LT(offeredAfter, 0);
  EXPECT_NEAR(failedAfter, 2.0, 0.05);
  EXPECT_LT(revivedAfter, 0);
}

TEST_F(ContinueInPlay, WhenTheNetworkFailsToShowTheVideoTheLevelFails) {
  for (Network n : {Network::google, Network::unity}) network(n).outcome = ads::AdOutcome::failed;
  playAndDie(4, 6);
  EXPECT_TRUE(readyAtDeath);
  EXPECT_NEAR(offeredAfter, 1.0, 0.05);
  EXPECT_GT(failedAfter, 1.0);
  EXPECT_LT(revivedAfter, 0);
  EXPECT_FALSE(wasShown("unity rewarded"));
}

}  // namespace
}  // namespace wb::test
