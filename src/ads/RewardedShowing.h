// One rewarded video from the moment its adapter shows it until its outcome reaches the level
// controller. Networks repeat, lose and delay their callbacks, so a showing pays at most one
// reward and reports at most one outcome, and only to the controller that was running when it
// began; one whose outcome never comes counts as ended after a time-out.
#pragma once

#include <string>

#include "core/Component.h"
#include "core/Handle.h"

class GameManager;

class RewardedShowing {
 public:
  // Begins a showing of the ad object `ad` (any token that tells the adapter's videos apart);
  // `timeOutCall` is the adapter's operation that ends it when the network is still silent
  // `timeOut` game seconds later.
  void begin(wb::Component& adapter, std::string timeOutCall, double timeOut, const void* ad = nullptr);
  bool open() const { return open_; }
  // Whether a callback from `ad` belongs to the open showing.
  bool isFor(const void* ad) const { return open_ && ad == ad_; }
  // Ends the showing: the controller's RewardPlayer() or OnAdSkiped(), once. Nothing when no
  // showing is open or no controller was running when it began.
  void end(wb::Component& adapter, bool rewarded);

 private:
  wb::Ref<GameManager> game_;
  const void* ad_ = nullptr;
  std::string timeOutCall_;
  bool open_ = false;
};
