// Each adapter's network events with their log lines and what follows them: loads, shows,
// closes, failures, the reload policy, and the continue offer's outcome on the controller.
#include <gtest/gtest.h>

#include <functional>

#include "AdsFixture.h"
#include "services/Screen.h"

namespace wb::test {
namespace {

using ads::AdFault;
using ads::AdOutcome;
using ads::Network;
using Lines = std::vector<std::string>;

class GoogleAdapter : public AdsFixture {};

TEST_F(GoogleAdapter, StartsByLoadingOneInterstitialAndOneRewardedVideoAndNoBanner) {
  start();
  EXPECT_EQ(google().interstitial->stageName(), "loaded");
  EXPECT_EQ(google().rewardedAd->stageName(), "loaded");
  EXPECT_EQ(google().bannerView, nullptr);
}

TEST_F(GoogleAdapter, EmptyIdentifiersLoadNothingAtStartButAShowStillLoadsOne) {
  // Overwrites the fixture's scene with components that have no fields set, so the identifiers
  // stay empty. It holds no GameManager either, which reload() allows for by returning early.
  folder.write("scenes/Ads.json", R"({"objects": [{"name": "AdManager", "components": {"AdManager": {}, "GoogleAds": {}}}]})");
  start();
  EXPECT_EQ(google().interstitial, nullptr);
  EXPECT_EQ(google().rewardedAd, nullptr);
  google().ShowInterstitial();
  google().ShowRewardedAd();
  // The order shows that ShowInterstitial logs before it requests. The test-device line comes from
  // that first request and is not repeated by the rewarded one.
  EXPECT_EQ(log(), (Lines{"Interstitial is not ready yet",
                          "GoogleAds.testDeviceId: expected 32 hexadecimal digits, got \"\"; requests name no test device",
                          "Rewarded ad is not ready yet"}));
  step(0.3);
  EXPECT_EQ(google().interstitial->unit(), "");
  EXPECT_TRUE(google().interstitial->loaded());
  EXPECT_TRUE(google().IsLoadedRewardedAd());
}

TEST_F(GoogleAdapter, AShownInterstitialLogsItsEventsAndTheNextOneLoadsAfterItsClose) {
  start();
  // Kept so that a reload shows up as a different ad object in the adapter.
  auto shownOne = google().interstitial;
  google().ShowInterstitial();
  step(0.2);
  EXPECT_EQ(log(), Lines{"HandleInterstitialOpened event received"});
  EXPECT_EQ(google().interstitial, shownOne) << "nothing reloads while it is on the screen";
  // 0.2 + 0.35 = 0.55 s is past the 0.5 s showing but short of the 0.6 s at which the next load,
  // begun on the close, comes back. The ad is therefore still "loading" here, and the 0.2 s step
  // below completes it.
  step(0.35);
  EXPECT_EQ(log(), Lines{"HandleInterstitialClosed event received"});
  EXPECT_NE(google().interstitial, shownOne);
  EXPECT_EQ(google().interstitial->stageName(), "loading");
  step(0.2);
  EXPECT_EQ(log(), Lines{"HandleInterstitialLoaded event received"});
}

TEST_F(GoogleAdapter, AShowDuringAPendingLoadDestroysItAndStartsAnother) {
  start();
  // Replaces the ad loaded by start() with one that is still loading, so the show below finds
  // nothing ready.
  google().RequestInterstitial();
  auto pending = google().interstitial;
  google().ShowInterstitial();
  EXPECT_EQ(log(), Lines{"Interstitial is not ready yet"});
  EXPECT_TRUE(pending->destroyed());
  // Long enough for both loads to come back. A single loaded line therefore means that only the
  // replacement reported.
  step(0.3);
  EXPECT_EQ(log(), Lines{"HandleInterstitialLoaded event received"}) << "the destroyed one never calls back";
}

TEST_F(GoogleAdapter, FailedLoadsAreLoggedWithTheNetworksMessageAndNotRetried) {
  // Only the first argument is 0, so the other two networks still fill. The failures of these
  // first loads fall within start() and are drained there, which leaves the banner's line alone in
  // the log below.
  start(0.f);
  EXPECT_EQ(google().interstitial->stageName(), "failed");
  google().RequestBanner(1);
  step(0.3);
  EXPECT_EQ(log(), Lines{"HandleFailedToReceiveAd event received with message: No fill."});
  // Twenty times the load latency: a retry would have failed again by now and left a line.
  step(2);
  EXPECT_EQ(google().interstitial->stageName(), "failed");
  EXPECT_EQ(google().rewardedAd->stageName(), "failed");
  EXPECT_TRUE(log().empty());
  start(0.f);  // the start's own loads, logged
}

TEST_F(GoogleAdapter, TheRewardedOutcomeReachesTheControllerOnceAndTheNextVideoLoads) {
  struct Case {
    AdOutcome outcome;
    double ends;  // seconds until the outcome (before the next video has loaded)
    bool revived;
    Lines lines;
    bool reloads;
  };
  const Lines closes{"HandleRewardedAdOpening event received", "HandleRewardedAdClosed event received"};
  // Each wait ends just after the outcome and before the next load's 0.1 s are over, so no loaded
  // line joins the expected ones. A watched video closes at 0.5 s and is checked at 0.55; a
  // skipped one closes at 0.2 s and is checked at 0.25. A failed show never opens and keeps the
  // same ad object, hence no reload.
  const Case cases[] = {
      {AdOutcome::watched, 0.55, true, closes, true},
      {AdOutcome::skipped, 0.25, false, closes, true},
      {AdOutcome::closed, 0.25, false, closes, true},
      {AdOutcome::failed, 0.05, false, {"HandleRewardedAdFailedToShow event received with message: The ad could not be shown."}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ads::enumTable(c.outcome).nameOf(std::int64_t(c.outcome)));
    // Must come before the outcome is set, because start() writes the network settings again and
    // reinstalls the platform. It also clears the previous case's revive or failure.
    start();
    set(Network::google, c.outcome);
    auto video = google().rewardedAd;
    die();
    google().ShowRewardedAd();
    step(c.ends);
    EXPECT_EQ(log(), c.lines);
    EXPECT_EQ(game().isGame, c.revived);
    EXPECT_EQ(failed(), !c.revived);
    EXPECT_EQ(player().health, c.revived ? 50 : 0);
    // The opening and closing lines are the same whether or not the video was watched. The flag
    // alone carries the reward up to the close, so it must be down again afterwards or the next
    // video would inherit it.
    EXPECT_FALSE(google().earnedReward);
    EXPECT_EQ(google().rewardedAd != video, c.reloads);
  }
}

TEST_F(GoogleAdapter, EveryOtherEventWritesItsOwnLineAndChangesNothingElse) {
  struct Case {
    const char* event;
    std::function<void(GoogleAds&)> raise;
    Lines lines;
  };
  const std::string why = "Request timed out.";
  // The callbacks are called directly on the adapter's current ads, without the network taking
  // part. The two failure cases hold the message by reference, which works because it is declared
  // before the table and outlives the loop.
  const Case cases[] = {
      {"banner opening", [](GoogleAds& g) { g.bannerView->onOpening(*g.bannerView); }, {"HandleAdOpened event received"}},
      {"banner closed", [](GoogleAds& g) { g.bannerView->onClosed(*g.bannerView); }, {"HandleAdClosed event received"}},
      {"banner leaving", [](GoogleAds& g) { g.bannerView->onLeavingApplication(*g.bannerView); },
       {"HandleAdLeftApplication event received"}},
      {"interstitial leaving", [](GoogleAds& g) { g.interstitial->onLeavingApplication(*g.interstitial); },
       {"HandleInterstitialLeftApplication event received"}},
      {"interstitial failed", [&why](GoogleAds& g) { g.interstitial->onFailedToLoad(*g.interstitial, why); },
       {"HandleInterstitialFailedToLoad event received with message: Request timed out."}},
      {"rewarded loaded", [](GoogleAds& g) { g.rewardedAd->onLoaded(*g.rewardedAd); }, {"HandleRewardedAdLoaded event received"}},
      {"rewarded failed", [&why](GoogleAds& g) { g.rewardedAd->onFailedToLoad(*g.rewardedAd, why); },
       {"HandleRewardedAdFailedToLoad event received with message: Request timed out."}},
      {"rewarded opening", [](GoogleAds& g) { g.rewardedAd->onOpening(*g.rewardedAd); }, {"HandleRewardedAdOpening event received"}},
      // A reward with no video showing (a stray one) earns nothing and writes nothing.
      {"stray reward", [](GoogleAds& g) { g.rewardedAd->onEarnedReward(*g.rewardedAd, {}); }, {}},
  };
  start();
  // start() makes no banner, and the banner cases would go through a null pointer without this
  // one.
  google().RequestBanner(1);
  step(0.3);
  // Drops the line of the banner's own load, so the first case starts with an empty log.
  log();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    const auto banner = google().bannerView;
    const auto interstitial = google().interstitial;
    const auto video = google().rewardedAd;
    c.raise(google());
    EXPECT_EQ(log(), c.lines);
    EXPECT_EQ(google().bannerView, banner);
    EXPECT_EQ(google().interstitial, interstitial) << "no reload";
    EXPECT_EQ(google().rewardedAd, video) << "no reload";
    EXPECT_FALSE(google().earnedReward);
  }
}

class AudienceAdapter : public AdsFixture {};

TEST_F(AudienceAdapter, TheInterstitialsEventsAreLoggedAndACloseLoadsTheNext) {
  start();
  EXPECT_TRUE(audience().isLoadedIntrestitial);
  audience().ShowInterstitial();
  EXPECT_FALSE(audience().isLoadedIntrestitial);
  // The showing ends at 0.5 s and the next load at about 0.6 s. At 0.55 s the close is logged, but
  // the loaded line is not there yet.
  step(0.55);
  EXPECT_EQ(log(), (Lines{"Interstitial ad logged impression.", "Interstitial ad did close."}));
  EXPECT_TRUE(audience().didClose);
  step(0.3);
  EXPECT_EQ(log(), Lines{"Interstitial ad loaded."});
  EXPECT_TRUE(audience().isLoadedIntrestitial);
  // The close mark is still set just after the close and is down once the next ad has loaded.
  EXPECT_FALSE(audience().didClose);
}

TEST_F(AudienceAdapter, AScreenLeftWithoutACloseIsOnlyLoggedAndAFailedLoadIsNotRetried) {
  start();
  set(Network::audience, AdOutcome::closed);
  audience().ShowInterstitial();
  step(1);
  EXPECT_EQ(log(), (Lines{"Interstitial ad logged impression.",
                          "Interstitial activity destroyed without being closed first.", "Game should resume."}));
  // After a whole second a reload would have set this flag again, so leaving the screen without a
  // close starts no load.
  EXPECT_FALSE(audience().isLoadedIntrestitial);
  // Changes the live settings, so the loads that start from here on fail.
  networks().settings(Network::audience).fill = 0;
  audience().ShowInterstitial();  // nothing loaded: a new load
  step(1);
  EXPECT_EQ(log(), Lines{"Interstitial ad failed to load with error: No fill"});
  EXPECT_EQ(audience().interstitialAd->stageName(), "failed");
}

TEST_F(AudienceAdapter, AnInterstitialsClickIsLoggedAndABannersFailureIsSilent) {
  start();
  // Called directly on the ad: a click is no part of a simulated showing here. It must leave the
  // loaded flag up.
  audience().interstitialAd->onClicked();
  EXPECT_EQ(log(), Lines{"Interstitial ad clicked."});
  EXPECT_TRUE(audience().isLoadedIntrestitial);
  EXPECT_TRUE(audience().isBannerloaded);
  audience().adView->onFailed("No fill");
  EXPECT_TRUE(log().empty());
  EXPECT_FALSE(audience().isBannerloaded);
}

TEST_F(AudienceAdapter, ShowingTwiceShowsOnceAndStartsALoad) {
  start();
  auto first = audience().interstitialAd;
  audience().ShowInterstitial();
  audience().ShowInterstitial();
  // The first call clears the loaded flag, so the second one loads instead of showing. Two
  // showings would read "audience interstitial | audience interstitial".
  EXPECT_EQ(shown(), "audience interstitial");
  EXPECT_NE(audience().interstitialAd, first);
}

TEST_F(AudienceAdapter, TheBannerLoadsWithoutShowingAndAHideLoadsAFreshOneThatIsNotYetShown) {
  start();
  EXPECT_TRUE(audience().isBannerloaded);
  EXPECT_TRUE(networks().banners().empty()) << "loaded, not shown";
  facade().FB_Show_Banner();
  ASSERT_EQ(networks().banners().size(), 1u);
  EXPECT_EQ(networks().banners()[0].anchorY, 0.f);
  facade().FB_Hide_Banner();
  EXPECT_EQ(log(), Lines{"AdViewTest was destroyed!"});
  EXPECT_TRUE(networks().banners().empty());
  // Kept to show that a show request during a load replaces the loading banner instead of waiting
  // for it.
  auto fresh = audience().adView;
  facade().FB_Show_Banner();
  EXPECT_TRUE(networks().banners().empty()) << "the fresh banner is still loading";
  EXPECT_NE(audience().adView, fresh) << "and yet another load started";
}

TEST_F(AudienceAdapter, ARotationReshowsTheBannerAtTheCustomOffset) {
  start();
  audience().ShowBanner(int(FacebookAds::Position::Top));
  Screen::current()->setOrientation(ScreenOrientation::Portrait);
  // Gives the adapter a frame in which to react to the turn. The banner keeps its anchor of 0 and
  // gains the offset of 100.
  frames(1);
  ASSERT_EQ(networks().banners().size(), 1u);
  EXPECT_EQ(networks().banners()[0].anchorY, 0.f);
  EXPECT_EQ(networks().banners()[0].offsetY, 100.f);
  EXPECT_EQ(audience().currentScreenOrientation, ScreenOrientation::Portrait);
}

TEST_F(AudienceAdapter, AServiceStartedAlreadyLeavesTheAdapterLoadingNothing) {
  start();
  // A second adapter (another scene's) finds the service started.
  SceneObject& other = world().create("Other");
  auto* second = other.add<FacebookAds>();
  // Identifiers are filled in before the first frame, so that the missing ads below cannot be put
  // down to empty ones.
  second->FB_BannerID = second->FB_IntrestitialID = "x";
  frames(2);
  EXPECT_EQ(second->adView, nullptr);
  EXPECT_EQ(second->interstitialAd, nullptr);
  EXPECT_EQ(&audience(), FacebookAds::Instance.get()) << "the first adapter stays registered";
}

class UnityAdapter : public AdsFixture {};

TEST_F(UnityAdapter, ReadinessSetsOneFlagPerPlacementAnErrorClearsBoth) {
  // A fill of 0 for the third network keeps the service from raising the flags itself, so each
  // change below comes from the call above it.
  start(1, 1, 0);
  unity().OnUnityAdsReady("rewardedVideo");
  EXPECT_TRUE(unity().isloadedRewardedVideoAd);
  EXPECT_FALSE(unity().isloadedVideoAd);
  // Any placement name other than the rewarded one counts as the plain video.
  unity().OnUnityAdsReady("somethingElse");
  EXPECT_TRUE(unity().isloadedVideoAd);
  unity().OnUnityAdsDidError("bad");
  EXPECT_FALSE(unity().isloadedVideoAd);
  EXPECT_FALSE(unity().isloadedRewardedVideoAd);
  EXPECT_EQ(log(), Lines{"OnUnityDidError"});
}

TEST_F(UnityAdapter, AVideoShowsWhenTheServiceSaysSoWhateverTheFlag) {
  start();
  unity().OnUnityAdsDidError("bad");
  unity().ShowVideoAd();
  EXPECT_EQ(shown(), "unity interstitial");
  step(0.55);
  // The error line is still here because the log was not drained after the first call.
  EXPECT_EQ(log(), (Lines{"OnUnityDidError", "OnunityAdDidStart"}));
  // At 0.55 s the showing has ended, but the placement needs until about 0.6 s to be ready again,
  // so nothing is shown.
  unity().ShowVideoAd();  // the placement is loading again
  EXPECT_EQ(shown(), "");
}

TEST_F(UnityAdapter, FinishesPayOnlyAFinishedRewardedVideoAndClearOnlyTheirOwnFlag) {
  struct Case {
    const char* placement;
    int result;
    bool revived, failedLevel, rewardedFlag, videoFlag;
  };
  // For the rewarded placement, result 2 revives, 1 and 0 fail the level, and an unknown 7 does
  // neither but still clears the flag. The plain video clears its own flag and never touches the
  // level.
  const Case cases[] = {
      {"rewardedVideo", 2, true, false, false, true},  {"rewardedVideo", 1, false, true, false, true},
      {"rewardedVideo", 0, false, true, false, true},  {"rewardedVideo", 7, false, false, false, true},
      {"video", 2, false, false, true, false},         {"video", 0, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.placement) + " " + std::to_string(c.result));
    start();
    set(Network::unity, AdOutcome::watched, AdFault::never);  // the service's own finish never comes
    die();
    unity().ShowRewardedAd();
    unity().ShowVideoAd();
    // Raises both flags again after the shows, so that the finish can be seen to clear one and
    // leave the other. No time is stepped in this loop, so the rewarded time-out cannot interfere.
    unity().OnUnityAdsReady("video");
    unity().OnUnityAdsReady("rewardedVideo");
    unity().OnUnityAdsDidFinish(c.placement, c.result);
    EXPECT_EQ(game().isGame, c.revived);
    EXPECT_EQ(failed(), c.failedLevel);
    EXPECT_EQ(unity().isloadedRewardedVideoAd, c.rewardedFlag);
    EXPECT_EQ(unity().isloadedVideoAd, c.videoFlag);
    unity().OnUnityAdsDidFinish(c.placement, c.result);
    EXPECT_EQ(player().health, c.revived ? 50 : 0) << "a repeated finish pays nothing more";
  }
}

TEST_F(UnityAdapter, ARewardedVideoTheServiceNeverFinishesFailsTheLevelAfterTheTimeOut) {
  start();
  set(Network::unity, AdOutcome::watched, AdFault::never);
  die();
  facade().RewardedVideo();
  // The fixture sets the time-out to 3 s, which falls between this check at 2.5 s and the next at
  // 3.5 s.
  step(2.5);
  EXPECT_FALSE(failed());
  step(1);
  EXPECT_TRUE(failed());
  EXPECT_FALSE(unity().isloadedRewardedVideoAd);
  EXPECT_EQ(log().back(), "OnUnityAdsDidFinish event missing: the rewarded video counts as skipped");
}

}  // namespace
}  // namespace wb::test
