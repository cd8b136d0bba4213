// The second network's service as the game sees it, shaped like its SDK: a service started
// once per run, banner views that load without showing and are then shown at an edge or at an
// offset, and interstitials; both are registered with a scene object, through which (and only
// while it lives) they call back, on the main thread at the start of a frame.
#pragma once

#include <functional>
#include <string>

#include "ads/AdObject.h"

namespace wb::ads::audience {

// Whether the service was started in this run; starting it again does nothing.
bool started();
void start();

// The network's banner positions, in its numbering.
enum class Position { Custom = 0, Top = 1, Bottom = 2 };
const EnumTable& enumTable(Position);

using Callback = std::function<void()>;
using MessageCallback = std::function<void(const std::string& error)>;

// A banner view of the network's 50-high size.
class Banner : public AdObject {
 public:
  explicit Banner(std::string placement) : AdObject(Network::audience, std::move(placement)) {}
  ~Banner() override;
  Callback onLoaded, onImpression, onClicked;
  MessageCallback onFailed;

  void load();
  // Shows it at the top or bottom edge, or `y` UI pixels below the top (Custom), once loaded.
  void show(Position at, float y = 0.f);
  void dispose();

 private:
  std::uint64_t strip_ = 0;
};

class Interstitial : public AdObject {
 public:
  explicit Interstitial(std::string placement) : AdObject(Network::audience, std::move(placement)) {}
  Callback onLoaded, onImpression, onClicked, onClosed;
  // Its screen went away (after a close, or without one when the viewer left it another way).
  Callback onScreenGone;
  MessageCallback onFailed;

  void load();
  // False when nothing was shown.
  bool show();
  void dispose() { destroyObject(); }
};

}  // namespace wb::ads::audience
