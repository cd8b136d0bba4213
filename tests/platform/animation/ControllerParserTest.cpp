// Reading controller JSON: what a well-formed file becomes, and the exact error that each kind
// of bad content gets (file, JSON pointer, expected against found), with the rest still usable.
#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "content/AssetLibrary.h"

namespace wb::test {
namespace {

std::shared_ptr<AnimatorController> parse(std::string_view json, ContentErrors& errors) {
  return parseAnimatorControllerText(json, errors);
}

TEST(ControllerParser, AWellFormedControllerKeepsEverythingItSays) {
  ContentErrors errors("animators/Sample.json");
  auto c = parse(R"({
    "kind": "AnimatorController",
    "parameters": [
      {"name": "walk", "type": "bool", "default": true},
      {"name": "punch1", "type": "trigger"},
      {"name": "AttackID", "type": "int", "default": 4},
      {"name": "InputMagnitude", "type": "float", "default": 0.5}
    ],
    "layers": [
      {"name": "Base Layer", "defaultState": "Walk", "states": [
        {"name": "Idle", "length": 2, "loop": true},
        {"name": "Walk", "tag": "Move", "length": 1.5, "loop": true, "speed": 1.25,
         "events": [{"time": 1, "operation": "Step", "string": "right"},
                    {"time": 0.25, "operation": "Step", "string": "left"},
                    {"time": 0, "operation": "Begin"}],
         "transitions": [{"to": "Idle", "normalizedDuration": 0.5, "offset": 0.25,
                          "conditions": [{"parameter": "walk", "equals": false},
                                         {"parameter": "InputMagnitude", "less": 0.1}]}]}
      ]},
      {"name": "FullBody", "weight": 0.5, "states": [{"name": "Null"}, {"name": "Hit1", "length": 0.6}],
       "anyState": [{"to": "Hit1", "duration": 0.05, "toSelf": true, "consumeTriggers": false,
                     "conditions": [{"parameter": "punch1"}, {"parameter": "AttackID", "notEquals": 3}]}]}
    ]})", errors);
  // An ASSERT, since everything below dereferences the controller. The check on the error list
  // follows it: a controller can be returned even when faults were reported, so a non-null pointer
  // alone does not prove that the text was read cleanly.
  ASSERT_TRUE(c);
  EXPECT_TRUE(errors.empty()) << errors.joined();

  ASSERT_EQ(c->parameters.size(), 4u);
  // One numeric field holds the default whatever the parameter's type: true becomes 1, the int
  // stays 4 and the float stays 0.5.
  EXPECT_EQ(c->parameters[0].defaultValue, 1);
  EXPECT_EQ(c->parameters[1].type, ParameterType::Trigger);
  EXPECT_EQ(c->parameters[2].defaultValue, 4);
  EXPECT_EQ(c->parameters[3].defaultValue, 0.5);
  // The lookup goes by the hash of the name and returns an index into `parameters`, here 2 for the
  // third entry.
  EXPECT_EQ(c->findParameter(animatorHash("AttackID")), 2);

  ASSERT_EQ(c->layers.size(), 2u);
  const AnimatorLayer& base = c->layers[0];
  // State names become indices into the layer's list while parsing. "Walk" is the second state, so
  // the default is 1, and the transition to "Idle" further down holds 0. Reordering the states in
  // the JSON changes these numbers.
  EXPECT_EQ(base.defaultState, 1);
  const AnimatorState& walk = base.states[1];
  EXPECT_EQ(walk.fullPath, "Base Layer.Walk");
  EXPECT_EQ(walk.tag, "Move");
  EXPECT_EQ(walk.length, 1.5);
  EXPECT_TRUE(walk.loop);
  EXPECT_EQ(walk.speed, 1.25);
  ASSERT_EQ(walk.events.size(), 3u);
  EXPECT_EQ(walk.events[0].operation, "Begin");  // sorted by time
  // An event without an argument key is valid and carries an explicit "none", which differs from
  // an empty string or a zero.
  EXPECT_TRUE(walk.events[0].argument.isNone());
  // The JSON lists the times 1, 0.25 and 0. After sorting, the event at 0.25 is in the middle, so
  // "left" comes ahead of "right" although it was written after it.
  EXPECT_EQ(*walk.events[1].argument.as<std::string>(), "left");
  ASSERT_EQ(walk.transitions.size(), 1u);
  const StateTransition& toIdle = walk.transitions[0];
  EXPECT_EQ(toIdle.to, 0);
  // `duration` has two units and this flag tells them apart: when it is set, 0.5 means half of the
  // state being left and not half a second. Code that reads the duration has to look at both.
  EXPECT_TRUE(toIdle.normalizedDuration);
  EXPECT_EQ(toIdle.duration, 0.5);
  EXPECT_EQ(toIdle.offset, 0.25);
  EXPECT_FALSE(toIdle.exitTime);
  ASSERT_EQ(toIdle.conditions.size(), 2u);
  // For a bool, "equals" with false turns into a test of its own instead of a comparison with a
  // number.
  EXPECT_EQ(toIdle.conditions[0].test, ConditionTest::IsFalse);
  EXPECT_EQ(toIdle.conditions[1].test, ConditionTest::Less);
  // Compared exactly with the double 0.1, so the threshold must be kept in double precision.
  // Rounded through a float it would be slightly larger and this line would fail.
  EXPECT_EQ(toIdle.conditions[1].threshold, 0.1);

  const AnimatorLayer& full = c->layers[1];
  EXPECT_EQ(full.weight, 0.5);
  EXPECT_EQ(full.defaultState, 0);  // the first state when none is named
  // A state that gives no length gets a clip of 1 s. Other tests lean on this default when they
  // place events in states without a "length".
  EXPECT_EQ(full.states[0].length, 1);
  ASSERT_EQ(full.anyState.size(), 1u);
  EXPECT_TRUE(full.anyState[0].toSelf);
  EXPECT_FALSE(full.anyState[0].consumeTriggers);
  EXPECT_EQ(full.anyState[0].conditions[1].test, ConditionTest::NotEquals);

  int layer, state;
  // The layer argument of -1 searches all layers, and a name with its layer in front matches just
  // that layer's state. The two outputs are indices: layer 1, and state 1 within it.
  ASSERT_TRUE(c->findState("FullBody.Hit1", -1, layer, state));
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(state, 1);
  // Hit1 exists, but not in the base layer. It is refused both when the path names the wrong layer
  // and when the search is limited to layer 0; the outputs are not read after a failed search.
  EXPECT_FALSE(c->findState("Base Layer.Hit1", -1, layer, state));
  EXPECT_FALSE(c->findState("Hit1", 0, layer, state));
}

TEST(ControllerParser, EventArgumentsAreIntsFloatsStringsAndAssets) {
  auto hit = std::make_shared<StrikeData>();
  hit->demage = 10;
  // Stored before the parse, because the id in the event is resolved while the controller is read.
  // Put in afterwards, it would be reported as an asset that cannot be loaded.
  AssetLibrary::shared().put("hits/ParserPunch", hit);
  ContentErrors errors("test.json");
  auto c = parse(R"({"layers": [{"name": "L", "states": [{"name": "S", "events": [
      {"time": 0.1, "operation": "A", "int": 3}, {"time": 0.2, "operation": "B", "float": 0.5},
      {"time": 0.3, "operation": "C", "string": "x"}, {"time": 0.4, "operation": "D", "asset": "hits/ParserPunch"}]}]}]})",
                 errors);
  ASSERT_TRUE(c);
  EXPECT_TRUE(errors.empty()) << errors.joined();
  const auto& events = c->layers[0].states[0].events;
  ASSERT_EQ(events.size(), 4u);
  // Numbers are kept in their widest form, a 64-bit int and a double, and the key in the JSON
  // chooses which: "int" or "float". Asking `as` for the matching type is what makes the
  // dereference valid.
  EXPECT_EQ(*events[0].argument.as<std::int64_t>(), 3);
  EXPECT_EQ(*events[1].argument.as<double>(), 0.5);
  EXPECT_EQ(*events[2].argument.as<std::string>(), "x");
  // The event holds the very object that was put in the library, seen through the base type Asset.
  // The comparison is between pointers, so an equal copy would not pass.
  EXPECT_EQ(*events[3].argument.as<std::shared_ptr<Asset>>(), hit);
}

// Each case: one fault in an otherwise good controller, and the one line it must produce.
struct BadCase {
  // Shown when the case fails, so it should name the fault in words; the JSON itself is not
  // printed.
  const char* what;
  const char* layers;      // the "layers" value
  const char* parameters;  // the "parameters" value
  const char* line;        // after "test.json: "
};

// One parameter of each type, shared by the cases whose fault is in the layers. Cases with a fault
// in the parameters bring a list of their own. Renaming an entry here would break the cases that
// refer to it, by adding an unknown parameter to their faults.
constexpr const char* kParams = R"([{"name": "walk", "type": "bool"}, {"name": "hit", "type": "trigger"},
                                   {"name": "AttackID", "type": "int"}, {"name": "Speed", "type": "float"}])";

// Each row may hold a single fault, because the whole error text is compared: a second slip in the
// JSON adds a line and fails the case. The text starts with a pointer whose indices count from 0,
// so "/layers/0/states/1" is the second state of the first layer. A state without a length has the
// default of 1 s, which matters when a row gives an event a time.
const BadCase kBadCases[] = {
    {"a transition to an unknown state",
     R"([{"name": "Base Layer", "states": [{"name": "Idle", "transitions": [{"to": "Wlak", "exitTime": 1}]}]}])", kParams,
     R"(/layers/0/states/0/transitions/0/to: expected the name of a state of layer "Base Layer", got "Wlak")"},
    {"a condition on an unknown parameter",
     R"([{"name": "L", "states": [{"name": "A"}, {"name": "B", "transitions": [{"to": "A", "conditions": [{"parameter": "run"}]}]}]}])",
     kParams, R"(/layers/0/states/1/transitions/0/conditions/0/parameter: expected the name of a parameter of this controller, got "run")"},
    {"a bool compared by size",
     R"([{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "walk", "greater": 1}]}]}]}])",
     kParams, R"(/layers/0/states/0/transitions/0/conditions/0/greater: a bool condition takes "equals": true or false)"},
    {"an int compared with a fraction",
     R"([{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "AttackID", "equals": 1.5}]}]}]}])",
     kParams, R"(/layers/0/states/0/transitions/0/conditions/0/equals: expected an integer, got 1.5)"},
    {"a float without a test",
     R"([{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Speed"}]}]}]}])",
     kParams, R"(/layers/0/states/0/transitions/0/conditions/0: expected a test of the float "Speed": "equals", "greater" or "less")"},
    {"a trigger with a test",
     R"([{"name": "L", "states": [{"name": "A"}], "anyState": [{"to": "A", "conditions": [{"parameter": "hit", "equals": true}]}]}])",
     kParams, R"(/layers/0/anyState/0/conditions/0/equals: a trigger condition holds while the trigger is set and takes no test)"},
    {"a transition that would be taken at once",
     R"([{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A"}]}]}])", kParams,
     R"(/layers/0/states/0/transitions/0: expected "conditions" or an "exitTime": without either it would be taken at once)"},
    {"an exit time on a transition from any state",
     R"([{"name": "L", "states": [{"name": "A"}], "anyState": [{"to": "A", "exitTime": 1, "conditions": [{"parameter": "hit"}]}]}])",
     kParams, R"(/layers/0/anyState/0/exitTime: unknown key, expected one of to, conditions, duration, normalizedDuration, offset, consumeTriggers, toSelf)"},
    {"two durations",
     R"([{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A", "exitTime": 1, "duration": 0.1, "normalizedDuration": 0.1}]}]}])",
     kParams, R"(/layers/0/states/0/transitions/0/normalizedDuration: expected either "duration" (seconds) or "normalizedDuration", not both)"},
    {"a negative duration",
     R"([{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A", "exitTime": 1, "duration": -1}]}]}])", kParams,
     R"(/layers/0/states/0/transitions/0/duration: expected seconds, 0 or more, got -1)"},
    {"an event past the clip's end",
     R"([{"name": "L", "states": [{"name": "Punch", "length": 0.5, "events": [{"time": 0.6, "operation": "Check4Hit"}]}]}])",
     kParams, R"(/layers/0/states/0/events/0/time: expected seconds from 0 to the clip's length 0.5, got 0.6)"},
    {"an event with two arguments",
     R"([{"name": "L", "states": [{"name": "A", "events": [{"time": 0, "operation": "Check4Hit", "int": 1, "string": "x"}]}]}])",
     kParams, R"(/layers/0/states/0/events/0/string: expected one argument per event, got "int" as well)"},
    {"an event without an operation",
     R"([{"name": "L", "states": [{"name": "A", "events": [{"time": 0, "operation": ""}]}]}])", kParams,
     R"(/layers/0/states/0/events/0/operation: expected a non-empty string, got "")"},
    {"an event naming an asset that is not there",
     R"([{"name": "L", "states": [{"name": "A", "events": [{"time": 0, "operation": "Check4Hit", "asset": "hits/NoSuchHit"}]}]}])",
     kParams, R"(/layers/0/states/0/events/0/asset: expected the id of an asset, got "hits/NoSuchHit", which cannot be loaded)"},
    {"a clip of no length",
     R"([{"name": "L", "states": [{"name": "A", "length": 0}]}])", kParams,
     R"(/layers/0/states/0/length: expected a clip length in seconds of 0.001 or more, got 0)"},
    // A looping clip this short, or played this fast, would loop millions of times a frame.
    {"a clip shorter than a millisecond",
     R"([{"name": "L", "states": [{"name": "A", "length": 1e-17, "loop": true}]}])", kParams,
     R"(/layers/0/states/0/length: expected a clip length in seconds of 0.001 or more, got 1e-17)"},
    {"a speed above a thousand",
     R"([{"name": "L", "states": [{"name": "A", "speed": 1e9, "loop": true}]}])", kParams,
     R"(/layers/0/states/0/speed: expected a speed from 0 to 1000, got 1000000000.0)"},
    {"a misspelt key",
     R"([{"name": "L", "states": [{"name": "A", "lenght": 2}]}])", kParams,
     R"(/layers/0/states/0/lenght: unknown key, expected one of name, tag, clip, blend, length, loop, speed, events, transitions)"},
    {"two states of one name",
     R"([{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}])", kParams,
     R"(/layers/0/states/1/name: expected a state name not used before in layer "L", got "A")"},
    {"an unknown default state",
     R"([{"name": "L", "defaultState": "Idel", "states": [{"name": "Idle"}]}])", kParams,
     R"(/layers/0/defaultState: expected the name of a state of layer "L", got "Idel"; the first state is used)"},
    {"a layer weight above 1",
     R"([{"name": "L", "weight": 2, "states": [{"name": "A"}]}])", kParams,
     R"(/layers/0/weight: expected a weight from 0 to 1, got 2)"},
    {"a parameter of no known type",
     R"([{"name": "L", "states": [{"name": "A"}]}])", R"([{"name": "x", "type": "double"}])",
     R"(/parameters/0/type: expected "trigger", "bool", "int" or "float", got "double")"},
    {"a default of the wrong kind",
     R"([{"name": "L", "states": [{"name": "A"}]}])", R"([{"name": "walk", "type": "bool", "default": 1}])",
     R"(/parameters/0/default: expected true or false, got 1)"},
    {"two parameters of one name",
     R"([{"name": "L", "states": [{"name": "A"}]}])", R"([{"name": "walk", "type": "bool"}, {"name": "walk", "type": "int"}])",
     R"(/parameters/1/name: expected a parameter name not used before, got "walk")"},
};

TEST(ControllerParser, EachFaultIsReportedWithItsPointerAndTheRestIsKept) {
  for (const BadCase& c : kBadCases) {
    ContentErrors errors("test.json");
    // Wraps the row's two pieces of JSON into a full controller. They are pasted in as they stand,
    // so each has to be a complete list with its brackets.
    std::string json = std::string(R"({"kind": "AnimatorController", "parameters": )") + c.parameters +
                       R"(, "layers": )" + c.layers + "}";
    auto controller = parse(json, errors);
    // Compares everything that was reported, not just the first line. A fault that sets off
    // follow-up errors elsewhere would therefore show up here.
    EXPECT_EQ(errors.joined(), std::string("test.json: ") + c.line) << c.what;
    // The fault is left out, not the controller.
    EXPECT_TRUE(controller) << c.what;
  }
}

TEST(ControllerParser, ADroppedTransitionLeavesItsNeighbours) {
  ContentErrors errors("test.json");
  auto c = parse(R"({"parameters": [{"name": "go", "type": "trigger"}], "layers": [{"name": "L", "states": [
      {"name": "A", "transitions": [{"to": "Nowhere", "exitTime": 1}, {"to": "B", "conditions": [{"parameter": "go"}]}]},
      {"name": "B"}]}]})",
                 errors);
  ASSERT_TRUE(c);
  // The bad target gives one line, and the good transition next to it gives none. That transition
  // names B before B is declared, so target names can be resolved only once the states of the
  // layer are known.
  EXPECT_EQ(errors.lines().size(), 1u);
  // The bad transition is removed and not kept as an empty place: the survivor moves up to index
  // 0. Its target is still 1, the index of B among the states, which the removal does not touch.
  ASSERT_EQ(c->layers[0].states[0].transitions.size(), 1u);
  EXPECT_EQ(c->layers[0].states[0].transitions[0].to, 1);
}

TEST(ControllerParser, NothingPlayableIsNoController) {
  struct Case {
    const char* json;
    const char* line;
  };
  // These faults cost the whole controller, unlike those in the table above: the top level is not
  // an object, there is no layer or no state to play, two layers share a name, or the text breaks
  // off. Compare two states of one name, where the controller is still returned. A pointer of "/"
  // stands for the document as a whole.
  for (const Case& c : {
           Case{"[1, 2]", "test.json: /: expected an animator controller {\"kind\", \"parameters\", \"layers\"}, got a list"},
           Case{"{\"kind\": \"AnimatorController\"}", "test.json: /: expected \"layers\": a list of at least one layer"},
           Case{"{\"layers\": [{\"name\": \"L\", \"states\": []}]}",
                "test.json: /layers/0: expected \"states\": a list of at least one state"},
           Case{"{\"layers\": [{\"name\": \"L\", \"states\": [{\"name\": \"A\"}]}, {\"name\": \"L\", \"states\": [{\"name\": \"A\"}]}]}",
                "test.json: /layers/1/name: expected a layer name not used before, got \"L\""},
           Case{"{\"layers\": [", "test.json: /: expected JSON text"},
       }) {
    ContentErrors errors("test.json");
    // The result must be null and the reason must be reported as well, so a caller that gets no
    // controller can always say why.
    EXPECT_FALSE(parse(c.json, errors)) << c.json;
    EXPECT_EQ(errors.joined(), c.line);
  }
}

}  // namespace
}  // namespace wb::test
