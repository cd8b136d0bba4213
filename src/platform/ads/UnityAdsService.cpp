// The third network's placements on the simulated network. The service's state (listeners,
// ready placements) belongs to the running engine, so a test's new engine starts afresh.
#include "ads/UnityAdsService.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ads/AdNetworks.h"

namespace wb::ads::unity {
namespace {

// Runs the third network's placements, which are loaded and reloaded without the game asking.
// start() loads each configured placement; a fill sets its ready flag and tells the listeners, and
// a miss leads to another try. show() clears the flag, and the placement loads again when the
// showing ends or fails. The engine owns the Service, so delayed closures look it up again with
// get() instead of keeping a pointer.
class Service {
 public:
  std::vector<Listener*> listeners;
  std::map<std::string, bool> ready;

  // Makes the Service on first use. Null means there are no networks or no engine, and callers
  // then do nothing.
  static Service* get() {
    if (!AdNetworks::current() || !Engine::exists()) return nullptr;
    Engine& engine = Engine::current();
    if (auto* s = engine.find<Service>()) return s;
    return &engine.provide(std::make_unique<Service>());
  }

  // Calls every listener that is still there when the callback is delivered.
  void tell(std::function<void(Listener&)> what, bool final = false) {
    AdNetworks::current()->raise(Network::unity, 0, [what = std::move(what)] {
      Service* s = get();
      if (!s) return;
      // A listener may add or remove listeners while it is called, so the loop walks a copy and
      // checks each pointer against the live list before using it. One removed earlier in the
      // round is skipped, and one added waits for the next callback.
      const std::vector<Listener*> now = s->listeners;
      for (Listener* l : now) {
        if (std::find(s->listeners.begin(), s->listeners.end(), l) != s->listeners.end()) what(*l);
      }
    }, final);
  }

  void load(const std::string& placement) {
    AdNetworks& ads = *AdNetworks::current();
    // Whether this load fills is settled now, not when its result arrives.
    const bool filled = ads.fills(Network::unity);
    const double latency = double(ads.settings(Network::unity).latency);
    ads.later(latency, [placement, filled, latency] {
      Service* s = get();
      if (!s) return;
      // Listeners hear nothing of a miss. With a steady latency of 0.2, the next load starts after
      // 1 second and has its result 0.2 later.
      if (!filled) {
        // The service keeps trying by itself; never faster than once a second.
        AdNetworks::current()->later(std::max(latency, 1.0), [placement] {
          if (Service* again = get()) again->load(placement);
        });
        return;
      }
      // Set before the listeners are told, so placementReady() may call show() at once.
      s->ready[placement] = true;
      s->tell([placement](Listener& l) { l.placementReady(placement); }, true);
    });
  }
};

const char* const showFailed = "The placement could not be shown.";

}  // namespace

void addListener(Listener& listener) {
  if (Service* s = Service::get()) s->listeners.push_back(&listener);
}

void removeListener(Listener& listener) {
  // Uses find() rather than get(), so removing a listener creates no Service and does nothing once
  // the engine is gone.
  if (!Engine::exists()) return;
  if (auto* s = Engine::current().find<Service>()) std::erase(s->listeners, &listener);
}

bool started() {
  AdNetworks* ads = AdNetworks::current();
  return ads && ads->started(Network::unity);
}

void start(const std::string&, bool) {
  Service* s = Service::get();
  // A non-null Service also means that AdNetworks exists, which the dereference below relies on.
  if (!s || started()) return;
  AdNetworks& ads = *AdNetworks::current();
  ads.markStarted(Network::unity);
  for (const std::string& p : ads.settings(Network::unity).placements) s->load(p);
}

bool isReady(const std::string& placement) {
  Service* s = Service::get();
  if (!s) return false;
  auto it = s->ready.find(placement);
  return it != s->ready.end() && it->second;
}

void show(const std::string& placement) {
  Service* s = Service::get();
  if (!s || !isReady(placement)) return;
  // Cleared before the showing starts, so a second show() does nothing until a reload sets the
  // flag again.
  s->ready[placement] = false;
  AdNetworks& ads = *AdNetworks::current();
  const auto& rewarded = ads.settings(Network::unity).rewardedPlacements;
  const bool pays = std::find(rewarded.begin(), rewarded.end(), placement) != rewarded.end();
  const bool began = ads.settings(Network::unity).outcome != AdOutcome::failed &&
                     ads.beginShowing(Network::unity, pays ? "rewarded" : "interstitial", [placement](AdOutcome how) {
                       Service* s = Service::get();
                       if (!s) return;
                       // Listeners cannot tell an early close from a skip: both arrive as Skipped.
                       const ShowResult r = how == AdOutcome::watched ? ShowResult::Finished : ShowResult::Skipped;
                       s->tell([placement, r](Listener& l) { l.placementFinished(placement, r); }, true);
                       s->load(placement);
                     });
  if (began) {
    s->tell([placement](Listener& l) { l.placementStarted(placement); });
    return;
  }
  // A failure is told twice, first as an error and then as a finish with Failed; only the finish
  // is marked final.
  s->tell([](Listener& l) { l.serviceError(showFailed); });
  s->tell([placement](Listener& l) { l.placementFinished(placement, ShowResult::Failed); }, true);
  s->load(placement);
}

}  // namespace wb::ads::unity
