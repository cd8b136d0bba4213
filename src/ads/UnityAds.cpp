// The third network's adapter: the listener's rules for the two readiness flags and outcomes.
#include "ads/UnityAds.h"

#include "core/Log.h"

namespace unity = wb::ads::unity;

void UnityAds::describe(wb::Describe<UnityAds>& d) {
  d.field("gameId", &UnityAds::gameId)
      .field("testMode", &UnityAds::testMode)
      .field("videoPlacement", &UnityAds::videoPlacement)
      .field("RewardVideoPlacement", &UnityAds::RewardVideoPlacement)
      .field("isloadedVideoAd", &UnityAds::isloadedVideoAd)
      .field("isloadedRewardedVideoAd", &UnityAds::isloadedRewardedVideoAd)
      .field("rewardedTimeOut", &UnityAds::rewardedTimeOut);
  d.op("ShowVideoAd", &UnityAds::ShowVideoAd)
      .op("ShowRewardedAd", &UnityAds::ShowRewardedAd)
      .op("OnUnityAdsReady", &UnityAds::OnUnityAdsReady)
      .op("OnUnityAdsDidError", &UnityAds::OnUnityAdsDidError)
      .op("OnUnityAdsDidStart", &UnityAds::OnUnityAdsDidStart)
      .op("RewardedAdTimedOut", &UnityAds::RewardedAdTimedOut);
}

void UnityAds::onWake() {
  // The first adapter to wake takes Instance; a later one leaves it alone but still listens and
  // starts the service in onBegin().
  if (!Instance) Instance = wb::Ref<UnityAds>(this);
}

void UnityAds::onBegin() {
  // Listening comes before the start, so a callback made while the service starts is not missed.
  unity::addListener(*this);
  listening_ = true;
  unity::start(gameId, testMode);
}

void UnityAds::onDestroy() {
  // An adapter destroyed before onBegin() was never added as a listener and has nothing to remove.
  if (listening_) unity::removeListener(*this);
}

void UnityAds::ShowVideoAd() {
  if (unity::isReady(videoPlacement)) unity::show(videoPlacement);
}

void UnityAds::ShowRewardedAd() {
  if (!unity::isReady(RewardVideoPlacement)) return;
  // The showing opens before the service is asked to show, because end() ignores a finish that
  // arrives while none is open.
  showing_.begin(*this, "RewardedAdTimedOut", rewardedTimeOut);
  unity::show(RewardVideoPlacement);
}

void UnityAds::OnUnityAdsReady(const std::string& placementId) {
  // A placement with any other name counts as the interstitial video, without a comparison with
  // videoPlacement.
  if (placementId == RewardVideoPlacement) isloadedRewardedVideoAd = true;
  else isloadedVideoAd = true;
}

void UnityAds::OnUnityAdsDidError(const std::string&) {
  wb::log::line("OnUnityDidError");
  // The error names no placement, so both flags drop. An open showing stays open and still waits
  // for its finish or its time-out.
  isloadedVideoAd = isloadedRewardedVideoAd = false;
}

void UnityAds::OnUnityAdsDidStart(const std::string&) { wb::log::line("OnunityAdDidStart"); }

void UnityAds::OnUnityAdsDidFinish(const std::string& placementId, int result) {
  if (placementId != RewardVideoPlacement) {
    isloadedVideoAd = false;
    return;
  }
  // A repeated or late finish of a showing that has already ended reports nothing more.
  if (result == 0 || result == 1) showing_.end(*this, false);
  else if (result == 2) showing_.end(*this, true);
  // Runs for every result of the rewarded placement. A result other than 0, 1 or 2 reports no
  // outcome and leaves the showing to its time-out.
  isloadedRewardedVideoAd = false;
}

void UnityAds::RewardedAdTimedOut() {
  // end() would ignore a closed showing by itself; returning here also spares the log line and a
  // readiness flag that may have been set again since.
  if (!showing_.open()) return;
  wb::log::line("OnUnityAdsDidFinish event missing: the rewarded video counts as skipped");
  showing_.end(*this, false);
  isloadedRewardedVideoAd = false;
}
