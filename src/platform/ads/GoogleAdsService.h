// The first network's service as the game sees it, shaped like its SDK: start the service;
// banners, interstitials and rewarded videos that are loaded with a request, report whether they
// are loaded, are shown and destroyed, and call back (with the object that calls as the
// sender). Callbacks always come on the main thread at the start of a frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/AdObject.h"

namespace wb::ads::google {

// Starts the service; `done` is called back once it has started.
void start(std::function<void()> done);

// What a load asks for: the devices that get test ads.
struct Request {
  std::vector<std::string> testDevices;
};

// The reward a rewarded video grants.
struct Reward {
  std::string type = "Reward";
  double amount = 1;
};

// The network's banner positions, in its own numbering.
enum class BannerPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Centre = 6 };

using Callback = std::function<void(const AdObject& sender)>;
using MessageCallback = std::function<void(const AdObject& sender, const std::string& message)>;

// A banner across the screen's width (the network's adaptive "smart" size), shown by the
// network as soon as it has loaded, until it is destroyed.
class Banner : public AdObject {
 public:
  Banner(std::string unit, BannerPosition position) : AdObject(Network::google, std::move(unit)), position_(position) {}
  ~Banner() override;
  Callback onLoaded, onOpening, onClosed, onLeavingApplication;
  MessageCallback onFailedToLoad;

  void load(const Request& request);
  void destroy();
  BannerPosition position() const { return position_; }

 private:
  BannerPosition position_;
  std::uint64_t strip_ = 0;
};

// A full-screen ad shown between two moments of the game.
class Interstitial : public AdObject {
 public:
  explicit Interstitial(std::string unit) : AdObject(Network::google, std::move(unit)) {}
  Callback onLoaded, onOpening, onClosed, onLeavingApplication;
  MessageCallback onFailedToLoad;

  void load(const Request& request);
  // Shows it if it is loaded; the network fails a showing silently.
  void show();
  void destroy() { destroyObject(); }
};

// A full-screen video that grants a reward when watched to the end.
class RewardedVideo : public AdObject {
 public:
  explicit RewardedVideo(std::string unit) : AdObject(Network::google, std::move(unit)) {}
  Callback onLoaded, onOpening, onClosed;
  MessageCallback onFailedToLoad, onFailedToShow;
  std::function<void(const AdObject& sender, const Reward& reward)> onEarnedReward;

  void load(const Request& request);
  void show();
  void destroy() { destroyObject(); }
};

}  // namespace wb::ads::google
