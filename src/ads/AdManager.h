// The ad facade. A placeholder until the ads work: every request does nothing, so no ad is ever
// shown and the game goes on as if none was available.
#pragma once

#include "core/Component.h"
#include "core/Describe.h"

class AdManager : public wb::Component {
  WB_TYPE(AdManager, wb::Component)
 public:
  static inline wb::Ref<AdManager> Instance;
  static void describe(wb::Describe<AdManager>& d) {
    d.op("Google_Hide_Banner", &AdManager::Google_Hide_Banner)
        .op("Google_Show_Banner", &AdManager::Google_Show_Banner)
        .op("Intrestitial_Unity_First", &AdManager::Intrestitial_Unity_First)
        .op("Intrestitial_Google_First", &AdManager::Intrestitial_Google_First)
        .op("Intrestitial_Facebook_First", &AdManager::Intrestitial_Facebook_First)
        .op("admob_unity", &AdManager::admob_unity)
        .op("RewardedVideo", &AdManager::RewardedVideo);
  }
  // The spellings are the callers' contract.
  void Google_Hide_Banner() {}
  void Google_Show_Banner() {}
  void Intrestitial_Unity_First() {}
  void Intrestitial_Google_First() {}
  void Intrestitial_Facebook_First() {}
  void admob_unity() {}
  void RewardedVideo() {}

 protected:
  void onWake() override {
    if (!Instance) Instance = wb::Ref<AdManager>(this);
  }
};
