// The animator controller asset: parameters, layers, states with their clip, length and events,
// and the transitions between states. Plain, immutable data; playback lives in Animator.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "animation/AnimationClip.h"
#include "core/Asset.h"
#include "core/Value.h"

namespace wb {

// The 32-bit hash that game code may keep instead of a parameter or state name (FNV-1a, so
// the value is the same on every run and every machine).
std::int32_t animatorHash(std::string_view name);

enum class ParameterType { Trigger, Bool, Int, Float };

struct AnimatorParameter {
  std::string name;
  std::int32_t hash = 0;
  ParameterType type = ParameterType::Float;
  // The starting value: a bool or trigger reads `number != 0`, an int reads it truncated.
  double defaultValue = 0;
};

enum class ConditionTest { TriggerSet, IsTrue, IsFalse, Greater, Less, Equals, NotEquals };

struct TransitionCondition {
  int parameter = -1;  // index into AnimatorController::parameters
  ConditionTest test = ConditionTest::TriggerSet;
  double threshold = 0;
};

struct AnimationEvent {
  double time = 0;        // seconds into the clip, 0 .. length
  std::string operation;  // called on every component of the animator's object that has it
  Value argument;         // none, an int, a float, a string or an asset
};

struct StateTransition {
  int to = -1;  // a state of the same layer
  std::vector<TransitionCondition> conditions;
  // The source's normalized time from which the transition may be taken; none: at any time.
  std::optional<double> exitTime;
  double duration = 0;              // seconds, or a fraction of the source's length
  bool normalizedDuration = false;
  double offset = 0;                // where the destination starts, as a fraction of its length
  // Whether taking the transition clears the triggers its conditions test. Off only when two
  // transitions on different layers are meant to react to one trigger.
  bool consumeTriggers = true;
  // Any-state transitions only: whether it may restart the state the layer is already in.
  bool toSelf = false;
};

struct AnimatorState {
  std::string name;
  std::string tag;
  std::string fullPath;  // "Layer.State"
  std::int32_t nameHash = 0;
  std::int32_t fullPathHash = 0;
  std::int32_t tagHash = 0;
  double length = 1;     // seconds of clip at speed 1; always above 0
  // The keyframes the state shows, spread over `length`; none: the state moves no bone (the
  // rest pose on the first layer, nothing laid over on the others).
  std::shared_ptr<const AnimationClip> clip;
  // Or clips blended by a float parameter (how fast a fighter moves picks between standing,
  // walking and running): each point holds at its parameter value, values between two points
  // mix their clips, values beyond the ends hold the end clip. Sorted by `at`.
  struct BlendPoint {
    float at = 0;
    std::shared_ptr<const AnimationClip> clip;
  };
  std::vector<BlendPoint> blend;
  int blendParameter = -1;  // index into the controller's parameters
  bool loop = false;
  double speed = 1;
  std::vector<AnimationEvent> events;          // sorted by time
  std::vector<StateTransition> transitions;    // tried in order
};

struct AnimatorLayer {
  std::string name;
  double weight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<StateTransition> anyState;  // tried before the current state's own transitions

  int findState(std::string_view stateName) const;  // -1 when absent
};

class AnimatorController : public Asset {
 public:
  static constexpr const char* assetKind = "AnimatorController";

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;  // at least one

  int findParameter(std::string_view name) const;
  int findParameter(std::int32_t hash) const;
  int findLayer(std::string_view name) const;
  // A state by "State" on `layer`, or by "Layer.State"; with layer -1, the first layer that has
  // it. Returns false when no layer has it.
  bool findState(std::string_view name, int layer, int& outLayer, int& outState) const;
};

}  // namespace wb
