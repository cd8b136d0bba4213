// Scenes: the build list, the active scene, and loading a scene now or in the background with
// its activation held until allowed. Activation replaces every object that is not persistent.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"

namespace wb {

struct SceneDefinition;

// A background load. Parsing runs on a worker thread; activation waits for `allowActivation`.
class SceneLoad {
 public:
  // 0..0.9 while loading, 0.9 while loaded and held, 1 once active.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneDirector;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

class SceneDirector : public EngineModule {
 public:
  struct Options {
    int levelSceneIndex = 1;     // 1, 2 or 3: where "Level" sits; the gaps hold empty scenes
    bool fixedLoadFrames = true; // headless: a load is ready a fixed number of frames after it was asked for
    int loadFrames = 3;
  };

  explicit SceneDirector(Engine& engine, Options options);
  ~SceneDirector() override;

  const std::vector<std::string>& buildList() const { return buildList_; }
  // -1 when the name is not in the build list.
  int indexOf(const std::string& name) const;
  const std::string& activeName() const { return activeName_; }
  // -1 for a scene loaded by name that is not in the build list.
  int activeIndex() const { return activeIndex_; }

  // Loads at the start of the next frame (any scene file under content/scenes/ by name, or a
  // build-list index). Returns false, logging why, when there is no such scene.
  bool load(const std::string& nameOrIndex);
  bool load(int index);
  // Loads in the background; the returned load reports progress and activates when allowed.
  std::shared_ptr<SceneLoad> loadInBackground(const std::string& nameOrIndex);
  std::shared_ptr<SceneLoad> loadInBackground(int index);

  // Work that prepares a scene off the main thread (a nav mesh build, say): gets the parsed
  // scene on the worker, returns what to run on the main thread right after activation.
  using Preparer = std::function<std::function<void()>(const SceneDefinition&)>;
  void addPreparer(Preparer preparer);
  // Called on the main thread after every activation, with the new scene's name.
  void onActivated(std::function<void(const std::string&)> listener);

  // Step 1 of the frame: a load whose scene is ready (and allowed) replaces the old scene.
  void deliverEvents() override;

 private:
  struct Pending;
  std::shared_ptr<SceneLoad> start(const std::string& name, int index, bool background);
  void activate(Pending& p);

  Engine& engine_;
  Options options_;
  std::vector<std::string> buildList_;
  std::string activeName_;
  int activeIndex_ = -1;
  std::vector<std::unique_ptr<Pending>> pending_;
  std::vector<Preparer> preparers_;
  std::vector<std::function<void(const std::string&)>> listeners_;
};

// The running engine's scene director.
SceneDirector& scenes();

}  // namespace wb
