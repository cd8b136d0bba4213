// The second network's ad objects on the simulated network.
#include "ads/AudienceService.h"

namespace wb::ads::audience {
namespace {

// Turns the simulated network's results into the second network's callbacks. A load goes through
// startLoad() and reports loaded or failed by raise(); showing is a separate step that needs
// loaded(). A Banner keeps its strip's id in strip_, where 0 means it has none, and an
// Interstitial gives beginShowing() a closure that reports the end.
std::function<void()> calling(const Callback& cb) {
  return [&cb] {
    if (cb) cb();
  };
}

// The text is copied, but the callback is held by reference and tested only when run, so a handler
// set or cleared in between counts.
std::function<void()> calling(const MessageCallback& cb, std::string message) {
  return [&cb, message] {
    if (cb) cb(message);
  };
}

}  // namespace

const EnumTable& enumTable(Position) {
  static const EnumTable table("AudiencePosition", {{"Custom", 0}, {"Top", 1}, {"Bottom", 2}});
  return table;
}

bool started() {
  AdNetworks* ads = AdNetworks::current();
  return ads && ads->started(Network::audience);
}

void start() {
  if (AdNetworks* ads = AdNetworks::current()) ads->markStarted(Network::audience);
}

Banner::~Banner() {
  if (AdNetworks* ads = AdNetworks::current(); ads && strip_) ads->removeBanner(strip_);
}

void Banner::load() {
  startLoad([this](bool filled) {
    if (filled) raise(calling(onLoaded), true);
    else raise(calling(onFailed, "No fill"), true);
  });
}

void Banner::show(Position at, float y) {
  AdNetworks* ads = AdNetworks::current();
  if (!ads || !loaded()) return;
  // Anchor 0 is the top edge and 1 the bottom. Only Custom uses `y`: Bottom with y = 80 still
  // gives offset 0.
  const float anchorY = at == Position::Bottom ? 1.f : 0.f;
  const float offsetY = at == Position::Custom ? y : 0.f;
  // A strip already up is only moved, without another onImpression.
  if (strip_) {
    ads->moveBanner(strip_, anchorY, offsetY);
    return;
  }
  strip_ = ads->addBanner({0, Network::audience, 0.5f, anchorY, offsetY, 0.f, 50.f});
  raise(calling(onImpression));
}

void Banner::dispose() {
  destroyObject();
  if (AdNetworks* ads = AdNetworks::current(); ads && strip_) ads->removeBanner(strip_);
  // Back to 0, so the destructor does not remove the strip again.
  strip_ = 0;
}

void Interstitial::load() {
  startLoad([this](bool filled) {
    if (filled) raise(calling(onLoaded), true);
    else raise(calling(onFailed, "No fill"), true);
  });
}

bool Interstitial::show() {
  AdNetworks* ads = AdNetworks::current();
  if (!ads || !loaded() || ads->settings(network()).outcome == AdOutcome::failed) return false;
  // The closure's shared pointer keeps this object alive until the ad ends, so the object must
  // itself be owned by a shared_ptr.
  const bool began = ads->beginShowing(network(), "interstitial", [self = shared_from_this(), this](AdOutcome how) {
    // A viewer who leaves by the back button closes the screen without the ad's close.
    if (how != AdOutcome::closed) raise(calling(onClosed), true);
    raise(calling(onScreenGone), how == AdOutcome::closed);
  });
  if (!began) return false;
  setStage(Stage::shown);
  raise(calling(onImpression));
  return true;
}

}  // namespace wb::ads::audience
