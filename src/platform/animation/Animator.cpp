// Playback of a controller: parameters, requests, clip time, events, blends and transitions.
// The order of one advance is fixed in Animator::advance; the frame that calls it is in Engine.h.
#include "animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "animation/SkinnedModel.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"

namespace wb {
namespace {

// Blends are sums of frame times; this keeps a 0.2 s blend at 1/60 s from lasting a 13th frame.
constexpr double kTimeTolerance = 1e-9;
// A clip far shorter than a frame at a high speed would fire one event many times per frame;
// beyond this many passes in one advance the rest are dropped (and logged once).
constexpr int kMaxEventPasses = 256;

const char* kindName(ParameterType t) {
  switch (t) {
    case ParameterType::Trigger: return "a trigger";
    case ParameterType::Bool: return "a bool";
    case ParameterType::Int: return "an int";
    case ParameterType::Float: return "a float";
  }
  return "a parameter";
}

const std::string& emptyString() {
  static const std::string s;
  return s;
}

// Calls the event's operation on every component of the object that has it, as
// SceneObject::broadcast does, but with the receivers held as handles: a handler may destroy
// the object at once, and the loop must not read it afterwards.
void broadcastEvent(SceneObject& object, const AnimationEvent& e) {
  std::vector<std::pair<Ref<Component>, const OperationInfo*>> receivers;
  for (const auto& c : object.components()) {
    if (const OperationInfo* op = c->type().operation(e.operation)) receivers.emplace_back(c.get(), op);
  }
  const std::string name = object.name();
  if (receivers.empty()) {
    log::once("no component of " + name + " has an operation " + e.operation);
    return;
  }
  for (const auto& [ref, op] : receivers) {
    Component* c = ref.get();
    if (!c) continue;
    const std::string& typeName = c->type().name;
    std::string why;
    if (!invokeOperation(*c, *op, e.argument, nullptr, &why)) log::once(name + "/" + typeName + "." + why);
  }
}

// How far into its clip a state is at `time` seconds of playback, as a fraction of its length: a
// looping state wraps, one that holds its end stays at 1.
double phaseOf(const AnimatorState& state, double time) {
  if (state.loop) time = std::fmod(time, state.length);
  return std::min(time, state.length) / state.length;
}

// Which of a blend state's points a parameter value shows: the two around it and how far it is
// from the first to the second; beyond the ends, the end point on both sides.
struct BlendSpan {
  std::size_t a = 0, b = 0;
  float t = 0;
};
BlendSpan spanOf(const AnimatorState& state, float at) {
  std::size_t hi = 0;
  while (hi < state.blend.size() && state.blend[hi].at < at) ++hi;
  if (hi == 0 || hi == state.blend.size()) {
    const std::size_t i = hi == 0 ? 0 : hi - 1;
    return {i, i, 0.f};
  }
  const float from = state.blend[hi - 1].at, to = state.blend[hi].at;
  return {hi - 1, hi, to > from ? (at - from) / (to - from) : 1.f};
}

// The bone whose travel root motion reads: the hips, which the body hangs from, by the name every
// fighter's skeleton gives them. Above them may sit a node of the file's own (the model's root),
// which no clip moves.
constexpr std::string_view kRootBoneName = "Hips";

}  // namespace

// ---- StateSample ----

bool StateSample::isName(std::string_view name) const {
  return state_ && (state_->name == name || state_->fullPath == name);
}

bool StateSample::isName(std::int32_t hash) const {
  return state_ && (state_->nameHash == hash || state_->fullPathHash == hash);
}

bool StateSample::hasTag(std::string_view tag) const { return state_ && state_->tag == tag; }
const std::string& StateSample::name() const { return state_ ? state_->name : emptyString(); }
const std::string& StateSample::tag() const { return state_ ? state_->tag : emptyString(); }
const std::string& StateSample::fullPath() const { return state_ ? state_->fullPath : emptyString(); }
double StateSample::length() const { return state_ ? state_->length : 0; }
double StateSample::speed() const { return state_ ? state_->speed : 0; }
bool StateSample::loop() const { return state_ && state_->loop; }

// ---- binding ----

void Animator::describe(Describe<Animator>& d) {
  d.field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .field("rootMotion", &Animator::applyRootMotion)
      .op("setTrigger", &Animator::setTriggerOp)
      .op("resetTrigger", &Animator::resetTriggerOp)
      .op("playState", &Animator::playOp);
}

void Animator::setController(std::shared_ptr<AnimatorController> next) {
  controller = std::move(next);
  sync();
}

void Animator::sync() const {
  if (bound_ == controller) return;
  bound_ = controller;
  ++binding_;
  layers_.clear();
  params_.clear();
  if (!bound_) return;
  layers_.resize(bound_->layers.size());
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const AnimatorLayer& def = bound_->layers[l];
    layers_[l].current.state = def.states.empty() ? -1 : def.defaultState;
    layers_[l].weight = float(def.weight);
  }
  params_.resize(bound_->parameters.size());
  for (std::size_t p = 0; p < params_.size(); ++p) {
    const AnimatorParameter& def = bound_->parameters[p];
    double v = def.defaultValue;
    if (def.type == ParameterType::Bool || def.type == ParameterType::Trigger) v = v != 0 ? 1 : 0;
    if (def.type == ParameterType::Int) v = std::trunc(v);
    params_[p].value = v;
  }
}

void Animator::report(const std::string& what) const {
  std::string who = object().name();
  if (bound_ && !bound_->id().empty()) who += " (" + bound_->id() + ")";
  log::once(who + ": " + what);
}

// ---- parameters ----

int Animator::param(std::string_view name, ParameterType type, bool quiet) const {
  sync();
  if (!bound_) {
    if (!quiet) report("the animator has no controller");
    return -1;
  }
  int i = bound_->findParameter(name);
  if (i < 0) {
    if (!quiet) report("the animator has no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  ParameterType actual = bound_->parameters[std::size_t(i)].type;
  if (actual != type) {
    if (!quiet) {
      report("the animator's parameter \"" + std::string(name) + "\" is " + kindName(actual) + ", not " +
             kindName(type));
    }
    return -1;
  }
  return i;
}

int Animator::param(std::int32_t hash, ParameterType type) const {
  sync();
  int i = bound_ ? bound_->findParameter(hash) : -1;
  if (i < 0) {
    report("the animator has no parameter with hash " + std::to_string(hash));
    return -1;
  }
  return param(bound_->parameters[std::size_t(i)].name, type);
}

void Animator::setTrigger(std::string_view name) {
  if (int i = param(name, ParameterType::Trigger); i >= 0) params_[std::size_t(i)].value = 1;
}
void Animator::setTrigger(std::int32_t hash) {
  if (int i = param(hash, ParameterType::Trigger); i >= 0) params_[std::size_t(i)].value = 1;
}
void Animator::resetTrigger(std::string_view name) {
  if (int i = param(name, ParameterType::Trigger); i >= 0) params_[std::size_t(i)].value = 0;
}
void Animator::resetTrigger(std::int32_t hash) {
  if (int i = param(hash, ParameterType::Trigger); i >= 0) params_[std::size_t(i)].value = 0;
}
void Animator::setBool(std::string_view name, bool value) {
  if (int i = param(name, ParameterType::Bool); i >= 0) params_[std::size_t(i)].value = value ? 1 : 0;
}
void Animator::setBool(std::int32_t hash, bool value) {
  if (int i = param(hash, ParameterType::Bool); i >= 0) params_[std::size_t(i)].value = value ? 1 : 0;
}
void Animator::setInt(std::string_view name, int value) {
  if (int i = param(name, ParameterType::Int); i >= 0) params_[std::size_t(i)].value = value;
}
void Animator::setInt(std::int32_t hash, int value) {
  if (int i = param(hash, ParameterType::Int); i >= 0) params_[std::size_t(i)].value = value;
}
void Animator::setFloat(std::string_view name, float value) {
  if (int i = param(name, ParameterType::Float); i >= 0) params_[std::size_t(i)] = {value, 0};
}
void Animator::setFloat(std::int32_t hash, float value) {
  if (int i = param(hash, ParameterType::Float); i >= 0) params_[std::size_t(i)] = {value, 0};
}

void Animator::setFloat(std::string_view name, float target, float dampTime, float deltaTime) {
  int i = param(name, ParameterType::Float);
  if (i < 0) return;
  Param& p = params_[std::size_t(i)];
  if (dampTime <= 0) {
    p = {target, 0};
    return;
  }
  if (deltaTime <= 0) return;
  // A critically damped spring stepped in closed form (the usual polynomial fit of the
  // exponential), so the result does not depend on how the time is cut into steps.
  const double omega = 2.0 / dampTime;
  const double x = omega * deltaTime;
  const double decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
  const double change = p.value - target;
  const double temp = (p.velocity + omega * change) * deltaTime;
  p.velocity = (p.velocity - omega * temp) * decay;
  double out = target + (change + temp) * decay;
  // Never past the target: a value easing up must not read above it for a frame.
  if ((target - p.value > 0) == (out > target)) {
    out = target;
    p.velocity = 0;
  }
  p.value = out;
}

bool Animator::isTriggerSet(std::string_view name) const {
  int i = param(name, ParameterType::Trigger);
  return i >= 0 && params_[std::size_t(i)].value != 0;
}
bool Animator::getBool(std::string_view name) const {
  int i = param(name, ParameterType::Bool);
  return i >= 0 && params_[std::size_t(i)].value != 0;
}
bool Animator::getBool(std::int32_t hash) const {
  int i = param(hash, ParameterType::Bool);
  return i >= 0 && params_[std::size_t(i)].value != 0;
}
int Animator::getInt(std::string_view name) const {
  int i = param(name, ParameterType::Int);
  return i >= 0 ? int(params_[std::size_t(i)].value) : 0;
}
int Animator::getInt(std::int32_t hash) const {
  int i = param(hash, ParameterType::Int);
  return i >= 0 ? int(params_[std::size_t(i)].value) : 0;
}
float Animator::getFloat(std::string_view name) const {
  int i = param(name, ParameterType::Float);
  return i >= 0 ? float(params_[std::size_t(i)].value) : 0.f;
}
float Animator::getFloat(std::int32_t hash) const {
  int i = param(hash, ParameterType::Float);
  return i >= 0 ? float(params_[std::size_t(i)].value) : 0.f;
}

bool Animator::hasParameter(std::string_view name) const {
  sync();
  return bound_ && bound_->findParameter(name) >= 0;
}

std::optional<Value> Animator::parameterValue(std::string_view name) const {
  sync();
  int i = bound_ ? bound_->findParameter(name) : -1;
  if (i < 0) return std::nullopt;
  double v = params_[std::size_t(i)].value;
  switch (bound_->parameters[std::size_t(i)].type) {
    case ParameterType::Trigger:
    case ParameterType::Bool: return Value(v != 0);
    case ParameterType::Int: return Value(std::int64_t(v));
    case ParameterType::Float: return Value(v);
  }
  return std::nullopt;
}

// ---- requests ----

void Animator::request(std::string_view state, int layer, Request r) {
  sync();
  if (!bound_) {
    report("the animator has no controller to play \"" + std::string(state) + "\" on");
    return;
  }
  if (layer >= int(layers_.size()) || layer < -1) {
    report("the animator has no layer " + std::to_string(layer));
    return;
  }
  int l = layer < 0 ? 0 : layer;
  if (state.empty()) {
    r.restart = true;
  } else if (!bound_->findState(state, layer, l, r.state)) {
    report("the animator has no state \"" + std::string(state) + "\"" +
           (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
    return;
  }
  // The latest request of a frame wins, as the last call of the game's code reads.
  layers_[std::size_t(l)].request = r;
}

void Animator::crossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset) {
  Request r;
  r.duration = std::max(0.f, normalizedDuration);
  r.normalizedDuration = true;
  r.offset = std::max(0.f, normalizedOffset);
  r.normalizedOffset = true;
  request(state, layer, r);
}

void Animator::crossFadeSeconds(std::string_view state, float seconds, int layer, float offsetSeconds) {
  Request r;
  r.duration = std::max(0.f, seconds);
  r.offset = std::max(0.f, offsetSeconds);
  request(state, layer, r);
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
  Request r;
  r.offset = std::max(0.f, normalizedTime);
  r.normalizedOffset = true;
  request(state, layer, r);
}

bool Animator::hasState(std::string_view state, int layer) const {
  sync();
  int l, s;
  return bound_ && bound_->findState(state, layer, l, s);
}

void Animator::applyRequest(LayerRun& run, const AnimatorLayer& def) {
  if (!run.request) return;
  Request r = *run.request;
  run.request.reset();
  int state = r.restart ? run.current.state : r.state;
  if (state < 0) return;
  double duration = r.duration;
  if (r.normalizedDuration && run.current.state >= 0) {
    duration *= def.states[std::size_t(run.current.state)].length;
  }
  double offset = r.normalizedOffset ? r.offset * def.states[std::size_t(state)].length : r.offset;
  start(run, def, state, duration, offset);
}

void Animator::start(LayerRun& run, const AnimatorLayer&, int state, double duration, double offsetSeconds) {
  Playing p;
  p.state = state;
  p.time = p.lastTime = offsetSeconds;
  run.blendElapsed = 0;
  if (duration <= 0 || run.current.state < 0) {
    run.current = p;
    run.next = {};
    run.blending = false;
    run.blendDuration = 0;
  } else {
    // A blend that interrupts another keeps the state the sample shows as its source.
    run.next = p;
    run.blending = true;
    run.blendDuration = duration;
  }
}

// ---- transitions ----

bool Animator::conditionsHold(const StateTransition& t) const {
  for (const TransitionCondition& c : t.conditions) {
    const double v = params_[std::size_t(c.parameter)].value;
    bool ok = false;
    switch (c.test) {
      case ConditionTest::TriggerSet:
      case ConditionTest::IsTrue: ok = v != 0; break;
      case ConditionTest::IsFalse: ok = v == 0; break;
      case ConditionTest::Greater: ok = v > c.threshold; break;
      case ConditionTest::Less: ok = v < c.threshold; break;
      case ConditionTest::Equals: ok = v == c.threshold; break;
      case ConditionTest::NotEquals: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

namespace {

// Whether playback reached the exit time: once and for good for a clip that holds its end (or an
// exit time past the first loop), once per loop for a looping clip, in the advance that passes it.
bool exitReached(double lastTime, double time, const AnimatorState& s, double exit) {
  const double from = lastTime / s.length;
  const double to = time / s.length;
  if (!s.loop || exit >= 1) return to >= exit;
  double pass = std::floor(from) + exit;
  if (pass <= from) pass += 1;
  return pass <= to;
}

}  // namespace

void Animator::takeTransitions(int layer) {
  const AnimatorLayer& def = bound_->layers[std::size_t(layer)];
  LayerRun& run = layers_[std::size_t(layer)];
  auto take = [&](const StateTransition& t, bool fromAnyState) {
    if (fromAnyState && !t.toSelf && t.to == (run.blending ? run.next.state : run.current.state)) return false;
    if (t.exitTime) {
      const AnimatorState& source = def.states[std::size_t(run.current.state)];
      if (!exitReached(run.current.lastTime, run.current.time, source, *t.exitTime)) return false;
    }
    if (!conditionsHold(t)) return false;
    // One transition takes a trigger: clearing it here keeps later layers from taking it too.
    if (t.consumeTriggers) {
      for (const TransitionCondition& c : t.conditions) {
        if (c.test == ConditionTest::TriggerSet) params_[std::size_t(c.parameter)].value = 0;
      }
    }
    double duration = t.duration;
    if (t.normalizedDuration) duration *= def.states[std::size_t(run.current.state)].length;
    start(run, def, t.to, duration, t.offset * def.states[std::size_t(t.to)].length);
    return true;
  };
  if (run.current.state < 0) return;
  for (const StateTransition& t : def.anyState) {
    if (take(t, true)) return;
  }
  // A running blend is interrupted only from any state: the game's reactions go that way,
  // and a blend that restarted on every matching frame would never finish.
  if (run.blending) return;
  for (const StateTransition& t : def.states[std::size_t(run.current.state)].transitions) {
    if (take(t, false)) return;
  }
}

// ---- advance ----

bool Animator::fireEvents(const AnimatorState& state, double from, double to) {
  if (to <= from || state.events.empty()) return true;
  Ref<Animator> self(this);
  const std::uint64_t binding = binding_;
  const AnimatorController* boundNow = bound_.get();
  // The handler may destroy this animator, rebind it, or assign its controller field.
  auto stillHere = [&] { return self && binding_ == binding && controller.get() == boundNow; };
  auto fire = [&](const AnimationEvent& e) {
    // A handler reads limbs (where a blow lands, where a star leaves the hand): they are posed
    // at this frame's clip times first, once per advance.
    if (!posedForEvents_) {
      posedForEvents_ = true;
      if (SkinnedModel* model = object().get<SkinnedModel>(); model && model->enabled()) model->refresh();
      if (!stillHere()) return false;
    }
    broadcastEvent(object(), e);
    return stillHere();
  };
  // Each event time is a point of playback; an advance covers [from, to), so consecutive
  // advances pass every point exactly once however the time is cut into frames.
  if (!state.loop) {
    for (const AnimationEvent& e : state.events) {
      if (e.time >= from && e.time < to && !fire(e)) return false;
    }
    return true;
  }
  const double len = state.length;
  // One loop back, so an event at the clip's end (which falls on the next loop's start) is seen.
  double firstLoop = std::max(0.0, std::floor(from / len) - 1);
  const double lastLoop = std::floor(to / len);
  // More loops in one advance than events may fire: only the last ones can.
  if (lastLoop - firstLoop > kMaxEventPasses) {
    firstLoop = lastLoop - kMaxEventPasses;
    report("state \"" + state.name + "\" loops too fast for its events; some were dropped");
  }
  int passes = 0;
  for (double k = firstLoop; k <= lastLoop; k += 1) {
    for (const AnimationEvent& e : state.events) {
      const double at = k * len + e.time;
      if (at < from || at >= to) continue;
      if (++passes > kMaxEventPasses) {
        report("state \"" + state.name + "\" loops too fast for its events; some were dropped");
        return true;
      }
      if (!fire(e)) return false;
    }
  }
  return true;
}

void Animator::advance(double gameSeconds) {
  // An event handler that advances the animator firing it would recurse; it waits its turn.
  if (advancing_) return;
  sync();
  if (!bound_) return;
  // Kept alive here: a handler may drop the last other reference to the controller.
  const std::shared_ptr<const AnimatorController> keep = bound_;
  Ref<Animator> self(this);
  const double dt = std::max(0.0, gameSeconds * double(speed));
  advancing_ = true;
  posedForEvents_ = false;
  // A handle: an event handler may remove the model between layers.
  Ref<SkinnedModel> rootModel(rootMotionOn() ? object().get<SkinnedModel>() : nullptr);
  glm::vec3 travelBelow(0.f);
  for (std::size_t l = 0; l < keep->layers.size(); ++l) {
    const AnimatorLayer& def = keep->layers[l];
    int currentState, nextState;
    double currentFrom, currentTo, nextFrom = 0, nextTo = 0;
    {
      LayerRun& run = layers_[l];
      applyRequest(run, def);
      run.current.lastTime = run.current.time;
      run.next.lastTime = run.next.time;
      if (run.current.state >= 0) run.current.time += dt * def.states[std::size_t(run.current.state)].speed;
      if (run.blending) run.next.time += dt * def.states[std::size_t(run.next.state)].speed;
      currentState = run.current.state;
      nextState = run.blending ? run.next.state : -1;
      currentFrom = run.current.lastTime;
      currentTo = run.current.time;
      if (run.blending) {
        nextFrom = run.next.lastTime;
        nextTo = run.next.time;
      }
      // Before the events, so that a handler reads the object where this frame's clips put it.
      if (const SkinnedModel* m = rootModel.get(); m && m->model && rootMotionOn()) {
        bindClips(m->model->skeleton);
        moveByRoot(int(l), dt, *m, travelBelow);
      }
    }
    // Handlers run between these steps, so nothing of the run is held across them.
    bool alive = currentState < 0 || fireEvents(def.states[std::size_t(currentState)], currentFrom, currentTo);
    if (alive && nextState >= 0) alive = fireEvents(def.states[std::size_t(nextState)], nextFrom, nextTo);
    if (!alive) {
      if (self) advancing_ = false;
      return;
    }
    LayerRun& run = layers_[l];
    if (run.blending) {
      run.blendElapsed += dt;
      if (run.blendElapsed >= run.blendDuration - kTimeTolerance) {
        run.current = run.next;
        run.next = {};
        run.blending = false;
        run.blendElapsed = run.blendDuration = 0;
      }
    }
    takeTransitions(int(l));
  }
  advancing_ = false;
}

// ---- poses ----

void Animator::bindClips(const Skeleton& skeleton) const {
  if (clipSkeleton_ == &skeleton && clipSkeletonBones_ == skeleton.bones.size() && clipBinding_ == binding_) return;
  clipSkeleton_ = &skeleton;
  rootBone_ = skeleton.find(kRootBoneName);
  if (rootBone_ < 0 && !skeleton.bones.empty()) rootBone_ = 0;
  // The root's travel is in its parent's frame; what lies above the hips does not move.
  rootFrame_ = glm::mat3(1.f);
  for (int b = rootBone_ >= 0 ? skeleton.bones[std::size_t(rootBone_)].parent : -1; b >= 0;
       b = skeleton.bones[std::size_t(b)].parent) {
    rootFrame_ = glm::mat3(skeleton.bones[std::size_t(b)].rest.matrix()) * rootFrame_;
  }
  clipSkeletonBones_ = skeleton.bones.size();
  clipBinding_ = binding_;
  // Made anew rather than changed: a recipe taken before still holds the bindings it named.
  auto tracks = std::make_shared<ClipBindings>(bound_->layers.size());
  for (std::size_t l = 0; l < bound_->layers.size(); ++l) {
    for (const AnimatorState& state : bound_->layers[l].states) {
      std::vector<std::vector<int>>& bindings = (*tracks)[l].emplace_back();
      if (state.clip) bindings.push_back(state.clip->bind(skeleton));
      for (const AnimatorState::BlendPoint& b : state.blend) bindings.push_back(b.clip->bind(skeleton));
    }
  }
  clipTracks_ = std::move(tracks);
}

float Animator::blendValue(const AnimatorState& state) const {
  return state.blendParameter >= 0 ? float(params_[std::size_t(state.blendParameter)].value) : 0.f;
}

PoseRecipe::Side Animator::side(int layer, const Playing& p) const {
  PoseRecipe::Side s;
  if (p.state < 0) return s;
  const AnimatorState& state = bound_->layers[std::size_t(layer)].states[std::size_t(p.state)];
  if (!state.clip && state.blend.empty()) return s;
  s.state = &state;
  s.bindings = &(*clipTracks_)[std::size_t(layer)][std::size_t(p.state)];
  s.phase = phaseOf(state, p.time);
  if (!state.clip) {
    const BlendSpan span = spanOf(state, blendValue(state));
    s.a = span.a;
    s.b = span.b;
    s.t = span.t;
  }
  s.extracted = p.extracted;
  return s;
}

namespace {

// Lays one playing state onto `pose` by `weight`.
void sampleSide(const PoseRecipe::Side& s, int rootBone, Pose& pose, float weight, Pose& scratch) {
  if (!s.state) return;
  const AnimatorState& state = *s.state;
  const auto& bindings = *s.bindings;
  // The state's clock runs in its length; the clip's keys in its own duration (equal for our
  // content, but a clip may be stretched over a state).
  const double u = s.phase;
  if (state.clip) {
    state.clip->sample(u * state.clip->duration, bindings[0], pose, weight);
  } else {
    const AnimationClip& a = *state.blend[s.a].clip;
    if (s.a == s.b) {
      a.sample(u * a.duration, bindings[s.a], pose, weight);
    } else {
      const AnimationClip& b = *state.blend[s.b].clip;
      scratch = pose;
      a.sample(u * a.duration, bindings[s.a], pose, weight);
      b.sample(u * b.duration, bindings[s.b], scratch, weight);
      blendTowards(pose, scratch, s.t);
    }
  }
  // The travel already moved into the object is not drawn again.
  if (rootBone >= 0 && std::size_t(rootBone) < pose.size() && s.extracted != glm::vec3(0.f)) {
    pose[std::size_t(rootBone)].translation -= s.extracted * weight;
  }
}

}  // namespace

bool Animator::rootAt(int layer, const AnimatorState& state, int stateIndex, double phase, glm::vec3& out) const {
  const auto& bindings = (*clipTracks_)[std::size_t(layer)][std::size_t(stateIndex)];
  if (rootBone_ < 0) return false;
  if (state.clip) return state.clip->translationAt(phase * state.clip->duration, bindings[0], rootBone_, out);
  if (state.blend.empty()) return false;
  // The blend's points weighed as posing weighs their poses.
  const BlendSpan span = spanOf(state, blendValue(state));
  auto pointAt = [&](std::size_t i, glm::vec3& v) {
    return state.blend[i].clip->translationAt(phase * state.blend[i].clip->duration, bindings[i], rootBone_, v);
  };
  glm::vec3 va(0.f), vb(0.f);
  const bool hasA = pointAt(span.a, va), hasB = pointAt(span.b, vb);
  if (!hasA && !hasB) return false;
  if (!hasA) va = vb;
  if (!hasB) vb = va;
  out = glm::mix(va, vb, span.t);
  return true;
}

bool Animator::stateTravel(int layer, const Playing& p, glm::vec3& travel, glm::vec3& drawn) const {
  if (p.state < 0) return false;
  const AnimatorState& state = bound_->layers[std::size_t(layer)].states[std::size_t(p.state)];
  glm::vec3 from(0.f), to(0.f);
  if (!rootAt(layer, state, p.state, phaseOf(state, p.lastTime), from)) return false;
  rootAt(layer, state, p.state, phaseOf(state, p.time), to);
  drawn = travel = to - from;
  if (state.loop) {
    // Each wrap passed adds one whole loop's travel (the clip's end less its start), which the
    // pose, starting its loop again, does not show.
    const double wraps = std::floor(p.time / state.length) - std::floor(p.lastTime / state.length);
    if (wraps != 0) {
      glm::vec3 start(0.f), end(0.f);
      rootAt(layer, state, p.state, 0.0, start);
      rootAt(layer, state, p.state, 1.0, end);
      travel += float(wraps) * (end - start);
    }
  }
  // The ground's travel only: a crouch or a fall keeps its height in the pose.
  travel.y = drawn.y = 0;
  return true;
}

void Animator::moveByRoot(int layer, double dt, const SkinnedModel& model, glm::vec3& below) {
  LayerRun& run = layers_[std::size_t(layer)];
  // Laid on as evaluatePose lays the poses: a state that does not move the root shows the
  // layers beneath there, so its travel is theirs.
  glm::vec3 current = below, next = below, travel(0.f), drawn(0.f);
  if (stateTravel(layer, run.current, travel, drawn)) {
    run.current.extracted += drawn;
    current = travel;
  }
  float blend = 0;
  if (run.blending) {
    if (stateTravel(layer, run.next, travel, drawn)) {
      run.next.extracted += drawn;
      next = travel;
    }
    // The weight the pose shows at the end of this advance.
    if (run.blendDuration > 0) blend = float(std::clamp((run.blendElapsed + dt) / run.blendDuration, 0.0, 1.0));
  }
  const float weight = layer == 0 ? 1.f : run.weight;
  const glm::vec3 laid = glm::mix(below, glm::mix(current, next, blend), weight);
  const glm::vec3 share = laid - below;
  below = laid;
  if (share == glm::vec3(0.f)) return;
  const glm::vec3 world(model.modelToWorld() * glm::vec4(rootFrame_ * share, 0.f));
  if (rootDriven_) {
    rootKept_ += world;
  } else if (RigidBody* body = PhysicsWorld::current() ? PhysicsWorld::current()->drivingBody(object()) : nullptr) {
    // A simulated body (a shove) owns the transform: a move by hand would teleport it, so it
    // carries the travel through its own step.
    body->carry(world);
  } else {
    object().setPosition(object().position() + world);
  }
}

void Animator::driveRootMotion(bool on) {
  rootDriven_ = true;
  if (!on) rootKept_ = glm::vec3(0.f);
  rootDriverOn_ = on;
}

glm::vec3 Animator::takeRootMotion() {
  const glm::vec3 kept = rootKept_;
  rootKept_ = glm::vec3(0.f);
  return kept;
}

void Animator::evaluatePose(const Skeleton& skeleton, Pose& pose) const {
  poseRecipe(skeleton, recipe_);
  Animator::pose(recipe_, skeleton, pose);
}

void Animator::poseRecipe(const Skeleton& skeleton, PoseRecipe& recipe) const {
  sync();
  recipe.controller = bound_;
  recipe.layers.clear();
  recipe.bindings.reset();
  if (!bound_) return;
  bindClips(skeleton);
  recipe.bindings = clipTracks_;
  recipe.rootBone = rootBone_;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const LayerRun& run = layers_[l];
    const float weight = l == 0 ? 1.f : run.weight;
    if (weight <= 0.f) continue;
    PoseRecipe::Layer& layer = recipe.layers.emplace_back();
    layer.weight = weight;
    layer.blending = run.blending;
    layer.blend = run.blending && run.blendDuration > 0
                      ? float(std::clamp(run.blendElapsed / run.blendDuration, 0.0, 1.0))
                      : 0.f;
    layer.current = side(int(l), run.current);
    if (run.blending) layer.next = side(int(l), run.next);
  }
}

void Animator::pose(const PoseRecipe& recipe, const Skeleton& skeleton, Pose& pose) {
  setRestPose(skeleton, pose);
  if (!recipe.controller) return;
  // Scratch for laying one pose over another, kept for its memory.
  thread_local Pose layerPose, nextPose, blendPose;
  for (const PoseRecipe::Layer& layer : recipe.layers) {
    // Each side of a cross-fade is the layers below with that state's clip laid on, so a bone
    // only the source moves eases back to what lies beneath rather than holding.
    layerPose = pose;
    sampleSide(layer.current, recipe.rootBone, layerPose, 1.f, blendPose);
    if (layer.blending) {
      nextPose = pose;
      sampleSide(layer.next, recipe.rootBone, nextPose, 1.f, blendPose);
      blendTowards(layerPose, nextPose, layer.blend);
    }
    blendTowards(pose, layerPose, layer.weight);
  }
}

// ---- reads ----

StateSample Animator::makeSample(int layer, const Playing& p) const {
  StateSample s;
  if (p.state < 0) return s;
  s.controller_ = bound_;
  s.state_ = &bound_->layers[std::size_t(layer)].states[std::size_t(p.state)];
  s.layer_ = layer;
  s.normalizedTime_ = p.time / s.state_->length;
  return s;
}

StateSample Animator::sample(int layer) const {
  sync();
  if (layer < 0 || layer >= int(layers_.size())) return {};
  return makeSample(layer, layers_[std::size_t(layer)].current);
}

StateSample Animator::nextSample(int layer) const {
  sync();
  if (layer < 0 || layer >= int(layers_.size()) || !layers_[std::size_t(layer)].blending) return {};
  return makeSample(layer, layers_[std::size_t(layer)].next);
}

bool Animator::inTransition(int layer) const {
  sync();
  return layer >= 0 && layer < int(layers_.size()) && layers_[std::size_t(layer)].blending;
}

float Animator::blendWeight(int layer) const {
  sync();
  if (layer < 0 || layer >= int(layers_.size())) return 0;
  const LayerRun& run = layers_[std::size_t(layer)];
  if (!run.blending || run.blendDuration <= 0) return 0;
  return float(std::clamp(run.blendElapsed / run.blendDuration, 0.0, 1.0));
}

LayerPose Animator::pose(int layer) const {
  LayerPose p;
  p.from = sample(layer);
  p.to = nextSample(layer);
  p.blend = blendWeight(layer);
  p.weight = layerWeight(layer);
  return p;
}

int Animator::layerCount() const {
  sync();
  return int(layers_.size());
}

int Animator::layerIndex(std::string_view layerName) const {
  sync();
  return bound_ ? bound_->findLayer(layerName) : -1;
}

std::string Animator::layerName(int layer) const {
  sync();
  if (!bound_ || layer < 0 || layer >= int(bound_->layers.size())) return {};
  return bound_->layers[std::size_t(layer)].name;
}

float Animator::layerWeight(int layer) const {
  sync();
  return layer >= 0 && layer < int(layers_.size()) ? layers_[std::size_t(layer)].weight : 0.f;
}

void Animator::setLayerWeight(int layer, float weight) {
  sync();
  if (layer >= 0 && layer < int(layers_.size())) layers_[std::size_t(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

}  // namespace wb
