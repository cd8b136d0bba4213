// The three simulated ad networks of the engine: their settings, the callbacks they owe game
// code (delivered at the start of a frame on the main thread, whatever thread raised them and
// whatever fault the network shows), the full-screen ad and the banners now on the screen, and
// the list of ads shown. The SDK-shaped classes (GoogleAdsService.h, AudienceService.h,
// UnityAdsService.h) are built on it; game code talks to those, never to this directly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdSettings.h"
#include "core/Engine.h"
#include "core/Handle.h"

namespace wb {
class SceneObject;
}

namespace wb::ads {

enum class Network { google, audience, unity };
const EnumTable& enumTable(Network);
std::string nameOf(Network n);

// A full-screen ad on the screen.
struct Showing {
  Network network = Network::google;
  std::string kind;  // "interstitial" or "rewarded"
  double startedAt = 0;  // real seconds (the engine's unscaled time): ads run while the game is paused
  double endsAt = 0;
  AdOutcome outcome = AdOutcome::watched;  // how it ends unless the viewer closes it first
  std::function<void(AdOutcome)> ended;    // raises the network's callbacks for that ending
};

// A banner on the screen: anchored at a point of the screen (0..1 each way) with a vertical
// offset in UI pixels; width 0 spans the screen.
struct BannerStrip {
  std::uint64_t id = 0;
  Network network = Network::google;
  float anchorX = 0.5f, anchorY = 0.f;
  float offsetY = 0.f;
  float width = 0.f;
  float height = 50.f;
};

class AdNetworks : public EngineModule {
 public:
  // The running engine's networks, or nullptr when none were installed.
  static AdNetworks* current();

  explicit AdNetworks(Engine& engine);
  ~AdNetworks() override;

  // A network's settings, read from content/ads/<name>.json at first use (faults in the file are
  // logged and the defaults kept). The console changes them in place.
  AdNetworkSettings& settings(Network n);
  // A draw with the network's fill rate, from a random source of the ads' own so that ads do not
  // change the game's random draws.
  bool fills(Network n);

  // Work inside a network (an ad finishing its load), on the main thread at the start of the
  // frame `delay` real seconds from now; no fault touches it.
  void later(double delay, std::function<void()> work);
  // A callback to game code `delay` real seconds from now, as the network's fault has it.
  // `final`: the callback that ends an exchange (a load's result, a showing's close), the one
  // the "never" fault loses.
  void raise(Network n, double delay, std::function<void()> callback, bool final = false);

  // Puts a full-screen ad on the screen for the network's show time (its skip time when the
  // viewer skips or closes). False when another one is on the screen already.
  bool beginShowing(Network n, std::string kind, std::function<void(AdOutcome)> ended);
  const Showing* showing() const { return showing_ ? &*showing_ : nullptr; }
  // The viewer closes the ad before its end (the close button): it ends as skipped.
  void closeShowing();

  std::uint64_t addBanner(BannerStrip strip);
  void moveBanner(std::uint64_t id, float anchorY, float offsetY);
  void removeBanner(std::uint64_t id);
  const std::vector<BannerStrip>& banners() const { return banners_; }

  // What was shown ("google interstitial"), oldest first; taking clears it.
  void noteShown(Network n, const std::string& kind);
  std::vector<std::string> takeShown();

  double now() const;

  // Whether a network's service was started in this run (a service starts once).
  bool started(Network n) const { return started_[std::size_t(n)]; }
  void markStarted(Network n) { started_[std::size_t(n)] = true; }

  // Step 1 of the frame: callbacks that came in from other threads, a showing whose time is
  // up, callbacks that are due; then the test-ad screen is brought up to date.
  void deliverEvents() override;

 private:
  struct Pending {
    double due;
    std::uint64_t seq;
    std::function<void()> work;
    bool offThread;
  };
  struct Arrived {
    std::uint64_t seq;
    std::function<void()> work;
  };
  struct State {
    std::optional<AdNetworkSettings> settings;
    std::unique_ptr<Random> random;
  };

  State& state(Network n);
  void push(double due, std::function<void()> work, bool offThread);
  void endShowing(AdOutcome outcome);
  void run(const std::function<void()>& work);
  void collectArrived();
  void refreshScreen();

  Engine& engine_;
  State states_[3];
  bool started_[3] = {};
  std::vector<Pending> pending_;
  std::uint64_t nextSeq_ = 1;
  std::mutex inboxMutex_;
  std::vector<Arrived> inbox_;
  std::vector<std::thread> threads_;
  std::optional<Showing> showing_;
  std::vector<BannerStrip> banners_;
  std::uint64_t nextBanner_ = 1;
  std::vector<std::string> shown_;
  Ref<SceneObject> screen_;  // the test-ad screen while anything is shown
};

}  // namespace wb::ads
