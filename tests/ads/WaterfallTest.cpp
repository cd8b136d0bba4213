// The facade: every waterfall against every combination of loaded networks (who shows, what
// stays loaded for the next request), the rewarded order, banners, and a second facade that
// arrives with a reloaded scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "AdsFixture.h"

namespace wb::test {
namespace {

using Op = void (AdManager::*)();

// Builds each combination of loaded networks from a bit mask, fires an ad request through the
// facade and compares the ad shown with the answer from expected(). The fixture's start() sets the
// scene up, step() lets time pass for ads to end and networks to reload, and shown() and log()
// report what the request did. In the interstitial test one scene serves four requests in a row,
// so every pass has to leave the networks as it found them. The remaining tests use the same
// helpers for rewarded videos, banners and a reloaded scene.
struct Loaded {
  bool audience, google, unity;
};

// Who a waterfall hands the request to for each combination: the network shown, or "" when
// nothing is shown; `googleAsked` when the untested last step asked an empty Google adapter.
struct Expect {
  const char* shown;
  bool googleAsked = false;
};

// The op strings must match the names in the test's table, since a name that matches none of the
// three tests falls through to the admob_unity rules at the end.
Expect expected(const std::string& op, Loaded l) {
  if (op == "Intrestitial_Facebook_First") {
    if (l.audience) return {"audience interstitial"};
    if (l.google) return {"google interstitial"};
    return {l.unity ? "unity interstitial" : ""};
  }
  if (op == "Intrestitial_Google_First") {
    if (l.google) return {"google interstitial"};
    if (l.audience) return {"audience interstitial"};
    return {l.unity ? "unity interstitial" : ""};
  }
  if (op == "Intrestitial_Unity_First") {
    if (l.unity) return {"unity interstitial"};
    if (l.audience) return {"audience interstitial"};
    // Reached only with Unity and audience empty, so Google is called whatever its state. With
    // nothing loaded this gives "" and true; with Google loaded it gives the Google interstitial
    // and false.
    return {l.google ? "google interstitial" : "", !l.google};
  }
  // admob_unity
  if (l.google) return {"google interstitial"};
  // The audience network has no part in this waterfall: with only audience loaded the expected
  // result is "".
  return {l.unity ? "unity interstitial" : ""};
}

class Waterfall : public AdsFixture {};

TEST_F(Waterfall, EachHandsTheRequestToTheFirstLoadedNetworkAndLeavesTheOthersLoaded) {
  const std::pair<const char*, Op> ops[] = {{"Intrestitial_Facebook_First", &AdManager::Intrestitial_Facebook_First},
                                            {"Intrestitial_Google_First", &AdManager::Intrestitial_Google_First},
                                            {"Intrestitial_Unity_First", &AdManager::Intrestitial_Unity_First},
                                            {"admob_unity", &AdManager::admob_unity}};
  // Bit 0 is audience, bit 1 Google and bit 2 Unity, so mask 5 means audience and Unity are loaded
  // and Google is empty.
  for (int mask = 0; mask < 8; ++mask) {
    const Loaded l{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
    // The arguments go in the order Google, audience, Unity, which differs from the field order of
    // Loaded.
    start(l.google ? 1.f : 0.f, l.audience ? 1.f : 0.f, l.unity ? 1.f : 0.f);
    for (const auto& [name, op] : ops) {
      SCOPED_TRACE(std::string(name) + " with audience " + std::to_string(l.audience) + ", google " +
                   std::to_string(l.google) + ", unity " + std::to_string(l.unity));
      // These three checks also prove that the previous request's reload is over; without them a
      // late reload would look like a wrong choice by the waterfall.
      ASSERT_EQ(audience().isLoadedIntrestitial, l.audience);
      ASSERT_EQ(google().interstitial->loaded(), l.google);
      ASSERT_EQ(unity().isloadedVideoAd, l.unity);
      (facade().*op)();
      const Expect e = expected(name, l);
      EXPECT_EQ(shown(), e.shown);
      const auto lines = log();
      // An empty Google adapter shows nothing, so this log line is what tells a request that
      // reached it from one that stopped earlier.
      const bool asked = std::find(lines.begin(), lines.end(), "Interstitial is not ready yet") != lines.end();
      EXPECT_EQ(asked, e.googleAsked);
      if (asked) {
        EXPECT_EQ(google().interstitial->stageName(), "loading") << "an empty Google adapter loads anew";
      }
      // The networks not shown keep their ads for the next request.
      const std::string s = e.shown;
      if (s != "audience interstitial") {
        EXPECT_EQ(audience().isLoadedIntrestitial, l.audience);
      }
      if (s != "google interstitial" && !asked) {
        EXPECT_EQ(google().interstitial->loaded(), l.google);
      }
      if (s != "unity interstitial") {
        EXPECT_EQ(unity().isloadedVideoAd, l.unity);
      }
      // Let the ad end and every network reload before the next request.
      step(1.0);
      // Both results are dropped, so that lines logged during the reload are not counted for the
      // next request.
      log();
      shown();
      ASSERT_EQ(networks().showing(), nullptr);
    }
  }
}

TEST_F(Waterfall, RewardedVideoTriesUnityThenGoogleAndNeverTouchesGoogleWhenUnityIsReady) {
  for (int mask = 0; mask < 4; ++mask) {
    // Mask 1 is Unity alone, 2 is Google alone, and 3 is both, the case where Unity must win.
    const bool unityReady = mask & 1, googleReady = mask & 2;
    SCOPED_TRACE("unity " + std::to_string(unityReady) + ", google " + std::to_string(googleReady));
    // Audience is loaded in all four cases, yet no branch below expects it to show anything.
    start(googleReady ? 1.f : 0.f, 1.f, unityReady ? 1.f : 0.f);
    ASSERT_EQ(unity().isloadedRewardedVideoAd, unityReady);
    ASSERT_EQ(google().IsLoadedRewardedAd(), googleReady);
    die();
    facade().RewardedVideo();
    const auto lines = log();
    if (unityReady) {
      EXPECT_EQ(shown(), "unity rewarded");
      EXPECT_EQ(google().IsLoadedRewardedAd(), googleReady) << "Google keeps its video";
    } else if (googleReady) {
      EXPECT_EQ(shown(), "google rewarded");
    } else {
      EXPECT_EQ(shown(), "");
      EXPECT_NE(std::find(lines.begin(), lines.end(), "Rewarded ad is not ready yet"), lines.end());
      EXPECT_EQ(google().rewardedAd->stageName(), "loading");
    }
  }
}

TEST_F(Waterfall, TheGoogleBannerIsReplacedByEachRequestAndHidingNothingDoesNothing) {
  start();
  facade().Google_Hide_Banner();
  EXPECT_EQ(google().bannerView, nullptr);
  facade().Google_Show_Banner();
  step(0.3);
  // Keeps hold of the first view, because the next request replaces the adapter's own and the test
  // still has to ask the old one whether it was destroyed.
  auto first = google().bannerView;
  ASSERT_TRUE(first && first->loaded());
  facade().Google_Show_Banner();
  step(0.3);
  EXPECT_TRUE(first->destroyed());
  ASSERT_EQ(networks().banners().size(), 1u) << "one banner on the screen";
  EXPECT_EQ(networks().banners()[0].anchorY, 0.f) << "at the top";
  // One line for each of the two requests; the early hide added none.
  EXPECT_EQ(log(), (std::vector<std::string>{"HandleAdLoaded event received", "HandleAdLoaded event received"}));
  facade().Google_Hide_Banner();
  EXPECT_TRUE(networks().banners().empty());
  EXPECT_EQ(google().bannerView, nullptr);
}

TEST_F(Waterfall, ASecondFacadeDestroysItsOwnObjectAndTheFirstKeepsItsLoadedAds) {
  start();
  // The addresses are kept so that the checks after the reload can tell the same surviving objects
  // from equal new ones.
  AdManager* first = &facade();
  GoogleAds* firstGoogle = &google();
  auto loadedInterstitial = google().interstitial;
  reload();
  step(0.5);
  EXPECT_EQ(&facade(), first);
  EXPECT_EQ(&google(), firstGoogle);
  EXPECT_EQ(world().findAll<AdManager>(true).size(), 1u);
  EXPECT_EQ(world().findAll<UnityAds>(true).size(), 1u);
  EXPECT_EQ(google().interstitial, loadedInterstitial);
  EXPECT_TRUE(google().interstitial->loaded());
  EXPECT_TRUE(audience().isLoadedIntrestitial);
  EXPECT_TRUE(unity().isloadedRewardedVideoAd);
  // Shows that the surviving facade still works with the ad it loaded before the reload.
  facade().Intrestitial_Google_First();
  EXPECT_EQ(shown(), "google interstitial");
}

}  // namespace
}  // namespace wb::test
