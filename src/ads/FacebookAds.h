// The second ad network's adapter: starts its service once, keeps one interstitial loaded
// (loading the next after each close) and a banner view loaded and ready to show, re-places the
// banner when the screen turns, and writes the interstitial's events to the log.
#pragma once

#include <memory>
#include <string>

#include "ads/AudienceService.h"
#include "core/Component.h"
#include "core/Describe.h"
#include "services/Screen.h"

class FacebookAds : public wb::Component {
  WB_TYPE(FacebookAds, wb::Component)
 public:
  using Position = wb::ads::audience::Position;
  static inline wb::Ref<FacebookAds> Instance;

  std::string FB_BannerID;
  std::shared_ptr<wb::ads::audience::Banner> adView;
  Position currentAdViewPosition = Position::Custom;
  wb::ScreenOrientation currentScreenOrientation = wb::ScreenOrientation::LandscapeLeft;
  bool isBannerloaded = false;
  std::string FB_IntrestitialID;
  std::shared_ptr<wb::ads::audience::Interstitial> interstitialAd;
  // The spelling is the facade's contract.
  bool isLoadedIntrestitial = false;
  bool didClose = false;

  static void describe(wb::Describe<FacebookAds>& d);

  void LoadBanner();
  void ShowBanner(int position);
  void HideBanner();
  void SetAdViewPosition(int position);
  void RequestIntrestitial();
  void ShowInterstitial();

  void onLayoutChanged() override;

 protected:
  void onWake() override;
  void onBegin() override;

 private:
  bool liveBanner() const { return adView && !adView->destroyed(); }
};
