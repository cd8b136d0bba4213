// Removing the other variants' pieces, and waking the groups that no checkpoint of this variant wakes.
#include "session/SceneVariant.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "enemies/EnemyAI_2.h"
#include "scenes/SceneDirector.h"

namespace {

bool belongs(const SceneVariant::Piece& p, int sceneIndex) {
  return std::find(p.sceneIndices.begin(), p.sceneIndices.end(), sceneIndex) != p.sceneIndices.end();
}

void wakeBrains(wb::SceneObject& o) {
  if (auto* brain = o.get<EnemyAI_2>()) brain->setEnabled(true);
  for (wb::SceneObject* child : o.children()) wakeBrains(*child);
}

}  // namespace

void SceneVariant::onWake() {
  const int index = wb::scenes().activeIndex();
  for (const Piece& p : pieces) {
    if (!p.object) continue;
    // At once: a piece waking later in this same activation must never run.
    if (!belongs(p, index)) world().destroyNow(*p.object);
  }
  for (const Piece& p : awake) {
    if (p.object && belongs(p, index)) wakeBrains(*p.object);
  }
}
