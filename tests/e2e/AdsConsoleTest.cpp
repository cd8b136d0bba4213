// The game's screens asking for ads, seen through the console on the shipped content: which
// network's ad each request shows, the banner the end screens and the pause screen bring and the
// buttons that take it away, and one end-of-level interstitial per scene load.
#include <gtest/gtest.h>

#include "Run.h"

namespace wb::e2e {
namespace {

// A command and the answer it must give.
struct Step {
  const char* command;
  const char* answer;
};

TEST(AdsConsole, EachScreenAsksTheNetworksInItsOwnOrderAndTheBannerComesAndGoesWithTheScreens) {
  const Step steps[] = {
      {"load MainMenu", "ok"},
      {"step 3", "ok"},
      {"ads.shown", ""},  // the menu only hides the banner
      {"call @MainMenuManager MainMenuManager LevelSelection_SelectBtn 1", "ok"},
      {"ads.shown", "audience interstitial"},
      {"step 8", "ok"},
      {"scene", "Level 1"},
      {"get @UnityAds UnityAds isloadedRewardedVideoAd", "true"},
      {"get @FacebookAds FacebookAds isLoadedIntrestitial", "true"},
      {"get @GoogleAds GoogleAds interstitial", "loaded"},
      {"click UI/IntroductionPanel/StartBtn", "ok"},
      {"step 6", "ok"},
      // Pause: the first network's interstitial, then its banner once loaded.
      {"click UI/GamePlayPanel/PauseBtn", "ok"},
      {"ads.shown", "google interstitial"},
      {"step 3", "ok"},
      {"ads.shown", "google banner"},
      {"get @GoogleAds GoogleAds bannerView", "loaded"},
      {"step 2", "ok"},
      {"click UI/PausePanel/ResumeBtn", "ok"},
      {"get @GoogleAds GoogleAds bannerView", "none"},
      {"step 1", "ok"},
      // A lost level: the third network first, then the banner.
      {"call @GameManager GameManager LevelFailed", "ok"},
      {"ads.shown", "unity interstitial"},
      {"step 6", "ok"},
      {"ads.shown", "google banner"},
      {"click UI/LevelFailedPanel/RetryBtn", "ok"},
      {"ads.shown", "audience interstitial"},
      {"get @GoogleAds GoogleAds bannerView", "none"},
      {"step 8", "ok"},
      // The retried scene asks again at its first end screen; a won level the same way.
      {"scene", "Level 1"},
      {"call @GameManager GameManager LevelComplete", "ok"},
      {"ads.shown", "unity interstitial"},
      {"step 6", "ok"},
      {"ads.shown", "google banner"},
      {"active UI/LevelCompletePanel", "true"},
      {"click UI/LevelCompletePanel/ReplayBtn", "ok"},
      {"ads.shown", "google interstitial"},
      {"get @GoogleAds GoogleAds bannerView", "none"},
  };
  std::string script;
  for (const Step& s : steps) script += std::string(s.command) + "\n";
  TempFolder data;
  RunResult r = runGame({"--headless", "--data-dir", data.path(), "--exec", "-"}, script);
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(r.lines[i], steps[i].answer) << "after " << i << ": " << steps[i].command;
  }
}

}  // namespace
}  // namespace wb::e2e
