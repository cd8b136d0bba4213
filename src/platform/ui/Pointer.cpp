// Pointer routing: hit test on press, capture until release, inside test on release.
// Widgets are kept by handle: a press may outlive the widget it started on.
#include "ui/Pointer.h"

#include "ui/Layout.h"

namespace wb {

bool PointerRouter::down(int pointer, glm::vec2 position) {
  if (held_.contains(pointer)) up(pointer, position);  // a lost release: end the old press first
  SceneObject* hit = ui::hitTest(position, pointer == 0);
  if (!hit) return false;
  Held h;
  h.press = h.last = position;
  if (Widget* w = ui::pointerHandlerFor(hit)) {
    h.widget = Ref<Widget>(w);
    held_[pointer] = h;
    w->pointerDown({pointer, position, position, {0.f, 0.f}});
  } else {
    held_[pointer] = h;
  }
  return true;
}

void PointerRouter::move(int pointer, glm::vec2 position) {
  auto it = held_.find(pointer);
  if (it == held_.end()) return;
  const glm::vec2 delta = position - it->second.last;
  it->second.last = position;
  if (Widget* w = it->second.widget.get()) w->pointerMove({pointer, position, it->second.press, delta});
}

void PointerRouter::up(int pointer, glm::vec2 position) {
  auto it = held_.find(pointer);
  if (it == held_.end()) return;
  const Held h = it->second;
  held_.erase(it);
  Widget* w = h.widget.get();
  if (!w) return;
  SceneObject* hit = ui::hitTest(position, pointer == 0);
  const bool inside = hit && (hit == &w->object() || hit->isDescendantOf(w->object()));
  w->pointerUp({pointer, position, h.press, position - h.last}, inside);
}

void PointerRouter::cancelAll() {
  auto all = std::move(held_);
  held_.clear();
  for (auto& [id, h] : all) {
    if (Widget* w = h.widget.get()) w->pointerCancel();
  }
}

void PointerRouter::dropStale() {
  for (auto it = held_.begin(); it != held_.end();) {
    const bool hadWidget = bool(it->second.widget.id());
    Widget* w = it->second.widget.get();
    if (hadWidget && (!w || !w->isActiveAndEnabled())) {
      if (w) w->pointerCancel();
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace wb
