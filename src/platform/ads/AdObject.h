// What the ad objects of the simulated networks share: the unit or placement they are for,
// the stage they are at (loading, loaded, shown...), the load itself, and the callbacks they
// raise, which stop once the object is destroyed or the scene object it was registered with
// goes. Also how a field holding one reads on the console (its stage).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdNetworks.h"
#include "core/Describe.h"

namespace wb::ads {

class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  enum class Stage { idle, loading, loaded, failed, shown, destroyed };

  AdObject(Network network, std::string unit) : network_(network), unit_(std::move(unit)) {}
  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  Network network() const { return network_; }
  const std::string& unit() const { return unit_; }
  Stage stage() const { return stage_; }
  // "idle", "loading", "loaded", "failed", "shown" or "destroyed".
  std::string stageName() const;
  bool loaded() const { return stage_ == Stage::loaded; }
  bool destroyed() const { return stage_ == Stage::destroyed; }

  // Callbacks stop when `owner` goes (the network calls back through the object it was given).
  void registerWith(SceneObject& owner);

 protected:
  // Starts loading: after the network's latency the ad is there or not (a draw with its fill
  // rate), and `result(filled)` runs, on the main thread. A new load forgets an older one.
  void startLoad(std::function<void(bool filled)> result);
  // Raises one callback of this object (see AdNetworks::raise); it is dropped on delivery when
  // the object was destroyed or its registered owner went meanwhile.
  void raise(std::function<void()> callback, bool final = false, double delay = 0);
  void setStage(Stage s) { stage_ = s; }
  void destroyObject();

 private:
  Network network_;
  std::string unit_;
  Stage stage_ = Stage::idle;
  std::uint64_t loadGeneration_ = 0;
  Ref<SceneObject> owner_;
  bool registered_ = false;
};

}  // namespace wb::ads

namespace wb {

// An ad object in a component's field reads as its stage ("loaded"; "none" without one). Ad
// objects are made by their adapters, so the only value a field takes is none.
template <class A>
  requires std::derived_from<A, ads::AdObject>
struct FieldTraits<std::shared_ptr<A>> {
  static FieldType type() { return FieldType::of(FieldKind::String); }
  static Value get(const std::shared_ptr<A>& a) { return a ? a->stageName() : std::string("none"); }
  static std::string set(std::shared_ptr<A>& out, const Value& v) {
    auto s = v.as<std::string>();
    if (!v.isNone() && !(s && *s == "none")) return "an ad object is made by its adapter; only none can be set";
    out.reset();
    return {};
  }
};

}  // namespace wb
