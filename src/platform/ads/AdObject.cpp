// Loading and raising callbacks for every ad object.
#include "ads/AdObject.h"

#include "core/SceneObject.h"

namespace wb::ads {

// Moves an ad object through its stages and guards its callbacks. Both loads and raised callbacks
// are queued on the network with a shared pointer to the object, so it outlives them, and its
// state is checked again on delivery.
std::string AdObject::stageName() const {
  switch (stage_) {
    case Stage::idle: return "idle";
    case Stage::loading: return "loading";
    case Stage::loaded: return "loaded";
    case Stage::failed: return "failed";
    case Stage::shown: return "shown";
    case Stage::destroyed: return "destroyed";
  }
  return "?";
}

void AdObject::registerWith(SceneObject& owner) {
  owner_ = Ref<SceneObject>(owner);
  registered_ = true;
}

void AdObject::startLoad(std::function<void(bool filled)> result) {
  AdNetworks* ads = AdNetworks::current();
  if (!ads || destroyed()) return;
  stage_ = Stage::loading;
  const std::uint64_t generation = ++loadGeneration_;
  // The fill is drawn now, but the stage changes only after the latency.
  const bool filled = ads->fills(network_);
  ads->later(double(ads->settings(network_).latency), [self = shared_from_this(), generation, filled, result] {
    // If a second load starts while the first waits, the generation is 2 and the first's result is
    // dropped.
    if (self->destroyed() || generation != self->loadGeneration_ || self->stage_ != Stage::loading) return;
    self->stage_ = filled ? Stage::loaded : Stage::failed;
    result(filled);
  });
}

void AdObject::raise(std::function<void()> callback, bool final, double delay) {
  AdNetworks* ads = AdNetworks::current();
  if (!ads) return;
  ads->raise(network_, delay, [self = shared_from_this(), callback = std::move(callback)] {
    // An object never registered has an empty owner too, hence the flag.
    if (self->destroyed() || (self->registered_ && !self->owner_)) return;
    callback();
  }, final);
}

void AdObject::destroyObject() { stage_ = Stage::destroyed; }

}  // namespace wb::ads
