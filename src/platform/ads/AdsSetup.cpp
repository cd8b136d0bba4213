// Registration of the ads piece, its installation and its console commands.
#include "ads/AdsSetup.h"

#include <cctype>
#include <cstdlib>

#include "ads/AdNetworks.h"
#include "ads/TestAdScreen.h"
#include "content/DataAsset.h"

namespace wb {

// Connects the ads piece to the rest of the program by registering its types, putting one
// AdNetworks into the engine and adding two console commands. The commands look the networks up on
// each call and answer with an error when there are none. setCommand checks the network, then the
// field, then the value, and changes a setting only when all three are accepted.
void registerAdsTypes() {
  types::add(typeOf<ads::TestAdScreen>());
  registerDataAsset(typeOf<ads::AdNetworkSettings>());
}

void installAds(Engine& engine) {
  // Looking first lets a second call keep the networks already there, with their settings, instead
  // of providing new ones.
  if (!engine.find<ads::AdNetworks>()) engine.provide(std::make_unique<ads::AdNetworks>(engine));
  commands::add("ads.set", ads::setCommand);
  commands::add("ads.shown", ads::shownCommand);
}

namespace ads {
namespace {

// Writes `out` only on success, so callers can pass a live setting and a refused value leaves the
// old one in place.
bool seconds(const std::string& text, float low, float high, float& out) {
  // strtof, not from_chars: the browser's libc++ has no floating-point from_chars. Leading
  // blanks, which strtof would skip, are refused as from_chars refuses them.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // The number must use up the whole text, which refuses "1x" and text without a number. The
  // negated range test also refuses NaN, which strtof reads from "nan" and which fails both
  // comparisons.
  if (end != text.c_str() + text.size() || !(v >= low && v <= high)) return false;
  out = v;
  return true;
}

}  // namespace

std::string setCommand(const commands::Args& a) {
  AdNetworks* ads = AdNetworks::current();
  if (!ads) return commands::error("no ad networks are installed");
  if (a.size() != 3) return commands::error("usage: ads.set <google|audience|unity> <fill|latency|outcome|fault> <value>");
  auto network = enumTable(Network{}).find(a[0]);
  if (!network) return commands::error("the networks are google, audience and unity");
  // A reference, so the assignments below change the network's own settings.
  AdNetworkSettings& s = ads->settings(Network(*network));
  const std::string& what = a[1];
  const std::string& value = a[2];
  if (what == "fill") {
    if (!seconds(value, 0.f, 1.f, s.fill)) return commands::error("fill is a number from 0 to 1");
  } else if (what == "latency") {
    if (!seconds(value, 0.f, 3600.f, s.latency)) return commands::error("latency is seconds from 0 to 3600");
  } else if (what == "outcome") {
    auto o = enumTable(AdOutcome{}).find(value);
    if (!o) return commands::error("the outcomes are watched, skipped, closed and failed");
    s.outcome = AdOutcome(*o);
  } else if (what == "fault") {
    auto f = enumTable(AdFault{}).find(value);
    if (!f) return commands::error("the faults are none, twice, never, late and thread");
    s.fault = AdFault(*f);
  } else {
    return commands::error("a network has fill, latency, outcome and fault");
  }
  return "ok";
}

std::string shownCommand(const commands::Args&) {
  AdNetworks* ads = AdNetworks::current();
  if (!ads) return commands::error("no ad networks are installed");
  std::string out;
  for (const std::string& s : ads->takeShown()) out += (out.empty() ? "" : " | ") + s;
  return out;
}

}  // namespace ads
}  // namespace wb
