// The Tween component: a configured change of an object's scale, opacity, position or rotation
// over time ("show" pops a panel up, "hide" fades it out), restarted by its id, ending with
// calls by name. It runs in game time. Other motion (easing cameras, bars) is the game's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Describe.h"
#include "ui/NamedCall.h"

namespace wb {

// Scale: the local scale; Fade: the opacity of the object's ScreenRect (from.x to to.x; a
// ScreenRect is added if the object has none); Move: the local position; Turn: the local
// rotation as Euler degrees.
enum class TweenKind { Scale, Fade, Move, Turn };
const EnumTable& enumTable(TweenKind);

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };
const EnumTable& enumTable(Ease);
float applyEase(Ease ease, float t);

class Tween : public Component {
  WB_TYPE(Tween, Component)
 public:
  std::string id;  // "show", "hide"
  TweenKind kind = TweenKind::Scale;
  glm::vec3 from{0.f};
  glm::vec3 to{1.f};
  float duration = 0.3f;  // seconds
  float delay = 0.f;
  Ease ease = Ease::OutQuad;
  bool playOnEnable = false;  // restart whenever the object becomes active
  bool realTime = false;      // run on unscaled time (a menu over a paused game)
  bool deactivateWhenDone = false;
  // Run once at the end, after the last value is applied: content starts things here.
  std::vector<NamedCall> whenDone;

  static void describe(Describe<Tween>& d) {
    d.field("id", &Tween::id)
        .field("kind", &Tween::kind)
        .field("from", &Tween::from)
        .field("to", &Tween::to)
        .field("duration", &Tween::duration)
        .field("delay", &Tween::delay)
        .field("ease", &Tween::ease)
        .field("playOnEnable", &Tween::playOnEnable)
        .field("realTime", &Tween::realTime)
        .field("deactivateWhenDone", &Tween::deactivateWhenDone)
        .field("whenDone", &Tween::whenDone)
        .op("Play", &Tween::restart)
        .op("Restart", &Tween::restartByIdOp)
        .op("Stop", &Tween::stop)
        .op("Finish", &Tween::finish)
        .op("IsPlaying", &Tween::playing);
  }

  // Starts this tween from its beginning (the `from` value is applied at once).
  void restart();
  // Restarts every tween with this id on this component's object; returns how many.
  int restartById(std::string_view tweenId);
  // Restarts every tween with this id on `object`; returns how many (0: nothing has that id).
  static int restartById(SceneObject& object, std::string_view tweenId);
  // Stops where it is, without the end calls.
  void stop() { playing_ = false; }
  // Jumps to the end: the last value, then the end calls.
  void finish();
  bool playing() const { return playing_; }
  // 0 at the start (and during the delay), 1 at the end.
  float progress() const;

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  void restartByIdOp(std::string tweenId) { restartById(tweenId); }
  double now() const;
  void apply(float t);
  bool playing_ = false;
  double started_ = 0;
};

}  // namespace wb
