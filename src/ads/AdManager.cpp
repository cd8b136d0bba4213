// The facade's waterfalls and single-network calls.
#include "ads/AdManager.h"

#include "ads/FacebookAds.h"
#include "ads/GoogleAds.h"
#include "ads/UnityAds.h"
#include "core/World.h"

namespace {

// A missing adapter, or a Google interstitial never made, counts as not loaded.
bool audienceInterstitialLoaded() { return FacebookAds::Instance && FacebookAds::Instance->isLoadedIntrestitial; }
// Asks the ad itself each time, where the other two networks are judged by a flag on their
// adapter. The interstitial pointer is null until the adapter's first request.
bool googleInterstitialLoaded() {
  GoogleAds* g = GoogleAds::Instance.get();
  return g && g->interstitial && g->interstitial->loaded();
}
bool unityVideoLoaded() { return UnityAds::Instance && UnityAds::Instance->isloadedVideoAd; }

// The untested last step of a waterfall: nothing when that adapter is missing.
void googleInterstitial() {
  // Calling this with no loaded ad is still useful: the adapter then requests one, which may be
  // ready for a later call.
  if (GoogleAds* g = GoogleAds::Instance.get()) g->ShowInterstitial();
}
void audienceInterstitial() {
  if (FacebookAds* f = FacebookAds::Instance.get()) f->ShowInterstitial();
}
void unityVideo() {
  if (UnityAds* u = UnityAds::Instance.get()) u->ShowVideoAd();
}

}  // namespace

// Tests the same two sources that RewardedVideo tries, Unity before Google, so a true result means
// that RewardedVideo called now finds a loaded video.
bool rewardedVideoReady() {
  return (UnityAds::Instance && UnityAds::Instance->isloadedRewardedVideoAd) ||
         (GoogleAds::Instance && GoogleAds::Instance->IsLoadedRewardedAd());
}

void AdManager::describe(wb::Describe<AdManager>& d) {
  d.op("Intrestitial_Facebook_First", &AdManager::Intrestitial_Facebook_First)
      .op("Intrestitial_Google_First", &AdManager::Intrestitial_Google_First)
      .op("Intrestitial_Unity_First", &AdManager::Intrestitial_Unity_First)
      .op("admob_unity", &AdManager::admob_unity)
      .op("RewardedVideo", &AdManager::RewardedVideo)
      .op("Google_Show_Banner", &AdManager::Google_Show_Banner)
      .op("Google_Hide_Banner", &AdManager::Google_Hide_Banner)
      .op("Google_Show_Intrestitial", &AdManager::Google_Show_Intrestitial)
      .op("Google_Show_RewardedAd", &AdManager::Google_Show_RewardedAd)
      .op("FB_Show_Banner", &AdManager::FB_Show_Banner)
      .op("FB_Hide_Banner", &AdManager::FB_Hide_Banner)
      .op("FB_Show_Intrestitial", &AdManager::FB_Show_Intrestitial)
      .op("Unity_VideoAd", &AdManager::Unity_VideoAd);
}

// The first facade to wake keeps the role for the whole run. Once it is gone, Instance tests false
// and the next one to wake takes over.
void AdManager::onWake() {
  if (Instance && Instance.get() != this) {
    // The scene was loaded again: its facade and adapters go at once, before any of them starts,
    // so that the first set keeps serving with the ads it has loaded.
    world().destroyNow(object());
    // This component went with its object in the call above, so no member may be used past this
    // point.
    return;
  }
  Instance = wb::Ref<AdManager>(this);
  world().makePersistent(object());
}

// Only the first two networks are tested. With the Facebook flag false and a Google ad loaded,
// Google shows; with neither, the Unity adapter is called whatever it holds.
void AdManager::Intrestitial_Facebook_First() {
  if (audienceInterstitialLoaded()) audienceInterstitial();
  else if (googleInterstitialLoaded()) googleInterstitial();
  else unityVideo();
}

void AdManager::Intrestitial_Google_First() {
  if (googleInterstitialLoaded()) googleInterstitial();
  else if (audienceInterstitialLoaded()) audienceInterstitial();
  else unityVideo();
}

// Google comes last and untested here, so when no network has an ad the call ends in a new Google
// request.
void AdManager::Intrestitial_Unity_First() {
  if (unityVideoLoaded()) unityVideo();
  else if (audienceInterstitialLoaded()) audienceInterstitial();
  else googleInterstitial();
}

// Facebook is never asked here, even when it holds a loaded interstitial.
void AdManager::admob_unity() {
  if (googleInterstitialLoaded()) googleInterstitial();
  else unityVideo();
}

// Google is called without a test. If it has no video either, nothing is shown and its adapter
// starts loading one.
void AdManager::RewardedVideo() {
  if (UnityAds::Instance && UnityAds::Instance->isloadedRewardedVideoAd) {
    UnityAds::Instance->ShowRewardedAd();
  } else if (GoogleAds* g = GoogleAds::Instance.get()) {
    g->ShowRewardedAd();
  }
}

// Each call replaces the current banner with a newly requested one.
void AdManager::Google_Show_Banner() {
  if (GoogleAds* g = GoogleAds::Instance.get()) g->RequestBanner(int(wb::ads::google::BannerPosition::Top));
}

void AdManager::Google_Hide_Banner() {
  if (GoogleAds* g = GoogleAds::Instance.get()) g->HideBanner();
}

void AdManager::Google_Show_Intrestitial() { googleInterstitial(); }

void AdManager::Google_Show_RewardedAd() {
  if (GoogleAds* g = GoogleAds::Instance.get()) g->ShowRewardedAd();
}

// If the banner isn't loaded yet, this only starts a load, and a later call is needed to show it.
void AdManager::FB_Show_Banner() {
  if (FacebookAds* f = FacebookAds::Instance.get()) f->ShowBanner(int(FacebookAds::Position::Top));
}

void AdManager::FB_Hide_Banner() {
  if (FacebookAds* f = FacebookAds::Instance.get()) f->HideBanner();
}

void AdManager::FB_Show_Intrestitial() { audienceInterstitial(); }

void AdManager::Unity_VideoAd() { unityVideo(); }
