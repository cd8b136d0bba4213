// The third ad network's adapter, for two placements: a video shown as an interstitial and a
// rewarded video. It listens to the network's service, keeps one readiness flag per placement
// from its callbacks, shows a placement only when the service says it is ready, and turns the
// rewarded placement's end into RewardPlayer() or OnAdSkiped() on the level controller.
#pragma once

#include <string>

#include "ads/RewardedShowing.h"
#include "ads/UnityAdsService.h"
#include "core/Component.h"
#include "core/Describe.h"

class UnityAds : public wb::Component, public wb::ads::unity::Listener {
  WB_TYPE(UnityAds, wb::Component)
 public:
  static inline wb::Ref<UnityAds> Instance;

  std::string gameId;
  bool testMode = false;
  std::string videoPlacement;
  std::string RewardVideoPlacement;
  // The spellings are the readers' contract.
  bool isloadedVideoAd = false;
  bool isloadedRewardedVideoAd = false;
  // Game seconds after showing a rewarded video at which the network's silence counts as its
  // end: well past any video's length and a late callback.
  float rewardedTimeOut = 30.f;

  static void describe(wb::Describe<UnityAds>& d);

  void ShowVideoAd();
  void ShowRewardedAd();
  void OnUnityAdsReady(const std::string& placementId);
  void OnUnityAdsDidError(const std::string& message);
  void OnUnityAdsDidStart(const std::string& placementId);
  // result: failed (0), skipped (1), finished (2).
  void OnUnityAdsDidFinish(const std::string& placementId, int result);
  // The service's silence after the rewarded video was shown counts as a skip.
  void RewardedAdTimedOut();

  // The service's listener.
  void placementReady(const std::string& placement) override { OnUnityAdsReady(placement); }
  void serviceError(const std::string& message) override { OnUnityAdsDidError(message); }
  void placementStarted(const std::string& placement) override { OnUnityAdsDidStart(placement); }
  void placementFinished(const std::string& placement, wb::ads::unity::ShowResult result) override {
    OnUnityAdsDidFinish(placement, int(result));
  }

 protected:
  void onWake() override;
  void onBegin() override;
  void onDestroy() override;

 private:
  RewardedShowing showing_;
  bool listening_ = false;
};
