// Rewarded videos against networks that repeat, lose, delay and misthread their callbacks:
// whatever comes, a showing revives the player at most once, exactly once when the video was
// watched and the network said so, never while the fight already runs; otherwise the level fails.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "core/Random.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

using ads::AdFault;
using ads::AdOutcome;
using ads::Network;

class RewardedShowings : public AdsFixture {
 protected:
  // Steps until the network has a rewarded video ready, loading one the way a show request does.
  void untilReady(Network n) {
    // A ready callback that the "never" fault lost leaves the third network's placement ready
    // but unflagged for good; tell the adapter again, as the service does in a new session.
    if (!unity().isloadedRewardedVideoAd && ads::unity::isReady("rewardedVideo")) unity().OnUnityAdsReady("rewardedVideo");
    auto ready = [&] { return n == Network::unity ? unity().isloadedRewardedVideoAd : google().IsLoadedRewardedAd(); };
    for (int tries = 0; tries < 100 && !ready(); ++tries) {
      if (!google().rewardedAd || google().rewardedAd->stageName() != "loading") google().RequestRewardedVideoAds();
      frames(1);
    }
    ASSERT_TRUE(ready());
  }
  // Steps until the showing has ended in a revive or a failed level, or `limit` seconds pass.
  void untilSettled(double limit) {
    for (double t = 0; t < limit && !game().isGame && !failed(); t += frameTime) frames(1);
  }
  std::string healthShown() { return world().find("UI/Health")->get<Text>()->text; }
};

TEST_F(RewardedShowings, TenThousandShowingsWithFaultyCallbacksReviveAtMostOnceAndOtherwiseFail) {
  frameTime = 1.0 / 10;
  start();
  for (Network n : {Network::google, Network::unity}) {
    networks().settings(n).showSeconds = 0.2f;
    networks().settings(n).skipSeconds = 0.1f;
  }
  google().rewardedTimeOut = unity().rewardedTimeOut = 1;
  Random pick(18);
  const AdOutcome outcomes[] = {AdOutcome::watched, AdOutcome::skipped, AdOutcome::closed, AdOutcome::failed};
  const AdFault faults[] = {AdFault::none, AdFault::twice, AdFault::never, AdFault::late, AdFault::thread};
  int revives = 0, fails = 0, resumed = 0, byNetwork[3] = {};
  for (int i = 0; i < 10000; ++i) {
    // A level ends once: after a failed one the next showing gets a fresh level, as a retry does.
    if (failed()) reload();
    for (Network n : {Network::google, Network::unity}) set(n, AdOutcome::watched, AdFault::none);
    // The facade asks the third network first; the first network's own call reaches it directly.
    const Network serving = pick.range(0, 2) == 0 ? Network::unity : Network::google;
    untilReady(serving);
    const AdOutcome outcome = outcomes[pick.range(0, 4)];
    const AdFault fault = faults[pick.range(0, 5)];
    // Now and then the fight is running again while the video plays: no reward may revive then.
    const bool fighting = pick.range(0, 8) == 0;
    set(serving, outcome, fault);
    ++byNetwork[int(serving)];
    SCOPED_TRACE("showing " + std::to_string(i) + " on " + ads::nameOf(serving) + ", " +
                 ads::enumTable(outcome).nameOf(std::int64_t(outcome)) + ", fault " +
                 ads::enumTable(fault).nameOf(std::int64_t(fault)) + (fighting ? ", fighting" : ""));

    die();
    if (serving == Network::unity) facade().RewardedVideo();
    else facade().Google_Show_RewardedAd();
    if (fighting) {
      game().isGame = true;
      step(1.5);
      ASSERT_EQ(player().health, 0) << "revived during the fight";
      ++resumed;
      continue;
    }
    untilSettled(2);
    // Whatever the network still sends (repeats, late ones) changes nothing more.
    step(0.6);
    // The first network pays on its close, which a silent network stands in for with the
    // reward it reported; the third network's reward is its finish.
    const bool reported = outcome == AdOutcome::watched && !(serving == Network::unity && fault == AdFault::never);
    if (reported) {
      ASSERT_TRUE(game().isGame);
      ASSERT_EQ(player().health, 50);
      ASSERT_EQ(healthShown(), "50%");
      ASSERT_FALSE(failed());
      ++revives;
    } else {
      ASSERT_FALSE(game().isGame);
      ASSERT_EQ(player().health, 0);
      ASSERT_TRUE(failed());
      ++fails;
    }
  }
  EXPECT_GT(revives, 1000);
  EXPECT_GT(fails, 1000);
  EXPECT_GT(resumed, 500);
  EXPECT_GT(byNetwork[int(Network::google)], 1000);
  EXPECT_GT(byNetwork[int(Network::unity)], 1000);
}

TEST_F(RewardedShowings, ARewardThatComesAfterTheLevelFailedLeavesTheEndScreen) {
  start();
  set(Network::unity, AdOutcome::watched, AdFault::late);
  die();
  facade().RewardedVideo();
  game().LevelFailed();  // the level ended while the video was still owed
  step(2);
  EXPECT_FALSE(game().isGame);
  EXPECT_EQ(player().health, 0);
  EXPECT_TRUE(failed());
}

TEST_F(RewardedShowings, AnOutcomeThatComesAfterTheSceneChangedReachesNoController) {
  start();
  set(Network::unity, AdOutcome::watched, AdFault::late);
  die();
  facade().RewardedVideo();
  reload();  // a retry: a new level controller, fighting
  game().isGame = true;
  step(2);
  EXPECT_TRUE(game().isGame);
  EXPECT_FALSE(failed());
  EXPECT_EQ(player().health, 100);
}

}  // namespace
}  // namespace wb::test
