// Setting up the ads piece: its classes by name, the simulated networks, and the console
// commands `ads.set` and `ads.shown`.
#pragma once

#include <string>

#include "core/Commands.h"

namespace wb {

class Engine;

// TestAdScreen and the AdNetworkSettings data kind.
void registerAdsTypes();
// Adds the three simulated networks to the engine's frame (step 1).
void installAds(Engine& engine);

namespace ads {
// `ads.set <google|audience|unity> <fill|latency|outcome|fault> <value>`: "ok".
std::string setCommand(const commands::Args& args);
// `ads.shown`: what was shown since the last time ("google interstitial | unity rewarded").
std::string shownCommand(const commands::Args& args);
}  // namespace ads

}  // namespace wb
