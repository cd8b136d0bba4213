// Reading an animator controller from its JSON document, with content errors that name the
// file, the JSON pointer and what was expected. The data it builds is in AnimatorController.h.
//
//   { "kind": "AnimatorController",
//     "parameters": [ {"name": "walk", "type": "bool", "default": false},
//                     {"name": "punch1", "type": "trigger"}, {"name": "AttackID", "type": "int"} ],
//     "layers": [ { "name": "Base Layer", "weight": 1, "defaultState": "Idle",
//       "states": [ { "name": "Idle", "tag": "", "length": 2, "loop": true, "speed": 1,
//                     "events": [ {"time": 0.4, "operation": "Check4Hit", "int": 1} ],
//                     "transitions": [ {"to": "Walk", "duration": 0.25,
//                                       "conditions": [ {"parameter": "walk", "equals": true} ]} ] } ],
//       "anyState": [ {"to": "Hit1", "conditions": [ {"parameter": "hit"} ], "duration": 0.05} ] } ] }
//
// A condition without a test is "trigger set"; bools take "equals"; ints "equals", "notEquals",
// "greater" or "less"; floats "greater", "less" or "equals". A transition needs conditions or an
// "exitTime" (normalized); "duration" is in seconds, "normalizedDuration" a fraction of the source's
// length. An event carries at most one of "int", "float", "string" or "asset" (an asset id).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string_view>

#include "animation/AnimatorController.h"
#include "content/AssetLibrary.h"

namespace wb {

// Reports every fault into `errors`; faulty pieces (a transition to an unknown state, an event
// with a bad argument) are left out and the rest is kept. Returns nullptr only when nothing
// playable is left (no layer with a state).
std::shared_ptr<AnimatorController> parseAnimatorController(const nlohmann::json& doc, ContentErrors& errors);

// The same from JSON text, for tests and tools that hold the text rather than a document.
std::shared_ptr<AnimatorController> parseAnimatorControllerText(std::string_view json, ContentErrors& errors);

}  // namespace wb
