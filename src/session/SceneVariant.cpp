// Removing the other variants' pieces.
#include "session/SceneVariant.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "scenes/SceneDirector.h"

void SceneVariant::onWake() {
  const int index = wb::scenes().activeIndex();
  for (const Piece& p : pieces) {
    if (!p.object) continue;
    if (std::find(p.sceneIndices.begin(), p.sceneIndices.end(), index) == p.sceneIndices.end()) {
      // At once: a piece waking later in this same activation must never run.
      world().destroyNow(*p.object);
    }
  }
}
