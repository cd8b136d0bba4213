// The first network's adapter: requests, shows and the event handlers with their log lines.
#include "ads/GoogleAds.h"

#include <algorithm>
#include <cctype>

#include "core/Log.h"

namespace google = wb::ads::google;
using wb::ads::AdObject;

namespace {

// A network callback that reaches the adapter's handler while the adapter is there.
template <class... Args>
std::function<void(const AdObject&, Args...)> to(GoogleAds& adapter, void (GoogleAds::*handler)(const AdObject&, Args...)) {
  // The adapter is looked up at call time through the reference. If it has been destroyed, the
  // event is dropped instead of reaching a dead object.
  return [self = wb::Ref<GoogleAds>(adapter), handler](const AdObject& sender, Args... args) {
    if (GoogleAds* a = self.get()) (a->*handler)(sender, args...);
  };
}

// Accepts exactly 32 hexadecimal digits of either case; 31 digits or a dash fail, and so does an
// empty id. The unsigned char parameter matters, as isxdigit is undefined for negative values.
bool isDeviceId(const std::string& id) {
  return id.size() == 32 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

void GoogleAds::describe(wb::Describe<GoogleAds>& d) {
  d.field("bannerView", &GoogleAds::bannerView)
      .field("interstitial", &GoogleAds::interstitial)
      .field("rewardedAd", &GoogleAds::rewardedAd)
      .field("appId", &GoogleAds::appId)
      .field("bannerId", &GoogleAds::bannerId)
      .field("intrestitialId", &GoogleAds::intrestitialId)
      .field("rewardedId", &GoogleAds::rewardedId)
      .field("earnedReward", &GoogleAds::earnedReward)
      .field("testDeviceId", &GoogleAds::testDeviceId)
      .field("rewardedTimeOut", &GoogleAds::rewardedTimeOut);
  // ShowRewardedAd passes the name RewardedAdTimedOut to showing_.begin as text, so the spelling
  // here and there must stay the same.
  d.op("RequestBanner", &GoogleAds::RequestBanner)
      .op("HideBanner", &GoogleAds::HideBanner)
      .op("RequestInterstitial", &GoogleAds::RequestInterstitial)
      .op("RequestRewardedVideoAds", &GoogleAds::RequestRewardedVideoAds)
      .op("ShowInterstitial", &GoogleAds::ShowInterstitial)
      .op("ShowRewardedAd", &GoogleAds::ShowRewardedAd)
      .op("IsLoadedRewardedAd", &GoogleAds::IsLoadedRewardedAd)
      .op("RewardedAdTimedOut", &GoogleAds::RewardedAdTimedOut);
}

// The first adapter to wake holds Instance; later ones don't replace it while it exists.
void GoogleAds::onWake() {
  if (!Instance) Instance = wb::Ref<GoogleAds>(this);
}

// The start callback is empty, and the requests follow at once without waiting for it. Kinds with
// an empty id are skipped, and a banner is loaded only when RequestBanner is called.
void GoogleAds::onBegin() {
  google::start([] {});
  if (!intrestitialId.empty()) RequestInterstitial();
  if (!rewardedId.empty()) RequestRewardedVideoAds();
}

// A malformed device id doesn't stop the request: it goes out without a test device and a line is
// logged.
google::Request GoogleAds::CreateAdRequest() const {
  google::Request request;
  if (isDeviceId(testDeviceId)) {
    request.testDevices.push_back(testDeviceId);
  } else {
    wb::log::once("GoogleAds.testDeviceId: expected 32 hexadecimal digits, got \"" + testDeviceId +
                  "\"; requests name no test device");
  }
  return request;
}

// The old banner is destroyed first so that two never stand on screen together. Position 7 or -1
// becomes Top, and handlers are attached before load so that no early event is lost.
void GoogleAds::RequestBanner(int pos) {
  if (bannerView) bannerView->destroy();
  // The network knows positions 0 to 6; anything else goes to the top.
  const auto at = pos >= 0 && pos <= 6 ? google::BannerPosition(pos) : google::BannerPosition::Top;
  bannerView = std::make_shared<google::Banner>(bannerId, at);
  bannerView->onLoaded = to(*this, &GoogleAds::HandleAdLoaded);
  bannerView->onFailedToLoad = to(*this, &GoogleAds::HandleAdFailedToLoad);
  bannerView->onOpening = to(*this, &GoogleAds::HandleAdOpened);
  bannerView->onClosed = to(*this, &GoogleAds::HandleAdClosed);
  bannerView->onLeavingApplication = to(*this, &GoogleAds::HandleAdLeftApplication);
  bannerView->load(CreateAdRequest());
}

// Clearing the pointer makes a second call do nothing and lets the next RequestBanner start fresh.
void GoogleAds::HideBanner() {
  if (!bannerView) return;
  bannerView->destroy();
  bannerView.reset();
}

// Destroys the previous interstitial before making its successor. It runs at start, after each
// close, and when a showing was asked for with none loaded.
void GoogleAds::RequestInterstitial() {
  if (interstitial) interstitial->destroy();
  interstitial = std::make_shared<google::Interstitial>(intrestitialId);
  interstitial->onLoaded = to(*this, &GoogleAds::HandleInterstitialLoaded);
  interstitial->onFailedToLoad = to(*this, &GoogleAds::HandleInterstitialFailedToLoad);
  interstitial->onOpening = to(*this, &GoogleAds::HandleInterstitialOpened);
  interstitial->onClosed = to(*this, &GoogleAds::HandleInterstitialClosed);
  interstitial->onLeavingApplication = to(*this, &GoogleAds::HandleInterstitialLeftApplication);
  interstitial->load(CreateAdRequest());
}

void GoogleAds::RequestRewardedVideoAds() {
  // The previous video is let go, not destroyed: a callback it still owes may yet come.
  rewardedAd = std::make_shared<google::RewardedVideo>(rewardedId);
  rewardedAd->onLoaded = to(*this, &GoogleAds::HandleRewardedAdLoaded);
  rewardedAd->onFailedToLoad = to(*this, &GoogleAds::HandleRewardedAdFailedToLoad);
  rewardedAd->onOpening = to(*this, &GoogleAds::HandleRewardedAdOpening);
  rewardedAd->onFailedToShow = to(*this, &GoogleAds::HandleRewardedAdFailedToShow);
  rewardedAd->onEarnedReward = to(*this, &GoogleAds::HandleUserEarnedReward);
  rewardedAd->onClosed = to(*this, &GoogleAds::HandleRewardedAdClosed);
  rewardedAd->load(CreateAdRequest());
}

// With no loaded ad, nothing is shown now and a new one is requested; the caller has to ask again
// later.
void GoogleAds::ShowInterstitial() {
  if (interstitial && interstitial->loaded()) {
    interstitial->show();
    return;
  }
  wb::log::line("Interstitial is not ready yet");
  RequestInterstitial();
}

void GoogleAds::ShowRewardedAd() {
  if (IsLoadedRewardedAd()) {
    // A reward left from an earlier showing must not pay for this one.
    earnedReward = false;
    // The showing is opened before show, so that an event raised during that call already finds it
    // open. The ad's address identifies it, cast to Sender because the handlers compare the
    // address of the Sender they receive. rewardedTimeOut bounds the wait for a close event that
    // never comes.
    showing_.begin(*this, "RewardedAdTimedOut", rewardedTimeOut, static_cast<const Sender*>(rewardedAd.get()));
    rewardedAd->show();
    return;
  }
  wb::log::line("Rewarded ad is not ready yet");
  RequestRewardedVideoAds();
}

// Also false before the first request, when there is no video object at all. The facade uses it to
// decide whether a rewarded video can be offered.
bool GoogleAds::IsLoadedRewardedAd() const { return rewardedAd && rewardedAd->loaded(); }

void GoogleAds::HandleAdLoaded(const Sender&) { wb::log::line("HandleAdLoaded event received"); }

// Only logs. The adapter doesn't ask again by itself, so the next banner comes from another
// RequestBanner call.
void GoogleAds::HandleAdFailedToLoad(const Sender&, const std::string& message) {
  wb::log::line("HandleFailedToReceiveAd event received with message: " + message);
}

void GoogleAds::HandleAdOpened(const Sender&) { wb::log::line("HandleAdOpened event received"); }
void GoogleAds::HandleAdClosed(const Sender&) { wb::log::line("HandleAdClosed event received"); }
void GoogleAds::HandleAdLeftApplication(const Sender&) { wb::log::line("HandleAdLeftApplication event received"); }

// No flag is set, because readiness is read from the ad's own loaded() when it is needed.
void GoogleAds::HandleInterstitialLoaded(const Sender&) { wb::log::line("HandleInterstitialLoaded event received"); }

void GoogleAds::HandleInterstitialFailedToLoad(const Sender&, const std::string& message) {
  wb::log::line("HandleInterstitialFailedToLoad event received with message: " + message);
}

void GoogleAds::HandleInterstitialOpened(const Sender&) { wb::log::line("HandleInterstitialOpened event received"); }

// Requests the next interstitial as soon as this one closes, so that one can be ready by the time
// the game asks again.
void GoogleAds::HandleInterstitialClosed(const Sender&) {
  wb::log::line("HandleInterstitialClosed event received");
  RequestInterstitial();
}

void GoogleAds::HandleInterstitialLeftApplication(const Sender&) {
  wb::log::line("HandleInterstitialLeftApplication event received");
}

void GoogleAds::HandleRewardedAdLoaded(const Sender&) { wb::log::line("HandleRewardedAdLoaded event received"); }

void GoogleAds::HandleRewardedAdFailedToLoad(const Sender&, const std::string& message) {
  wb::log::line("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void GoogleAds::HandleRewardedAdOpening(const Sender&) { wb::log::line("HandleRewardedAdOpening event received"); }

// Ends the showing as unpaid, but only if the failure belongs to the video now being shown; a
// failure reported by an older video is just logged.
void GoogleAds::HandleRewardedAdFailedToShow(const Sender& sender, const std::string& message) {
  wb::log::line("HandleRewardedAdFailedToShow event received with message: " + message);
  if (showing_.isFor(&sender)) showing_.end(*this, false);
}

// The reward is only noted here. It is paid out in closeRewarded, so the player gets it once the
// video has closed or timed out.
void GoogleAds::HandleUserEarnedReward(const Sender& sender, const google::Reward&) {
  // A reward event that belongs to no open showing (a late or repeated one) earns nothing.
  if (showing_.isFor(&sender)) earnedReward = true;
}

// If video A reports a close while B is being shown, isFor is false for A, and B's showing goes on
// undisturbed.
void GoogleAds::HandleRewardedAdClosed(const Sender& sender) {
  wb::log::line("HandleRewardedAdClosed event received");
  // A repeated or late close of a showing that has already ended changes nothing more.
  if (showing_.isFor(&sender)) closeRewarded();
}

// The close event may have ended the showing before the time ran out, and then there is nothing
// left to do. Otherwise this takes the same path as a real close, so a reward already earned is
// still paid.
void GoogleAds::RewardedAdTimedOut() {
  if (!showing_.open()) return;
  wb::log::line("HandleRewardedAdClosed event missing: the rewarded ad counts as closed");
  closeRewarded();
}

// Shared end of a showing, for the close event and the timeout. Reward then close gives end with
// true; a close with no reward gives false. The showing is ended before the next video is
// requested, so a repeated close finds nothing open and can't pay twice.
void GoogleAds::closeRewarded() {
  const bool paid = earnedReward;
  showing_.end(*this, paid);
  earnedReward = false;
  RequestRewardedVideoAds();
}
