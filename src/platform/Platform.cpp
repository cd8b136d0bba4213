// Wiring every engine piece into a new engine, in frame order.
#include "Platform.h"

#include <filesystem>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "ads/AdsSetup.h"
#include "animation/AnimationSetup.h"
#include "audio/AudioSetup.h"
#include "character/CharacterSetup.h"
#include "content/SceneFile.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "input/InputSetup.h"
#include "navigation/NavGeometry.h"
#include "navigation/NavMesh.h"
#include "navigation/NavigationService.h"
#include "navigation/NavigationSetup.h"
#include "physics/PhysicsSetup.h"
#include "prefs/PreferenceStore.h"
#include "render/RenderSetup.h"
#include "scenes/SceneDirector.h"
#include "services/ServicesSetup.h"
#include "ui/UiSetup.h"

namespace wb {

void registerPlatformTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  registerContentKinds();
  registerInputTypes();
  registerPhysicsTypes();
  registerNavigationTypes();
  registerAnimationTypes();
  registerAudioTypes();
  registerUiTypes();
  registerServicesTypes();
  registerCharacterTypes();
  registerRenderTypes();
  registerAdsTypes();
}

void installPlatform(Engine& engine, const PlatformOptions& options) {
#if defined(__GLIBC__)
  // glibc gives each thread that allocates a heap of its own and keeps what is freed there: the
  // scene loader's thread and the nav mesh's tile makers would each leave megabytes behind. The
  // game's few threads share one.
  mallopt(M_ARENA_MAX, 1);
#endif
  if (options.inMemoryPrefs) {
    engine.provide(PreferenceStore::openInMemory());
  } else {
    std::filesystem::path folder = options.dataDir.empty() ? defaultDataFolder() : std::filesystem::path(options.dataDir);
    std::string error;
    auto store = PreferenceStore::openFile(folder / "prefs.sqlite", &error);
    if (!store) {
      log::line("cannot open the saved preferences (" + error + "); this run keeps them in memory only");
      store = PreferenceStore::openInMemory();
    }
    engine.provide(std::move(store));
  }
  SceneDirector::Options sceneOptions;
  sceneOptions.levelSceneIndex = options.levelSceneIndex;
  sceneOptions.fixedLoadFrames = options.headless;
  SceneDirector& scenes = engine.provide(std::make_unique<SceneDirector>(engine, sceneOptions));
  // A scene's nav mesh is built on the load's worker thread and handed over on activation.
  scenes.addPreparer([](const SceneDefinition& scene) -> std::function<void()> {
    std::shared_ptr<NavMesh> mesh = NavMesh::build(collectNavGeometry(scene));
    return [mesh] {
      if (NavigationService* nav = NavigationService::current()) nav->useMesh(mesh);
    };
  });
  // Frame modules, in the order their hooks must run within each step: animators advance
  // before agents move (step 7).
  installInput(engine, options);
  installPhysics(engine);
  installAnimation(engine);
  installNavigation(engine);
  installAudio(engine, options);
  installUi(engine);
  installServices(engine, options);
  installAds(engine);
  installRender(engine);
}

}  // namespace wb
