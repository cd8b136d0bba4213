// The ad facade: the one entry point through which the game asks for ads. It keeps no ad state:
// each request asks the three network adapters, in a fixed order per operation, whether they
// hold a loaded ad and hands it to the first that does. It lives on an object that survives
// scene loads, with the adapters on the same object.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class AdManager : public wb::Component {
  WB_TYPE(AdManager, wb::Component)
 public:
  static inline wb::Ref<AdManager> Instance;

  static void describe(wb::Describe<AdManager>& d);

  // The waterfalls (the spellings are the callers' contract).
  void Intrestitial_Facebook_First();
  void Intrestitial_Google_First();
  void Intrestitial_Unity_First();
  void admob_unity();
  void RewardedVideo();
  // Single networks, called without a test.
  void Google_Show_Banner();
  void Google_Hide_Banner();
  void Google_Show_Intrestitial();
  void Google_Show_RewardedAd();
  void FB_Show_Banner();
  void FB_Hide_Banner();
  void FB_Show_Intrestitial();
  void Unity_VideoAd();

 protected:
  void onWake() override;
};

// Whether either rewarded network has a video ready: what the player's death and the continue
// offer's watch button ask before offering or starting one.
bool rewardedVideoReady();
