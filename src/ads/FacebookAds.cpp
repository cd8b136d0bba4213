// The second network's adapter: banner view, interstitial and their callbacks.
#include "ads/FacebookAds.h"

#include "core/Log.h"

namespace audience = wb::ads::audience;

namespace {

// Without a screen the answer is LandscapeLeft, the same value currentScreenOrientation starts
// with, so the two agree and no turn is detected.
wb::ScreenOrientation orientationNow() {
  wb::Screen* s = wb::Screen::current();
  return s ? s->orientation() : wb::ScreenOrientation::LandscapeLeft;
}

// A network callback that reaches the adapter while it is there.
template <class... Args>
std::function<void(Args...)> to(FacebookAds& adapter, void (*handler)(FacebookAds&, Args...)) {
  // Holds a reference that yields null once the adapter is gone, not a bare this, because a
  // network may call back after the adapter's object was destroyed. The callback then does
  // nothing.
  return [self = wb::Ref<FacebookAds>(adapter), handler](Args... args) {
    if (FacebookAds* a = self.get()) handler(*a, args...);
  };
}

}  // namespace

void FacebookAds::describe(wb::Describe<FacebookAds>& d) {
  d.field("FB_BannerID", &FacebookAds::FB_BannerID)
      .field("adView", &FacebookAds::adView)
      .field("currentAdViewPosition", &FacebookAds::currentAdViewPosition)
      .field("currentScreenOrientation", &FacebookAds::currentScreenOrientation)
      .field("isBannerloaded", &FacebookAds::isBannerloaded)
      .field("FB_IntrestitialID", &FacebookAds::FB_IntrestitialID)
      .field("interstitialAd", &FacebookAds::interstitialAd)
      .field("isLoadedIntrestitial", &FacebookAds::isLoadedIntrestitial)
      .field("didClose", &FacebookAds::didClose);
  d.op("LoadBanner", &FacebookAds::LoadBanner)
      .op("ShowBanner", &FacebookAds::ShowBanner)
      .op("HideBanner", &FacebookAds::HideBanner)
      .op("SetAdViewPosition", &FacebookAds::SetAdViewPosition)
      .op("RequestIntrestitial", &FacebookAds::RequestIntrestitial)
      .op("ShowInterstitial", &FacebookAds::ShowInterstitial);
}

// A later adapter leaves Instance alone as long as the first one exists.
void FacebookAds::onWake() {
  if (!Instance) Instance = wb::Ref<FacebookAds>(this);
}

// The service is started once per run. An adapter that begins after that returns here and loads
// nothing, and an empty id skips its kind of ad.
void FacebookAds::onBegin() {
  if (audience::started()) return;
  audience::start();
  if (!FB_BannerID.empty()) LoadBanner();
  if (!FB_IntrestitialID.empty()) RequestIntrestitial();
}

// Replaces the banner view and starts loading it. The callbacks are attached before load, so a
// result that arrives at once isn't missed.
void FacebookAds::LoadBanner() {
  if (liveBanner()) adView->dispose();
  adView = std::make_shared<audience::Banner>(FB_BannerID);
  adView->registerWith(object());
  currentAdViewPosition = Position::Custom;
  // The unary plus turns the lambda into a plain function pointer; the template can't deduce its
  // argument types from the lambda itself.
  adView->onLoaded = to(*this, +[](FacebookAds& a) {
    a.currentScreenOrientation = orientationNow();
    a.isBannerloaded = true;
  });
  adView->onFailed = to(*this, +[](FacebookAds& a, const std::string&) { a.isBannerloaded = false; });
  adView->load();
}

// Position::Bottom is honoured and every other value means the top. When nothing is loaded the
// call only starts a load, so the banner does not appear by itself afterwards.
void FacebookAds::ShowBanner(int position) {
  if (!isBannerloaded) {
    LoadBanner();
    return;
  }
  if (liveBanner()) adView->show(position == int(Position::Bottom) ? Position::Bottom : Position::Top);
}

// Hiding discards the view and loads a fresh one for the next showing. The flag is cleared before
// LoadBanner, since it must stay false until the new view reports that it has loaded.
void FacebookAds::HideBanner() {
  if (liveBanner()) {
    adView->dispose();
    wb::log::line("AdViewTest was destroyed!");
  }
  isBannerloaded = false;
  LoadBanner();
}

// Values outside 0 to 2 are ignored. The position is remembered even without a live banner, though
// LoadBanner sets it back to Custom.
void FacebookAds::SetAdViewPosition(int position) {
  if (position < 0 || position > 2) return;
  const auto at = Position(position);
  if (liveBanner()) adView->show(at, at == Position::Custom ? 100.f : 0.f);
  currentAdViewPosition = at;
}

void FacebookAds::RequestIntrestitial() {
  // The previous interstitial is not disposed here: its close does that.
  interstitialAd = std::make_shared<audience::Interstitial>(FB_IntrestitialID);
  interstitialAd->registerWith(object());
  interstitialAd->onLoaded = to(*this, +[](FacebookAds& a) {
    wb::log::line("Interstitial ad loaded.");
    a.isLoadedIntrestitial = true;
    a.didClose = false;
  });
  // A failure is logged but not retried; the next ShowInterstitial without a loaded ad makes the
  // new request.
  interstitialAd->onFailed = to(*this, +[](FacebookAds&, const std::string& error) {
    wb::log::line("Interstitial ad failed to load with error: " + error);
  });
  interstitialAd->onImpression = to(*this, +[](FacebookAds&) { wb::log::line("Interstitial ad logged impression."); });
  interstitialAd->onClicked = to(*this, +[](FacebookAds&) { wb::log::line("Interstitial ad clicked."); });
  interstitialAd->onClosed = to(*this, +[](FacebookAds& a) {
    wb::log::line("Interstitial ad did close.");
    // Set before the ad is disposed, so that onScreenGone can tell a normal close from a screen
    // that vanished without one.
    a.didClose = true;
    if (a.interstitialAd) a.interstitialAd->dispose();
    a.RequestIntrestitial();
  });
  interstitialAd->onScreenGone = to(*this, +[](FacebookAds& a) {
    if (a.didClose) return;
    wb::log::line("Interstitial activity destroyed without being closed first.");
    wb::log::line("Game should resume.");
  });
  interstitialAd->load();
}

// The flag drops as soon as the ad is shown, because one ad serves one showing. It rises again
// when the next ad, requested on close, has loaded.
void FacebookAds::ShowInterstitial() {
  if (isLoadedIntrestitial) {
    if (interstitialAd) interstitialAd->show();
    isLoadedIntrestitial = false;
    return;
  }
  RequestIntrestitial();
}

// Layout changes that leave the orientation alone, such as a plain resize, are ignored. After a
// real turn the banner is placed again and the new orientation recorded, so the same turn isn't
// handled twice.
void FacebookAds::onLayoutChanged() {
  if (!liveBanner() || orientationNow() == currentScreenOrientation) return;
  SetAdViewPosition(int(currentAdViewPosition));
  currentScreenOrientation = orientationNow();
}
