// The settings' field table and their range checks.
#include "ads/AdSettings.h"

#include <cmath>

#include "core/Commands.h"

namespace wb::ads {

// Gives the ad settings their names in content and their limits. The enum tables tie each outcome
// and fault to a word, describe() ties each member to a field name, and repair() checks the float
// fields against fixed ranges. A rejected value is reported and then replaced by its default, so a
// second repair() straight after the first finds nothing.
const EnumTable& enumTable(AdOutcome) {
  static const EnumTable table("AdOutcome", {{"watched", 0}, {"skipped", 1}, {"closed", 2}, {"failed", 3}});
  return table;
}

const EnumTable& enumTable(AdFault) {
  static const EnumTable table("AdFault", {{"none", 0}, {"twice", 1}, {"never", 2}, {"late", 3}, {"thread", 4}});
  return table;
}

void AdNetworkSettings::describe(Describe<AdNetworkSettings>& d) {
  d.field("fill", &AdNetworkSettings::fill)
      .field("latency", &AdNetworkSettings::latency)
      .field("outcome", &AdNetworkSettings::outcome)
      .field("fault", &AdNetworkSettings::fault)
      .field("showSeconds", &AdNetworkSettings::showSeconds)
      .field("skipSeconds", &AdNetworkSettings::skipSeconds)
      .field("lateSeconds", &AdNetworkSettings::lateSeconds)
      .field("placements", &AdNetworkSettings::placements)
      .field("rewardedPlacements", &AdNetworkSettings::rewardedPlacements);
}

std::vector<std::string> AdNetworkSettings::repair() {
  const AdNetworkSettings defaults;
  std::vector<std::string> problems;
  auto check = [&](const char* name, float& value, float low, float high, const char* range, float fallback) {
    // Both bounds are included, and NaN or infinity counts as out of range: a fill of 0 stays,
    // while 3 or NaN becomes 1.
    if (std::isfinite(value) && value >= low && value <= high) return;
    // The message is built before the value is replaced, so it shows the rejected number.
    problems.push_back(std::string(name) + ": expected " + range + ", got " + commands::format(double(value)));
    value = fallback;
  };
  check("fill", fill, 0.f, 1.f, "a number from 0 to 1", defaults.fill);
  check("latency", latency, 0.f, 3600.f, "seconds from 0 to 3600", defaults.latency);
  // Zero is refused here, unlike in the other times: a showSeconds of 0 goes back to 5.
  check("showSeconds", showSeconds, 0.1f, 3600.f, "seconds from 0.1 to 3600", defaults.showSeconds);
  check("skipSeconds", skipSeconds, 0.f, 3600.f, "seconds from 0 to 3600", defaults.skipSeconds);
  check("lateSeconds", lateSeconds, 0.f, 3600.f, "seconds from 0 to 3600", defaults.lateSeconds);
  return problems;
}

}  // namespace wb::ads
