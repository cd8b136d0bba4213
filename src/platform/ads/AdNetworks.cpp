// The networks' clock, their fault-shaped delivery of callbacks and the screen's ads.
#include "ads/AdNetworks.h"

#include <algorithm>
#include <exception>

#include "ads/TestAdScreen.h"
#include "content/AssetLibrary.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/SceneObject.h"
#include "ui/Layout.h"

namespace wb::ads {
namespace {
AdNetworks* installed = nullptr;
}

const EnumTable& enumTable(Network) {
  static const EnumTable table("Network", {{"google", 0}, {"audience", 1}, {"unity", 2}});
  return table;
}

std::string nameOf(Network n) { return enumTable(n).nameOf(std::int64_t(n)); }

AdNetworks* AdNetworks::current() { return installed; }

AdNetworks::AdNetworks(Engine& engine) : engine_(engine) {
  for (int i = 0; i < 3; ++i) {
    // Each network draws from its own source, so that changing one network's settings leaves
    // the others' draws as they were.
    states_[i].random = std::make_unique<Random>(engine.random().seed() ^ (0xad5eedull * std::uint64_t(i + 1)));
  }
  installed = this;
}

AdNetworks::~AdNetworks() {
  for (std::thread& t : threads_) t.join();
  if (installed == this) installed = nullptr;
}

AdNetworks::State& AdNetworks::state(Network n) { return states_[std::size_t(n)]; }

AdNetworkSettings& AdNetworks::settings(Network n) {
  State& s = state(n);
  if (!s.settings) {
    const std::string id = "ads/" + nameOf(n);
    std::string why;
    // A copy: the console changes this engine's settings, not the shared asset.
    if (auto loaded = AssetLibrary::shared().get<AdNetworkSettings>(id, &why)) {
      s.settings = *loaded;
      for (const std::string& problem : s.settings->repair()) {
        log::line(AssetLibrary::shared().label(id + ".json") + ": /" + problem + "; the default is used");
      }
    } else {
      log::line("the " + nameOf(n) + " ad network has no settings (" + why + "); it runs with the defaults");
      s.settings.emplace();
    }
  }
  return *s.settings;
}

bool AdNetworks::fills(Network n) { return state(n).random->unit() < double(settings(n).fill); }

double AdNetworks::now() const { return engine_.clock().unscaledTime(); }

void AdNetworks::push(double due, std::function<void()> work, bool offThread) {
  pending_.push_back({due, nextSeq_++, std::move(work), offThread});
}

void AdNetworks::later(double delay, std::function<void()> work) { push(now() + delay, std::move(work), false); }

void AdNetworks::raise(Network n, double delay, std::function<void()> callback, bool final) {
  const AdNetworkSettings& s = settings(n);
  double due = now() + delay;
  switch (s.fault) {
    case AdFault::never:
      if (final) return;
      break;
    case AdFault::late: due += s.lateSeconds; break;
    case AdFault::twice: push(due, callback, false); break;
    case AdFault::none:
    case AdFault::thread: break;
  }
  push(due, std::move(callback), s.fault == AdFault::thread);
}

bool AdNetworks::beginShowing(Network n, std::string kind, std::function<void(AdOutcome)> ended) {
  if (showing_) return false;
  const AdNetworkSettings& s = settings(n);
  Showing sh;
  sh.network = n;
  sh.kind = std::move(kind);
  sh.startedAt = now();
  sh.outcome = s.outcome;
  sh.endsAt = sh.startedAt + (s.outcome == AdOutcome::watched ? s.showSeconds : s.skipSeconds);
  sh.ended = std::move(ended);
  noteShown(n, sh.kind);
  showing_ = std::move(sh);
  return true;
}

void AdNetworks::endShowing(AdOutcome outcome) {
  if (!showing_) return;
  Showing done = std::move(*showing_);
  showing_.reset();
  if (done.ended) run([&] { done.ended(outcome); });
}

void AdNetworks::closeShowing() { endShowing(AdOutcome::skipped); }

std::uint64_t AdNetworks::addBanner(BannerStrip strip) {
  strip.id = nextBanner_++;
  banners_.push_back(strip);
  noteShown(strip.network, "banner");
  return strip.id;
}

void AdNetworks::moveBanner(std::uint64_t id, float anchorY, float offsetY) {
  for (BannerStrip& b : banners_) {
    if (b.id == id) b.anchorY = anchorY, b.offsetY = offsetY;
  }
}

void AdNetworks::removeBanner(std::uint64_t id) {
  std::erase_if(banners_, [id](const BannerStrip& b) { return b.id == id; });
}

void AdNetworks::noteShown(Network n, const std::string& kind) { shown_.push_back(nameOf(n) + " " + kind); }

std::vector<std::string> AdNetworks::takeShown() {
  std::vector<std::string> out;
  out.swap(shown_);
  return out;
}

void AdNetworks::run(const std::function<void()>& work) {
  // What a callback throws stays in it: the frame and the other callbacks go on.
  try {
    work();
  } catch (const std::exception& e) {
    log::once(std::string("an ad network callback failed: ") + e.what());
  }
}

void AdNetworks::collectArrived() {
  // Every thread raised before this frame has handed its callback over once it is joined, so
  // what arrives does not depend on how the threads were scheduled; sequence numbers restore
  // the order the network raised them in.
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  std::vector<Arrived> arrived;
  {
    std::lock_guard lock(inboxMutex_);
    arrived.swap(inbox_);
  }
  std::sort(arrived.begin(), arrived.end(), [](const Arrived& a, const Arrived& b) { return a.seq < b.seq; });
  for (const Arrived& a : arrived) run(a.work);
}

void AdNetworks::deliverEvents() {
  collectArrived();
  const double t = now();
  if (showing_ && t >= showing_->endsAt) endShowing(showing_->outcome);

  // What is due now, in the order raised; what these callbacks raise waits for a later frame.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= t + 1e-9) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (Pending& p : due) {
    if (p.offThread) {
#ifdef __EMSCRIPTEN__
      // The browser build has no threads: the callback is handed over as another thread would.
      std::lock_guard lock(inboxMutex_);
      inbox_.push_back({p.seq, std::move(p.work)});
#else
      threads_.emplace_back([this, seq = p.seq, work = std::move(p.work)]() mutable {
        std::lock_guard lock(inboxMutex_);
        inbox_.push_back({seq, std::move(work)});
      });
#endif
    } else {
      run(p.work);
    }
  }
  refreshScreen();
}

void AdNetworks::refreshScreen() {
  const bool anything = showing_ || !banners_.empty();
  SceneObject* screen = screen_.get();
  if (screen && (!anything || TestAdScreen::coveredBySceneUi(*screen))) {
    // A scene that came in after the screen was made would draw over it: make it again, last.
    engine_.world().destroyNow(*screen);
    screen = nullptr;
  }
  if (!anything) return;
  if (!screen) {
    screen = &TestAdScreen::create(engine_.world());
    screen_ = Ref<SceneObject>(screen);
  }
  if (auto* view = screen->get<TestAdScreen>()) view->refresh(*this);
}

}  // namespace wb::ads
