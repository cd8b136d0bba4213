// The first ad network's adapter: starts its service, keeps one interstitial and one rewarded
// video loaded (loading each again after it was shown), loads a banner on request and destroys
// it on request, writes every network event to the log, and turns a rewarded video's outcome
// into RewardPlayer() or OnAdSkiped() on the level controller.
#pragma once

#include <memory>
#include <string>

#include "ads/GoogleAdsService.h"
#include "ads/RewardedShowing.h"
#include "core/Component.h"
#include "core/Describe.h"

class GoogleAds : public wb::Component {
  WB_TYPE(GoogleAds, wb::Component)
 public:
  static inline wb::Ref<GoogleAds> Instance;

  std::shared_ptr<wb::ads::google::Banner> bannerView;
  // The facade reads whether it is loaded.
  std::shared_ptr<wb::ads::google::Interstitial> interstitial;
  std::shared_ptr<wb::ads::google::RewardedVideo> rewardedAd;
  std::string appId;
  std::string bannerId;
  std::string intrestitialId;  // the spelling is the content's contract
  std::string rewardedId;
  bool earnedReward = false;
  // Game seconds after showing a rewarded video at which the network's silence counts as its
  // end: well past any video's length and a late callback.
  float rewardedTimeOut = 30.f;
  // The device that gets test ads: 32 hexadecimal digits.
  std::string testDeviceId;

  static void describe(wb::Describe<GoogleAds>& d);

  void RequestBanner(int pos);
  void HideBanner();
  void RequestInterstitial();
  void RequestRewardedVideoAds();
  void ShowInterstitial();
  void ShowRewardedAd();
  bool IsLoadedRewardedAd() const;
  wb::ads::google::Request CreateAdRequest() const;
  // The network's silence after a rewarded video was shown counts as its close.
  void RewardedAdTimedOut();

  using Sender = wb::ads::AdObject;
  void HandleAdLoaded(const Sender&);
  void HandleAdFailedToLoad(const Sender&, const std::string& message);
  void HandleAdOpened(const Sender&);
  void HandleAdClosed(const Sender&);
  void HandleAdLeftApplication(const Sender&);
  void HandleInterstitialLoaded(const Sender&);
  void HandleInterstitialFailedToLoad(const Sender&, const std::string& message);
  void HandleInterstitialOpened(const Sender&);
  void HandleInterstitialClosed(const Sender&);
  void HandleInterstitialLeftApplication(const Sender&);
  void HandleRewardedAdLoaded(const Sender&);
  void HandleRewardedAdFailedToLoad(const Sender&, const std::string& message);
  void HandleRewardedAdOpening(const Sender&);
  void HandleRewardedAdFailedToShow(const Sender& sender, const std::string& message);
  void HandleUserEarnedReward(const Sender& sender, const wb::ads::google::Reward& reward);
  void HandleRewardedAdClosed(const Sender& sender);

 protected:
  void onWake() override;
  void onBegin() override;

 private:
  // The close of the rewarded video now showing: the outcome, then the next video's load.
  void closeRewarded();
  RewardedShowing showing_;
};
