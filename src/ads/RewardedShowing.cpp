// Opening and ending a rewarded showing.
#include "ads/RewardedShowing.h"

#include "session/GameManager.h"

void RewardedShowing::begin(wb::Component& adapter, std::string timeOutCall, double timeOut, const void* ad) {
  // Beginning over an open showing drops that one without an outcome; its pending time-out has to
  // go too, or it could end the new showing early.
  if (open_) adapter.cancelCall(timeOutCall_);
  game_ = GameManager::instance;
  ad_ = ad;
  timeOutCall_ = std::move(timeOutCall);
  open_ = true;
  adapter.callLater(timeOutCall_, timeOut);
}

void RewardedShowing::end(wb::Component& adapter, bool rewarded) {
  if (!open_) return;
  // Closed before the controller is called, so a second end() made from there does nothing.
  open_ = false;
  adapter.cancelCall(timeOutCall_);
  GameManager* game = game_.get();
  if (!game) return;
  if (rewarded) game->RewardPlayer();
  else game->OnAdSkiped();
}
