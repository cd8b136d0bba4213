// The animator component: plays a controller's state machine on its object, holds the
// parameters, answers per-layer state samples and fires animation events. No posing or drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "animation/AnimatorController.h"
#include "animation/Skeleton.h"
#include "core/Describe.h"

namespace wb {

class SkinnedModel;

// What one layer is playing, as a value that game code may keep across frames (it holds the
// controller it came from, so it stays readable after the animator changes controller).
// A default sample is of no state: every name test is false and its times are 0.
class StateSample {
 public:
  StateSample() = default;

  bool valid() const { return state_ != nullptr; }
  // "Idle" or "Base Layer.Idle".
  bool isName(std::string_view name) const;
  // The hash of either form (Animator::hashOf).
  bool isName(std::int32_t hash) const;
  bool hasTag(std::string_view tag) const;
  const std::string& name() const;
  const std::string& tag() const;
  const std::string& fullPath() const;
  int layer() const { return layer_; }
  // Playback since the state began, in clip lengths: 0.5 is half way, 2.25 a quarter into the
  // third loop. A clip that does not loop keeps counting past 1 while it holds its last pose.
  double normalizedTime() const { return normalizedTime_; }
  // The clip's length in seconds at speed 1.
  double length() const;
  double speed() const;
  bool loop() const;

 private:
  friend class Animator;
  std::shared_ptr<const AnimatorController> controller_;
  const AnimatorState* state_ = nullptr;  // owned by controller_
  int layer_ = -1;
  double normalizedTime_ = 0;
};

// What the renderer needs to pose one layer: the state it shows, the state it blends to and
// how far the blend has come (0: all source, 1: all destination).
struct LayerPose {
  StateSample from;
  StateSample to;  // invalid unless blending
  float blend = 0;
  float weight = 1;
};

// Which bone each clip track drives, per layer and state, one binding per clip the state shows
// (its clip, or each blend point's).
using ClipBindings = std::vector<std::vector<std::vector<std::vector<int>>>>;

// All that posing reads of an animator at one moment, kept so that the pose can be made later
// exactly as it would have been made then: a fighter's limbs are posed only once looked at.
struct PoseRecipe {
  // One playing state of a layer.
  struct Side {
    const AnimatorState* state = nullptr;  // null: nothing to lay on
    const std::vector<std::vector<int>>* bindings = nullptr;
    double phase = 0;                      // through the state, 0..1
    std::size_t a = 0, b = 0;              // the blend points a blend state shows, and how far
    float t = 0;                           // from a to b
    glm::vec3 extracted{0.f};              // root travel moved into the object already
  };
  struct Layer {
    Side current, next;
    bool blending = false;
    float blend = 0, weight = 1;
  };
  std::shared_ptr<const AnimatorController> controller;  // holds the states and clips
  std::shared_ptr<const ClipBindings> bindings;          // holds the bindings
  std::vector<Layer> layers;                             // those with a weight
  int rootBone = -1;
};

class Animator : public Component {
  WB_TYPE(Animator, Component)
 public:
  // Setting this field (from code, content or the console) replaces the controller: layers
  // restart in their default states and parameters take their defaults, as with a new animator.
  std::shared_ptr<AnimatorController> controller;
  // Multiplies game time for every layer; 0 stops playback and events.
  float speed = 1;
  // Whether the clips' own travel moves the object (see "Root motion" below).
  bool applyRootMotion = false;

  static void describe(Describe<Animator>& d);

  void setController(std::shared_ptr<AnimatorController> next);
  static std::int32_t hashOf(std::string_view name) { return animatorHash(name); }

  // Parameters, by name or by hash. An unknown name, or a name of another type, is logged
  // once and ignored; reads of it give false or 0.
  void setTrigger(std::string_view name);
  void setTrigger(std::int32_t hash);
  void resetTrigger(std::string_view name);
  void resetTrigger(std::int32_t hash);
  void setBool(std::string_view name, bool value);
  void setBool(std::int32_t hash, bool value);
  void setInt(std::string_view name, int value);
  void setInt(std::int32_t hash, int value);
  void setFloat(std::string_view name, float value);
  void setFloat(std::int32_t hash, float value);
  // One step of `deltaTime` towards `target`, easing in and out so that it arrives in about
  // `dampTime`; called every step with the same target, the value settles there without overshoot.
  void setFloat(std::string_view name, float target, float dampTime, float deltaTime);
  bool isTriggerSet(std::string_view name) const;
  bool getBool(std::string_view name) const;
  bool getBool(std::int32_t hash) const;
  int getInt(std::string_view name) const;
  int getInt(std::int32_t hash) const;
  float getFloat(std::string_view name) const;
  float getFloat(std::int32_t hash) const;
  bool hasParameter(std::string_view name) const;
  // Any parameter's value (a trigger reads true while set); none when there is no such parameter.
  std::optional<Value> parameterValue(std::string_view name) const;

  // States. A request takes effect at the animators' advance of this frame (the engine's step
  // 7); until then, and while a blend runs, the sample stays on the state being left.
  // `state` is "State" or "Layer.State"; `layer` -1 means the first layer that has it. An empty
  // name means the state the layer is in now, restarted. Unknown states are logged once.
  //   crossFade: the blend lasts a fraction of the current state's length; the destination
  //              starts at a fraction of its own length.
  //   crossFadeSeconds: the blend lasts `seconds`; the destination starts `offsetSeconds` in.
  //   play: a switch without blend, starting at a fraction of the clip.
  // A zero-length cross-fade is a play.
  void crossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0);
  void crossFadeSeconds(std::string_view state, float seconds, int layer = -1, float offsetSeconds = 0);
  void play(std::string_view state, int layer = -1, float normalizedTime = 0);
  bool hasState(std::string_view state, int layer = -1) const;

  // Per-layer reads. Out-of-range layers give an invalid sample and false.
  StateSample sample(int layer) const;
  StateSample nextSample(int layer) const;  // the blend's destination; invalid when not blending
  bool inTransition(int layer) const;
  float blendWeight(int layer) const;
  LayerPose pose(int layer) const;
  int layerCount() const;
  int layerIndex(std::string_view layerName) const;
  std::string layerName(int layer) const;
  float layerWeight(int layer) const;
  void setLayerWeight(int layer, float weight);

  // The pose the layers show now on `skeleton`: each layer samples its state's clip at the
  // state's time, cross-fades to the state it blends to by the blend's progress, and is laid
  // over the layers below by its weight (the first layer counts in full). Bones no clip moves
  // keep their rest pose.
  void evaluatePose(const Skeleton& skeleton, Pose& pose) const;
  // What evaluatePose reads, now, into `recipe` (keeping its memory); and the pose it gives.
  void poseRecipe(const Skeleton& skeleton, PoseRecipe& recipe) const;
  static void pose(const PoseRecipe& recipe, const Skeleton& skeleton, Pose& pose);

  // Root motion. While it is on, each advance takes the root bone's travel over the ground out
  // of the pose and moves the object by it: the horizontal displacement of the root between the
  // clip times the advance began and ended at (across a loop's wrap, and blended with the same
  // weights as the poses), turned to the object's facing and scaled as its model is drawn. The
  // drawn body so moves once, with the object. While it is off the travel stays in the pose, and
  // what was taken out before stays out until the state ends, so that switching it never makes
  // the body jump. An object without a SkinnedModel has no skeleton to read a root from.
  // It is on with applyRootMotion, unless whoever drives the object's body has taken it over
  // (the character motor, over a simulated body that a move by hand would teleport): then the
  // driver says whether it is on, and the animator keeps the travel for it instead of moving
  // the object. An object without a driver is moved through its transform, which is how a
  // kinematic body (an enemy's) and its nav agent are moved by hand anyway.
  void driveRootMotion(bool on);
  bool rootMotionOn() const { return rootDriven_ ? rootDriverOn_ : applyRootMotion; }
  // The world travel kept for the driver since its last take; taking it clears it.
  glm::vec3 takeRootMotion();

  // Moves playback on by `gameSeconds` times `speed`: pending requests, clip time and events,
  // blends, then the transitions. The animation system calls it once a frame; an event handler
  // may cross-fade, swap the controller or destroy the object without harm.
  void advance(double gameSeconds);

 protected:
  void onWake() override { sync(); }

 private:
  struct Playing {
    int state = -1;
    double time = 0;       // seconds of clip played since the state began
    double lastTime = 0;   // `time` when the latest advance began, for exit times
    glm::vec3 extracted{0.f};  // this state's root travel moved into the object, in the model's space
  };
  struct Request {
    int state = -1;
    bool restart = false;  // the layer's own current state, whatever it is at the advance
    double duration = 0;
    bool normalizedDuration = false;
    double offset = 0;
    bool normalizedOffset = false;
  };
  struct LayerRun {
    Playing current;
    Playing next;
    bool blending = false;
    double blendElapsed = 0;
    double blendDuration = 0;
    float weight = 1;
    std::optional<Request> request;
  };
  struct Param {
    double value = 0;
    double velocity = 0;  // of the damped float
  };

  // Rebinds to `controller` when the field was changed behind the animator's back.
  void sync() const;
  int param(std::string_view name, ParameterType type, bool quiet = false) const;
  int param(std::int32_t hash, ParameterType type) const;
  void report(const std::string& what) const;
  void request(std::string_view state, int layer, Request r);
  void applyRequest(LayerRun& run, const AnimatorLayer& def);
  void start(LayerRun& run, const AnimatorLayer& def, int state, double duration, double offsetSeconds);
  void takeTransitions(int layer);
  bool conditionsHold(const StateTransition& t) const;
  StateSample makeSample(int layer, const Playing& p) const;
  // The value of the parameter a blend state blends its clips by (0 without one).
  float blendValue(const AnimatorState& state) const;
  PoseRecipe::Side side(int layer, const Playing& p) const;
  void bindClips(const Skeleton& skeleton) const;
  // Where the state's clip (or blend) puts the root bone at a fraction of the state; false when
  // it does not move the root.
  bool rootAt(int layer, const AnimatorState& state, int stateIndex, double phase, glm::vec3& out) const;
  // The root's horizontal travel over the playing state's latest advance, and the part of it the
  // pose shows (less the whole loops a looping clip starts again from); false as rootAt.
  bool stateTravel(int layer, const Playing& p, glm::vec3& travel, glm::vec3& drawn) const;
  // Takes one layer's share of this advance's root travel out of its states and moves the
  // object by it (or keeps it for the driver). `below` is the travel of the layers beneath, as
  // the pose of a layer is laid over theirs; it comes back with this layer's laid on.
  void moveByRoot(int layer, double dt, const SkinnedModel& model, glm::vec3& below);
  // Fires the events of `state` between two clip times; false once the animator is gone or rebound.
  bool fireEvents(const AnimatorState& state, double from, double to);

  // Operations for content and the console (the overloads above cannot be named there).
  void setTriggerOp(std::string name) { setTrigger(std::string_view(name)); }
  void resetTriggerOp(std::string name) { resetTrigger(std::string_view(name)); }
  void playOp(std::string name) { play(name); }

  mutable std::shared_ptr<const AnimatorController> bound_;
  mutable std::vector<LayerRun> layers_;
  mutable std::vector<Param> params_;
  mutable std::uint64_t binding_ = 0;  // bumped on every rebind
  // Which bone each clip track drives, per layer and state, for the skeleton last posed.
  mutable const Skeleton* clipSkeleton_ = nullptr;
  mutable std::size_t clipSkeletonBones_ = 0;
  mutable std::uint64_t clipBinding_ = 0;
  mutable std::shared_ptr<const ClipBindings> clipTracks_;
  // The bone root motion reads (-1 for none), and its parent's frame in the model's space.
  mutable int rootBone_ = -1;
  mutable glm::mat3 rootFrame_{1.f};
  mutable PoseRecipe recipe_;  // evaluatePose's, kept for its memory
  bool rootDriven_ = false;
  bool rootDriverOn_ = false;
  glm::vec3 rootKept_{0.f};
  bool advancing_ = false;
  bool posedForEvents_ = false;  // this advance has posed the object's model for its handlers
};

}  // namespace wb
