// Tweens: easing, applying a value of each kind, and timing from the moment of the restart.
// Elapsed time is measured from a start stamp, not summed per frame, so the end falls at the
// same game time whatever order components update in.
#include "services/Tween.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "ui/Layout.h"

namespace wb {

const EnumTable& enumTable(TweenKind) {
  static const EnumTable table("TweenKind", {{"Scale", 0}, {"Fade", 1}, {"Move", 2}, {"Turn", 3}});
  return table;
}

const EnumTable& enumTable(Ease) {
  static const EnumTable table("Ease",
                               {{"Linear", 0}, {"InQuad", 1}, {"OutQuad", 2}, {"InOutQuad", 3}, {"OutBack", 4}});
  return table;
}

float applyEase(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::OutBack: {
      // Overshoots by about 10% before settling: the usual "pop" of a panel appearing.
      const float c = 1.70158f, u = t - 1.f;
      return 1.f + (c + 1.f) * u * u * u + c * u * u;
    }
  }
  return t;
}

double Tween::now() const {
  const Clock& c = Engine::current().clock();
  return realTime ? c.unscaledTime() : c.time();
}

float Tween::progress() const {
  if (!playing_) return 0.f;
  const double elapsed = now() - started_ - delay;
  if (elapsed <= 0) return 0.f;
  return duration <= 0.f ? 1.f : float(std::min(1.0, elapsed / duration));
}

void Tween::apply(float t) {
  const glm::vec3 v = from + (to - from) * applyEase(ease, t);
  SceneObject& o = object();
  switch (kind) {
    case TweenKind::Scale: o.setLocalScale(v); break;
    case TweenKind::Move: o.setLocalPosition(v); break;
    case TweenKind::Turn: o.setLocalRotation(glm::quat(glm::radians(v))); break;
    case TweenKind::Fade: {
      ScreenRect* r = o.get<ScreenRect>();
      if (!r) r = o.add<ScreenRect>();  // the default rectangle covers the parent, as none did
      r->opacity = std::clamp(v.x, 0.f, 1.f);
      break;
    }
  }
}

void Tween::restart() {
  playing_ = true;
  started_ = now();
  apply(0.f);
}

int Tween::restartById(std::string_view tweenId) { return restartById(object(), tweenId); }

int Tween::restartById(SceneObject& object, std::string_view tweenId) {
  int count = 0;
  // By index: a fade adds a ScreenRect to the object it walks.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    if (auto* t = dynamic_cast<Tween*>(object.components()[i].get()); t && t->id == tweenId) {
      t->restart();
      ++count;
    }
  }
  return count;
}

void Tween::finish() {
  if (!playing_) return;
  playing_ = false;
  apply(1.f);
  // The end calls may restart this tween (a looping pulse); they see it stopped first.
  if (deactivateWhenDone) object().setActive(false);
  runCalls(whenDone);
}

void Tween::onEnabled() {
  if (playOnEnable) restart();
}

void Tween::onFrame() {
  if (!playing_) return;
  const double elapsed = now() - started_;
  // A hair of tolerance: 0.5 s is 30 frames of 1/60 s, which sum to a little under 0.5.
  if (elapsed + 1e-6 >= double(delay) + double(std::max(0.f, duration))) {
    finish();
    return;
  }
  apply(progress());
}

}  // namespace wb
