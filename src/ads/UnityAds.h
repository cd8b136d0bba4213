// The third ad network's adapter. A placeholder until the ads work builds it: it never has a
// rewarded video loaded.
#pragma once

struct UnityAds {
  static inline bool isloadedRewardedVideoAd = false;
};
