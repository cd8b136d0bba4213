// The first ad network's adapter. A placeholder until the ads work builds it: it never has a
// rewarded video ready.
#pragma once

struct GoogleAds {
  static bool IsLoadedRewardedAd() { return false; }
};
