// Loading and activating scenes. A background load parses on a worker thread; activation runs
// at step 1 of a frame on the main thread, so no component ever sees a half-built scene.
#include "scenes/SceneDirector.h"

#include <cctype>
#include <future>

#include "content/Instantiate.h"
#include "content/SceneFile.h"
#include "core/Log.h"

namespace wb {

namespace {
constexpr float kHeldProgress = 0.9f;
// The browser build has no threads: a load there is parsed in the frame that takes it.
#ifdef __EMSCRIPTEN__
constexpr std::launch kWorkerLaunch = std::launch::deferred;
#else
constexpr std::launch kWorkerLaunch = std::launch::async;
#endif

bool isIndex(const std::string& s) {
  return !s.empty() && s.size() < 6 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}
}  // namespace

struct SceneDirector::Pending {
  struct Result {
    std::shared_ptr<const SceneDefinition> scene;
    std::vector<std::string> errors;
    std::vector<std::function<void()>> finishers;
  };
  std::shared_ptr<SceneLoad> load;
  int index = -1;
  bool background = false;
  std::int64_t askedAtFrame = 0;
  std::future<Result> work;
};

SceneDirector::SceneDirector(Engine& engine, Options options) : engine_(engine), options_(options) {
  int level = std::clamp(options_.levelSceneIndex, 1, 3);
  buildList_.assign(std::size_t(level) + 1, "");
  buildList_[0] = "MainMenu";
  buildList_[std::size_t(level)] = "Level";
  for (int i = 1; i < level; ++i) buildList_[std::size_t(i)] = "Empty" + std::to_string(i);
}

SceneDirector::~SceneDirector() {
  for (auto& p : pending_) {
    if (p->work.valid()) p->work.wait();
  }
}

int SceneDirector::indexOf(const std::string& name) const {
  for (std::size_t i = 0; i < buildList_.size(); ++i) {
    if (buildList_[i] == name) return int(i);
  }
  return -1;
}

void SceneDirector::addPreparer(Preparer preparer) { preparers_.push_back(std::move(preparer)); }

void SceneDirector::onActivated(std::function<void(const std::string&)> listener) {
  listeners_.push_back(std::move(listener));
}

std::shared_ptr<SceneLoad> SceneDirector::start(const std::string& nameOrIndex, int index, bool background) {
  auto load = std::make_shared<SceneLoad>();
  std::string name = nameOrIndex;
  if (index < 0 && isIndex(nameOrIndex)) index = std::stoi(nameOrIndex);
  if (index >= 0) {
    if (index >= int(buildList_.size())) {
      log::line("no scene at build index " + std::to_string(index));
      load->failed_ = load->done_ = true;
      return load;
    }
    name = buildList_[std::size_t(index)];
  } else {
    index = indexOf(name);
  }
  const bool filler = index > 0 && name.rfind("Empty", 0) == 0;
  if (!filler && !sceneFileExists(name)) {
    log::line("no scene named \"" + name + "\"");
    load->failed_ = load->done_ = true;
    return load;
  }
  load->name_ = name;
  auto p = std::make_unique<Pending>();
  p->load = load;
  p->index = index;
  p->background = background;
  p->askedAtFrame = engine_.clock().frameCount();
  // The worker gets copies of what it needs: it must not touch live objects.
  auto preparers = preparers_;
  p->work = std::async(kWorkerLaunch, [name, filler, preparers]() {
    Pending::Result r;
    if (filler) {
      r.scene = std::make_shared<const SceneDefinition>(SceneDefinition{name, "", {}});
    } else {
      ContentErrors errors("");
      r.scene = readSceneFile(name, errors);
      r.errors = errors.lines();
    }
    if (r.scene) {
      for (const auto& prepare : preparers) {
        if (auto finish = prepare(*r.scene)) r.finishers.push_back(std::move(finish));
      }
    }
    return r;
  });
  pending_.push_back(std::move(p));
  return load;
}

bool SceneDirector::load(const std::string& nameOrIndex) { return !start(nameOrIndex, -1, false)->failed(); }
bool SceneDirector::load(int index) { return !start("", index, false)->failed(); }
std::shared_ptr<SceneLoad> SceneDirector::loadInBackground(const std::string& nameOrIndex) {
  return start(nameOrIndex, -1, true);
}
std::shared_ptr<SceneLoad> SceneDirector::loadInBackground(int index) { return start("", index, true); }

void SceneDirector::deliverEvents() {
  const std::int64_t frame = engine_.clock().frameCount();
  for (std::size_t i = 0; i < pending_.size();) {
    Pending& p = *pending_[i];
    bool ready;
    if (!p.background) {
      ready = true;  // a plain load finishes in the next frame, waiting for the worker if need be
    } else if (options_.fixedLoadFrames) {
      // Headless: ready a fixed number of frames after the ask, however fast the worker was,
      // so that a replay sees the new scene in the same frame as the recording did.
      std::int64_t elapsed = frame - p.askedAtFrame;
      ready = elapsed >= options_.loadFrames;
      if (!ready) p.load->progress_ = kHeldProgress * float(elapsed) / float(options_.loadFrames);
    } else {
      // A deferred load (no threads) runs when it is taken, so it is always ready.
      ready = p.work.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
    }
    if (!ready || (p.background && !p.load->allowActivation)) {
      if (ready) p.load->progress_ = kHeldProgress;
      ++i;
      continue;
    }
    std::unique_ptr<Pending> taken = std::move(pending_[i]);
    pending_.erase(pending_.begin() + std::ptrdiff_t(i));
    activate(*taken);
    // One scene change per frame: later loads wait for the next frame.
    break;
  }
}

void SceneDirector::activate(Pending& p) {
  Pending::Result r = p.work.get();
  for (const auto& e : r.errors) log::line(e);
  if (!r.scene) {
    p.load->failed_ = p.load->done_ = true;
    return;
  }
  engine_.world().clearScene();
  activeName_ = r.scene->name;
  activeIndex_ = p.index;
  instantiateScene(engine_.world(), *r.scene);
  for (auto& finish : r.finishers) finish();
  p.load->progress_ = 1;
  p.load->done_ = true;
  for (auto& listener : listeners_) listener(activeName_);
}

SceneDirector& scenes() { return *Engine::current().find<SceneDirector>(); }

}  // namespace wb
