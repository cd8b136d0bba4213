// The first network's ad objects on the simulated network.
#include "ads/GoogleAdsService.h"

namespace wb::ads::google {
namespace {

// Maps the first network's banners, interstitials and rewarded videos onto the simulated networks.
// Loads report through the closure given to startLoad(), and calling() binds a handler to its
// sender for raise(). A banner puts up its strip as soon as a load fills, while the full-screen
// kinds wait for show() and report their end from the closure given to beginShowing(). The `true`
// passed to raise() marks the callback that ends a load or a showing.
const char* const noFill = "No fill.";
const char* const showFailed = "The ad could not be shown.";

// Where each banner position sits on the screen: anchor x, anchor y, and whether it spans the
// width (the corners hold a phone-sized banner).
struct Place {
  float x, y;
  bool wide;
};
Place placeOf(BannerPosition p) {
  switch (p) {
    case BannerPosition::Top: return {0.5f, 0.f, true};
    case BannerPosition::Bottom: return {0.5f, 1.f, true};
    case BannerPosition::TopLeft: return {0.f, 0.f, false};
    case BannerPosition::TopRight: return {1.f, 0.f, false};
    case BannerPosition::BottomLeft: return {0.f, 1.f, false};
    case BannerPosition::BottomRight: return {1.f, 1.f, false};
    case BannerPosition::Centre: return {0.5f, 0.5f, true};
  }
  return {0.5f, 0.f, true};
}

// Raises `cb(sender)` if it is set when the callback is delivered.
template <class F, class... Args>
std::function<void()> calling(const AdObject& sender, const F& cb, Args... args) {
  // Sender and handler are references, read at delivery, so both must still exist then; the extra
  // arguments are copies, so a temporary string may be passed.
  return [&sender, &cb, args...] {
    if (cb) cb(sender, args...);
  };
}

}  // namespace

void start(std::function<void()> done) {
  AdNetworks* ads = AdNetworks::current();
  // Without networks `done` is dropped and not called.
  if (!ads) return;
  ads->raise(Network::google, 0.1, [done = std::move(done)] {
    if (done) done();
  });
}

Banner::~Banner() {
  if (AdNetworks* ads = AdNetworks::current(); ads && strip_) ads->removeBanner(strip_);
}

void Banner::load(const Request&) {
  startLoad([this](bool filled) {
    if (filled) {
      if (AdNetworks* ads = AdNetworks::current()) {
        const Place p = placeOf(position_);
        // A repeated load replaces the strip; otherwise the old one would stay up with its id
        // lost.
        if (strip_) ads->removeBanner(strip_);
        // Width 0 means the full screen width; the corner positions get 320 by 50.
        strip_ = ads->addBanner({0, Network::google, p.x, p.y, 0.f, p.wide ? 0.f : 320.f, 50.f});
      }
      raise(calling(*this, onLoaded), true);
    } else {
      raise(calling(*this, onFailedToLoad, std::string(noFill)), true);
    }
  });
}

void Banner::destroy() {
  destroyObject();
  if (AdNetworks* ads = AdNetworks::current(); ads && strip_) ads->removeBanner(strip_);
  strip_ = 0;
}

void Interstitial::load(const Request&) {
  startLoad([this](bool filled) {
    if (filled) raise(calling(*this, onLoaded), true);
    else raise(calling(*this, onFailedToLoad, std::string(noFill)), true);
  });
}

void Interstitial::show() {
  AdNetworks* ads = AdNetworks::current();
  if (!ads || !loaded()) return;
  // The stage changes before the outcome is looked at, so a showing that fails has also left the
  // loaded stage, and no callback tells of it.
  setStage(Stage::shown);
  if (ads->settings(network()).outcome == AdOutcome::failed) return;
  const bool began = ads->beginShowing(network(), "interstitial", [self = shared_from_this(), this](AdOutcome) {
    raise(calling(*this, onClosed), true);
  });
  if (began) raise(calling(*this, onOpening));
}

void RewardedVideo::load(const Request&) {
  startLoad([this](bool filled) {
    if (filled) raise(calling(*this, onLoaded), true);
    else raise(calling(*this, onFailedToLoad, std::string(noFill)), true);
  });
}

void RewardedVideo::show() {
  AdNetworks* ads = AdNetworks::current();
  if (!ads || !loaded()) return;
  setStage(Stage::shown);
  // A failed outcome stops before beginShowing(); that and a refusal by beginShowing() both end in
  // onFailedToShow.
  const bool began = ads->settings(network()).outcome != AdOutcome::failed &&
                     ads->beginShowing(network(), "rewarded", [self = shared_from_this(), this](AdOutcome how) {
                       // The reward is raised before the close, and only for a video watched to
                       // the end. A skipped or closed one gets onClosed alone.
                       if (how == AdOutcome::watched) raise(calling(*this, onEarnedReward, Reward{}));
                       raise(calling(*this, onClosed), true);
                     });
  if (began) raise(calling(*this, onOpening));
  else raise(calling(*this, onFailedToShow, std::string(showFailed)), true);
}

}  // namespace wb::ads::google
