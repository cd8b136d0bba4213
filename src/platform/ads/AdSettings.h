// How one simulated ad network behaves, as content configures it (content/ads/<network>.json)
// and the console's `ads.set` changes it: how often a load fills, how long it takes, what the
// viewer of a full-screen ad does, and which fault the network shows. Holds no behaviour.
#pragma once

#include <string>
#include <vector>

#include "content/DataAsset.h"

namespace wb::ads {

// What the viewer of a full-screen ad does: watches it to the end, skips it once that is
// allowed, closes it early (the back button), or the network fails to show it at all.
enum class AdOutcome { watched, skipped, closed, failed };
const EnumTable& enumTable(AdOutcome);

// The ways real networks get their callbacks wrong: each one twice, the one that ends an
// exchange (a load's result, a showing's close or finish) never, all of them late, or all of
// them raised on a thread of the network's own.
enum class AdFault { none, twice, never, late, thread };
const EnumTable& enumTable(AdFault);

class AdNetworkSettings : public DataAsset {
 public:
  using Base = DataAsset;
  static constexpr const char* typeName = "AdNetworkSettings";
  const TypeInfo& type() const override { return typeOf<AdNetworkSettings>(); }

  float fill = 1.f;           // chance that a load brings an ad, 0 to 1
  float latency = 1.f;        // seconds from a load to its result
  AdOutcome outcome = AdOutcome::watched;
  AdFault fault = AdFault::none;
  float showSeconds = 5.f;    // a full-screen ad's length when watched to the end
  float skipSeconds = 2.f;    // when a viewer who skips or closes does so
  float lateSeconds = 3.f;    // how late a late callback comes
  // The placements a placement-based network serves, and which of them pay a reward.
  std::vector<std::string> placements;
  std::vector<std::string> rewardedPlacements;

  static void describe(Describe<AdNetworkSettings>& d);

  // Values out of range, named by field: "fill: expected a number from 0 to 1, got 3". Each
  // offending field is put back to its default.
  std::vector<std::string> repair();
};

}  // namespace wb::ads
