// Finding the engine's preference store.
#include "prefs/Prefs.h"

#include "core/Engine.h"

namespace wb {

PreferenceStore& prefs() {
  Engine& engine = Engine::current();
  if (auto* store = engine.find<PreferenceStore>()) return *store;
  return engine.provide(PreferenceStore::openInMemory());
}

}  // namespace wb
