// The one place where controller JSON becomes AnimatorController data, and where its faults
// are worded. Playback never sees a dangling index: a piece that names nothing is left out.
#include "animation/AnimatorControllerParser.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <initializer_list>
#include <set>

#include "animation/Model.h"
#include "content/JsonText.h"

namespace wb {
namespace {

using json = nlohmann::json;

std::string shown(const json& j) { return jsonShown(j); }

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Formats with six significant digits, so 0.8333333 reads "0.833333" in a message; the longest
// text %g gives for a double fits well within the 32 bytes.
std::string number(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}

// Reads one JSON object: its keys are checked against what the kind allows, so that a typo
// ("lenght") is reported instead of silently taking the default.
class Reader {
 public:
  // Keeps references to the JSON and to the error list, so both must outlive the reader; the
  // pointer text is its own copy and prefixes the location of each fault reported through it.
  Reader(const json& j, std::string pointer, ContentErrors& errors) : j_(j), at_(std::move(pointer)), errors_(errors) {}

  // Comes first on a new reader: the keyed reads below assume an object, and callers give up on
  // the piece when this returns false, the fault being reported already.
  bool isObject(const char* what) {
    if (j_.is_object()) return true;
    errors_.add(at_, std::string("expected ") + what + ", got " + shown(j_));
    return false;
  }

  // Returns nothing on purpose: an unknown key is reported, yet the piece is still read, so one
  // typo does not hide the other faults in it.
  void allowOnly(std::initializer_list<const char*> keys) {
    for (const auto& item : j_.items()) {
      // A named copy, not a structured binding: clang 14 cannot capture those in a lambda.
      const std::string& key = item.key();
      // The comparison is by text, as the key is a std::string, not by the address of the literal.
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) != keys.end()) continue;
      std::string list;
      for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
      errors_.add(at(key), "unknown key, expected one of " + list);
    }
  }

  bool has(const char* key) const { return j_.contains(key); }
  // Throws when the key is absent, so callers ask has() first.
  const json& operator[](const char* key) const { return j_.at(key); }
  // Builds a JSON Pointer below this object. "~" and "/" have a meaning there and are escaped one
  // character at a time, so the "~" of a freshly written "~1" is not escaped again: key "a/b~c"
  // under "/layers/0" gives "/layers/0/a~1b~0c".
  std::string at(std::string_view key) const {
    std::string escaped;
    for (char c : key) {
      if (c == '~') escaped += "~0";
      else if (c == '/') escaped += "~1";
      else escaped += c;
    }
    return at_ + "/" + escaped;
  }
  const std::string& pointer() const { return at_; }

  void fail(std::string_view key, const std::string& message) { errors_.add(at(key), message); }
  void fail(const std::string& message) { errors_.add(at_, message); }

  // A required or optional string; false when present but not a string (or missing and required).
  bool string(const char* key, std::string& out, bool required, bool nonEmpty = false) {
    // A missing key has no place of its own in the document, so the fault is put on the object. An
    // optional one that is missing counts as success and leaves `out` with the value it came with.
    if (!has(key)) {
      if (required) fail(std::string("expected \"") + key + "\" as a string");
      return !required;
    }
    const json& v = j_.at(key);
    if (!v.is_string() || (nonEmpty && v.get<std::string>().empty())) {
      fail(key, std::string("expected ") + (nonEmpty ? "a non-empty string" : "a string") + ", got " + shown(v));
      return false;
    }
    out = v.get<std::string>();
    return true;
  }

  // Absent is success and keeps the caller's default; a value of the wrong type is reported and
  // keeps it too. Numbers such as 0 and 1 are not taken for booleans.
  bool boolean(const char* key, bool& out) {
    if (!has(key)) return true;
    const json& v = j_.at(key);
    if (!v.is_boolean()) {
      fail(key, "expected true or false, got " + shown(v));
      return false;
    }
    out = v.get<bool>();
    return true;
  }

  // A number within [min, max] (`above` makes the minimum exclusive).
  bool number(const char* key, double& out, double min, double max, bool above, const char* what) {
    if (!has(key)) return true;
    const json& v = j_.at(key);
    // The type test has to stand first, since get<double>() throws on a string or a list. With min
    // 0, a plain 0 passes when `above` is false and fails when it is true; the maximum is
    // inclusive either way.
    if (!v.is_number() || (above ? v.get<double>() <= min : v.get<double>() < min) || v.get<double>() > max) {
      fail(key, std::string("expected ") + what + ", got " + shown(v));
      return false;
    }
    out = v.get<double>();
    return true;
  }

  // True with a null `out` means the key is absent, so callers test both the result and the
  // pointer. The pointer leads into the document and is good for as long as that lives.
  bool list(const char* key, const json*& out) {
    out = nullptr;
    if (!has(key)) return true;
    const json& v = j_.at(key);
    if (!v.is_array()) {
      fail(key, "expected a list, got " + shown(v));
      return false;
    }
    out = &v;
    return true;
  }

 private:
  const json& j_;
  std::string at_;
  ContentErrors& errors_;
};

// The outer bound for lengths, exit times, durations and blend positions, which keeps them finite
// and well inside the range of a float.
constexpr double kHuge = 1e9;
// Serves twice: as the least "length" a state may give, and as the least duration a clip must have
// before its state takes its length from it.
constexpr double kShortestClip = 0.001;
// Even at both limits the work per frame stays bounded: at speed 1000 a frame of 1/60 s covers
// about 16.7 s of clip, which is some 16,700 loops of a 0.001 s clip.
constexpr double kFastestSpeed = 1000;
// Clip files keep times as 32-bit floats.
constexpr double kLengthTolerance = 1e-3;

// A faulty parameter is reported and skipped while the rest are read. Indices therefore count the
// accepted parameters, not the entries of the JSON list; conditions and blends look them up by
// name, so a skipped entry shifts nothing for them.
void parseParameters(const json& list, const std::string& pointer, AnimatorController& c, ContentErrors& errors) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Reader r(list[i], pointer + "/" + std::to_string(i), errors);
    if (!r.isObject("a parameter {\"name\", \"type\", \"default\"}")) continue;
    r.allowOnly({"name", "type", "default"});
    AnimatorParameter p;
    std::string type;
    if (!r.string("name", p.name, true, true) || !r.string("type", type, true)) continue;
    if (type == "trigger") p.type = ParameterType::Trigger;
    else if (type == "bool") p.type = ParameterType::Bool;
    else if (type == "int") p.type = ParameterType::Int;
    else if (type == "float") p.type = ParameterType::Float;
    else {
      r.fail("type", "expected \"trigger\", \"bool\", \"int\" or \"float\", got " + inQuotes(type));
      continue;
    }
    // Searches the parameters accepted so far, so of two with one name the first stays and the
    // second is reported.
    if (c.findParameter(p.name) >= 0) {
      r.fail("name", "expected a parameter name not used before, got " + inQuotes(p.name));
      continue;
    }
    if (r.has("default")) {
      const json& d = r["default"];
      bool ok = true;
      // The default is checked against the declared type and stored as a double whatever that type
      // is: true becomes 1, and an absent default stays 0, which reads as false for a bool.
      switch (p.type) {
        case ParameterType::Trigger:
          r.fail("default", "a trigger starts unset and takes no default");
          ok = false;
          break;
        case ParameterType::Bool:
          if (d.is_boolean()) p.defaultValue = d.get<bool>() ? 1 : 0;
          else { r.fail("default", "expected true or false, got " + shown(d)); ok = false; }
          break;
        case ParameterType::Int:
          // The JSON number must be written as an integer: 3 is taken, 3.0 is refused.
          if (d.is_number_integer()) p.defaultValue = double(d.get<std::int64_t>());
          else { r.fail("default", "expected an integer, got " + shown(d)); ok = false; }
          break;
        case ParameterType::Float:
          if (d.is_number()) p.defaultValue = d.get<double>();
          else { r.fail("default", "expected a number, got " + shown(d)); ok = false; }
          break;
      }
      // A bad default drops the whole parameter, so conditions that name it are then reported as
      // well.
      if (!ok) continue;
    }
    p.hash = animatorHash(p.name);
    c.parameters.push_back(std::move(p));
  }
}

// Turns one condition into a parameter index, a test and a threshold. The parameter's type decides
// which tests are allowed, so the parameters must have been parsed before. On false the fault has
// been reported and `out` may be half filled; the caller discards it.
bool parseCondition(const json& j, const std::string& pointer, const AnimatorController& c,
                    TransitionCondition& out, ContentErrors& errors) {
  Reader r(j, pointer, errors);
  if (!r.isObject("a condition {\"parameter\", and \"equals\", \"notEquals\", \"greater\" or \"less\"}")) return false;
  r.allowOnly({"parameter", "equals", "notEquals", "greater", "less"});
  std::string name;
  if (!r.string("parameter", name, true)) return false;
  out.parameter = c.findParameter(name);
  if (out.parameter < 0) {
    r.fail("parameter", "expected the name of a parameter of this controller, got " + inQuotes(name));
    return false;
  }
  const ParameterType type = c.parameters[std::size_t(out.parameter)].type;
  const char* tests[] = {"equals", "notEquals", "greater", "less"};
  const char* test = nullptr;
  // Finds the single test key. With "equals" and "less" both present, "equals" is kept first and
  // the fault is reported at "less", naming both.
  for (const char* t : tests) {
    if (!r.has(t)) continue;
    if (test) {
      r.fail(t, std::string("expected one test per condition, got \"") + test + "\" as well");
      return false;
    }
    test = t;
  }
  const std::string kind = type == ParameterType::Trigger ? "trigger"
                           : type == ParameterType::Bool  ? "bool"
                           : type == ParameterType::Int   ? "int"
                                                          : "float";
  // A trigger has no value to compare: naming it is the whole condition, as in {"parameter":
  // "Punch"}.
  if (type == ParameterType::Trigger) {
    if (test) {
      r.fail(test, "a trigger condition holds while the trigger is set and takes no test");
      return false;
    }
    out.test = ConditionTest::TriggerSet;
    return true;
  }
  if (!test) {
    r.fail("expected a test of the " + kind + " \"" + name + "\": " +
           (type == ParameterType::Bool ? "\"equals\"" : "\"equals\", \"greater\" or \"less\""));
    return false;
  }
  const std::string_view t = test;
  const json& v = r[test];
  // Bools are folded into two tests without a threshold: "equals": true gives IsTrue and "equals":
  // false gives IsFalse. "notEquals" is refused, since the opposite value says the same.
  if (type == ParameterType::Bool) {
    if (t != "equals" || !v.is_boolean()) {
      r.fail(test, t != "equals" ? "a bool condition takes \"equals\": true or false"
                                 : "expected true or false, got " + shown(v));
      return false;
    }
    out.test = v.get<bool>() ? ConditionTest::IsTrue : ConditionTest::IsFalse;
    return true;
  }
  // A fractional threshold on an int is refused, not rounded, for each of the four tests:
  // "greater": 2 passes, "greater": 2.5 is reported.
  if (type == ParameterType::Int && !v.is_number_integer()) {
    r.fail(test, "expected an integer, got " + shown(v));
    return false;
  }
  if (type == ParameterType::Float) {
    if (!v.is_number()) {
      r.fail(test, "expected a number, got " + shown(v));
      return false;
    }
    if (t == "notEquals") {
      r.fail(test, "a float condition takes \"greater\", \"less\" or \"equals\"");
      return false;
    }
  }
  // From here the parameter is an int or a float and the value is known to be a number of a
  // fitting kind, so the conversion cannot throw.
  out.threshold = v.get<double>();
  out.test = t == "equals" ? ConditionTest::Equals
             : t == "notEquals" ? ConditionTest::NotEquals
             : t == "greater" ? ConditionTest::Greater
                              : ConditionTest::Less;
  return true;
}

// Reads one transition and goes on after most faults, gathering them in `ok`, so that an author
// sees them together. The layer must already hold its states, because "to" is resolved to an index
// here. On false the caller drops the transition whole.
bool parseTransition(const json& j, const std::string& pointer, const AnimatorController& c,
                     const AnimatorLayer& layer, bool fromAnyState, StateTransition& out, ContentErrors& errors) {
  Reader r(j, pointer, errors);
  if (!r.isObject("a transition {\"to\", \"conditions\", \"exitTime\", \"duration\", ...}")) return false;
  // The allowed keys differ by origin: an any-state transition has no one source whose time
  // "exitTime" could measure, and "toSelf" has a meaning for it alone.
  if (fromAnyState) {
    r.allowOnly({"to", "conditions", "duration", "normalizedDuration", "offset", "consumeTriggers", "toSelf"});
  } else {
    r.allowOnly({"to", "conditions", "exitTime", "duration", "normalizedDuration", "offset", "consumeTriggers"});
  }
  bool ok = true;
  std::string to;
  if (!r.string("to", to, true)) return false;
  out.to = layer.findState(to);
  if (out.to < 0) {
    r.fail("to", "expected the name of a state of layer \"" + layer.name + "\", got " + inQuotes(to));
    ok = false;
  }
  const json* conditions = nullptr;
  if (!r.list("conditions", conditions)) ok = false;
  if (conditions) {
    for (std::size_t i = 0; i < conditions->size(); ++i) {
      TransitionCondition cond;
      // One faulty condition spoils the transition. Dropping just that condition would leave a
      // transition that fires more readily than its author wrote.
      if (parseCondition((*conditions)[i], r.at("conditions") + "/" + std::to_string(i), c, cond, errors)) {
        out.conditions.push_back(cond);
      } else {
        ok = false;
      }
    }
  }
  // Read through a local, so that the optional stays empty when the key is absent or wrong. An
  // exit time of 0 is set, not absent, and satisfies the check at the end; 1.5 means half way
  // through the second loop.
  if (r.has("exitTime")) {
    double e = 0;
    if (r.number("exitTime", e, 0, kHuge, false, "a normalized time of 0 or more")) out.exitTime = e;
    else ok = false;
  }
  if (r.has("duration") && r.has("normalizedDuration")) {
    r.fail("normalizedDuration", "expected either \"duration\" (seconds) or \"normalizedDuration\", not both");
    ok = false;
  }
  // Both spellings land in out.duration and the flag says which unit it is in: with a source 2 s
  // long, "normalizedDuration": 0.25 stands for half a second, while "duration": 0.25 is a quarter
  // of a second.
  if (r.has("normalizedDuration")) {
    out.normalizedDuration = true;
    ok &= r.number("normalizedDuration", out.duration, 0, kHuge, false, "a fraction of the source's length, 0 or more");
  } else {
    ok &= r.number("duration", out.duration, 0, kHuge, false, "seconds, 0 or more");
  }
  // The reader's call is on the right of &=, which does not short-circuit, so each of these fields
  // is still read and checked after an earlier fault.
  ok &= r.number("offset", out.offset, 0, 1, false, "a normalized time from 0 to 1");
  ok &= r.boolean("consumeTriggers", out.consumeTriggers);
  if (fromAnyState) ok &= r.boolean("toSelf", out.toSelf);
  // Asked only of a transition without other faults: one whose conditions failed to parse may have
  // an empty list here and would otherwise get a second, misleading message.
  if (ok && out.conditions.empty() && !out.exitTime) {
    r.fail(fromAnyState ? "expected \"conditions\": a transition from any state without one would be taken every frame"
                        : "expected \"conditions\" or an \"exitTime\": without either it would be taken at once");
    ok = false;
  }
  return ok;
}

// "models/Fighter.gltf#Punch_A": the clip named Punch_A in that model; nullptr once reported.
std::shared_ptr<const AnimationClip> resolveClip(Reader& r, const char* key) {
  // Splits at the first "#", so a model id cannot contain one but a clip name can. In the example
  // above "#" is at index 19: characters 0 to 18 are the model id and "Punch_A" starts at 20. An
  // empty half on either side is refused.
  std::string ref;
  if (!r.string(key, ref, true, true)) return nullptr;
  const std::size_t hash = ref.find('#');
  if (hash == std::string::npos || hash == 0 || hash + 1 == ref.size()) {
    r.fail(key, "expected \"<model id>#<clip name>\", got " + inQuotes(ref));
    return nullptr;
  }
  std::string why;
  // Loads the model while the controller is being parsed, so a wrong reference shows up at load
  // time and not when the state is first played.
  auto model = AssetLibrary::shared().get<Model>(ref.substr(0, hash), &why);
  if (!model) {
    r.fail(key, "expected a model that loads, got " + inQuotes(ref.substr(0, hash)) + (why.empty() ? "" : " (" + why + ")"));
    return nullptr;
  }
  const std::string name = ref.substr(hash + 1);
  auto clip = model->findClip(name);
  // The null clip is returned after the report, so callers only need to stop on null.
  if (!clip) r.fail(key, "the model " + inQuotes(ref.substr(0, hash)) + " has no clip " + inQuotes(name));
  return clip;
}

// "clip": a reference as above. The state's length is the clip's unless the state gives its own,
// which must then agree with it: event times and exit times are written against the length.
void parseClip(Reader& s, AnimatorState& state) {
  if (!s.has("clip")) return;
  state.clip = resolveClip(s, "clip");
  if (!state.clip) return;
  // The clip sets the length when the state gives none. A clip under a millisecond, such as a
  // single pose at time 0, leaves the default of 1 second, which keeps the length above 0 for code
  // that divides by it.
  if (!s.has("length")) {
    if (state.clip->duration >= kShortestClip) state.length = state.clip->duration;
  } else if (std::abs(state.clip->duration - state.length) > kLengthTolerance) {
    s.fail("length", "the clip " + inQuotes(state.clip->name) + " lasts " + number(state.clip->duration) + " s, not " +
                         number(state.length) + " s");
  }
}

// "blend": {"parameter": "InputMagnitude", "clips": [{"at": 0, "clip": ...}, ...]}: clips mixed by
// a float parameter, in rising order of "at"; each is played over the state's length.
void parseBlend(Reader& s, const std::string& pointer, const AnimatorController& c, AnimatorState& state,
                ContentErrors& errors) {
  // Fills the state only at the very end: a fault in any point returns early and leaves the state
  // without a blend, so a partly read one does not reach playback. The state itself is kept. Its
  // length is not taken from the clips; it is the state's "length", or 1 second without one.
  if (!s.has("blend")) return;
  if (s.has("clip")) {
    s.fail("blend", "expected either \"clip\" or \"blend\", not both");
    return;
  }
  Reader b(s["blend"], pointer + "/blend", errors);
  if (!b.isObject("a blend {\"parameter\", \"clips\"}")) return;
  b.allowOnly({"parameter", "clips"});
  std::string name;
  if (!b.string("parameter", name, true)) return;
  const int param = c.findParameter(name);
  // Only a float can sit between two points, so a parameter of another type is refused like an
  // unknown one.
  if (param < 0 || c.parameters[std::size_t(param)].type != ParameterType::Float) {
    b.fail("parameter", "expected the name of a float parameter of this controller, got " + inQuotes(name));
    return;
  }
  const json* clips = nullptr;
  if (!b.list("clips", clips) || !clips || clips->empty()) {
    if (!clips) b.fail("expected \"clips\" as a list of {\"at\", \"clip\"}");
    else if (clips->empty()) b.fail("clips", "expected at least one clip");
    return;
  }
  std::vector<AnimatorState::BlendPoint> points;
  for (std::size_t i = 0; i < clips->size(); ++i) {
    Reader p((*clips)[i], b.at("clips") + "/" + std::to_string(i), errors);
    if (!p.isObject("a blend point {\"at\", \"clip\"}")) return;
    p.allowOnly({"at", "clip"});
    double at = 0;
    if (!p.has("at")) {
      p.fail("expected \"at\" as a number");
      return;
    }
    // The first point may be anywhere from -1e9 up; each later one must be above the stored
    // position of the one before, hence the exclusive minimum. Points at 0, 2, 5 pass, while 0, 2,
    // 2 is reported at the third. This is what keeps the list sorted without a sort.
    const double lowest = points.empty() ? -kHuge : double(points.back().at);
    if (!p.number("at", at, lowest, kHuge, !points.empty(), "a number above the previous point's")) return;
    auto clip = resolveClip(p, "clip");
    if (!clip) return;
    points.push_back({float(at), std::move(clip)});
  }
  state.blend = std::move(points);
  state.blendParameter = param;
}

// Needs the state's final length, as event times are checked against it. A faulty event is
// reported and left out; the others are kept.
void parseEvents(const json& list, const std::string& pointer, AnimatorState& state, ContentErrors& errors) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Reader r(list[i], pointer + "/" + std::to_string(i), errors);
    if (!r.isObject("an event {\"time\", \"operation\", and \"int\", \"float\", \"string\" or \"asset\"}")) continue;
    r.allowOnly({"time", "operation", "int", "float", "string", "asset"});
    AnimationEvent e;
    if (!r.has("time")) {
      r.fail("expected \"time\": seconds into the clip");
      continue;
    }
    // Both ends are allowed, so an event may sit exactly on the clip's last moment. The text built
    // for the message is a temporary that lives until the call returns, which is long enough for
    // its c_str().
    if (!r.number("time", e.time, 0, state.length, false,
                  ("seconds from 0 to the clip's length " + number(state.length)).c_str())) {
      continue;
    }
    if (!r.string("operation", e.operation, true, true)) continue;
    const char* argument = nullptr;
    // The flag carries the fault out of the inner loop, where a `continue` would only move on to
    // the next argument key.
    bool ok = true;
    for (const char* k : {"int", "float", "string", "asset"}) {
      if (!r.has(k)) continue;
      if (argument) {
        r.fail(k, std::string("expected one argument per event, got \"") + argument + "\" as well");
        ok = false;
        break;
      }
      argument = k;
    }
    if (!ok) continue;
    // Without an argument key the event keeps its empty Value.
    if (argument) {
      const std::string_view a = argument;
      const json& v = r[argument];
      if (a == "int") {
        if (!v.is_number_integer()) { r.fail(argument, "expected an integer, got " + shown(v)); continue; }
        e.argument = Value(v.get<std::int64_t>());
      } else if (a == "float") {
        if (!v.is_number()) { r.fail(argument, "expected a number, got " + shown(v)); continue; }
        e.argument = Value(v.get<double>());
      } else if (a == "string") {
        if (!v.is_string()) { r.fail(argument, "expected a string, got " + shown(v)); continue; }
        e.argument = Value(v.get<std::string>());
      } else {
        if (!v.is_string()) { r.fail(argument, "expected an asset id, got " + shown(v)); continue; }
        std::string why;
        // Any kind of asset is accepted here. It is loaded now, and the event's shared pointer
        // keeps it alive as long as the controller's data.
        std::shared_ptr<Asset> asset = AssetLibrary::shared().load(v.get<std::string>(), &why);
        if (!asset) {
          r.fail(argument, "expected the id of an asset, got " + shown(v) + ", which cannot be loaded");
          continue;
        }
        e.argument = Value(std::move(asset));
      }
    }
    state.events.push_back(std::move(e));
  }
  // Playback walks events in time order; equal times keep the file's order.
  std::stable_sort(state.events.begin(), state.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

// States first (so that transitions can name any state of the layer), then their transitions.
bool parseLayer(const json& j, const std::string& pointer, AnimatorController& c, ContentErrors& errors) {
  // Gives false when the layer cannot be used at all: no object, no usable name, or no state left.
  // Smaller faults, such as a bad weight or transition, are reported and the layer is still added
  // with the default or without the piece.
  Reader r(j, pointer, errors);
  if (!r.isObject("a layer {\"name\", \"weight\", \"defaultState\", \"states\", \"anyState\"}")) return false;
  r.allowOnly({"name", "weight", "defaultState", "states", "anyState"});
  AnimatorLayer layer;
  if (!r.string("name", layer.name, true, true)) return false;
  if (c.findLayer(layer.name) >= 0) {
    r.fail("name", "expected a layer name not used before, got " + inQuotes(layer.name));
    return false;
  }
  r.number("weight", layer.weight, 0, 1, false, "a weight from 0 to 1");
  const json* states = nullptr;
  if (!r.list("states", states) || !states || states->empty()) {
    // A "states" of the wrong type was reported by list() already, so this speaks up only when the
    // key is missing or the list is empty.
    if (!r.has("states") || (states && states->empty())) r.fail("expected \"states\": a list of at least one state");
    return false;
  }
  // These two run parallel to layer.states, not to the JSON list: if the second of three states is
  // skipped, entry 1 belongs to the third. The second pass needs them to match each state with its
  // own JSON and to report at its original position.
  std::vector<const json*> stateJson;
  std::vector<std::string> statePointers;
  for (std::size_t i = 0; i < states->size(); ++i) {
    const std::string at = r.at("states") + "/" + std::to_string(i);
    Reader s((*states)[i], at, errors);
    if (!s.isObject("a state {\"name\", \"tag\", \"clip\", \"blend\", \"length\", \"loop\", \"speed\", \"events\", \"transitions\"}")) continue;
    s.allowOnly({"name", "tag", "clip", "blend", "length", "loop", "speed", "events", "transitions"});
    AnimatorState state;
    if (!s.string("name", state.name, true, true)) continue;
    if (layer.findState(state.name) >= 0) {
      s.fail("name", "expected a state name not used before in layer \"" + layer.name + "\", got " + inQuotes(state.name));
      continue;
    }
    s.string("tag", state.tag, false);
    // A clip shorter than a millisecond or played a thousand times too fast would loop
    // millions of times a frame.
    s.number("length", state.length, kShortestClip, kHuge, false, "a clip length in seconds of 0.001 or more");
    // The order matters from here: "length" is read before the clip is compared with it, and the
    // events come after both because their times are limited by the resulting length.
    parseClip(s, state);
    parseBlend(s, at, c, state, errors);
    s.boolean("loop", state.loop);
    s.number("speed", state.speed, 0, kFastestSpeed, false, "a speed from 0 to 1000");
    // The hashes are taken once here, from the finished strings, so a state can be matched by hash
    // during play without hashing its name again. A state without a tag gets the hash of the empty
    // string.
    state.fullPath = layer.name + "." + state.name;
    state.nameHash = animatorHash(state.name);
    state.fullPathHash = animatorHash(state.fullPath);
    state.tagHash = animatorHash(state.tag);
    const json* events = nullptr;
    if (s.list("events", events) && events) parseEvents(*events, s.at("events"), state, errors);
    layer.states.push_back(std::move(state));
    stateJson.push_back(&(*states)[i]);
    statePointers.push_back(at);
  }
  if (layer.states.empty()) return false;

  // The second pass. All the states are in place, so a transition may point forward or back to any
  // of them; one that names a skipped state is reported like one that names an unknown state.
  for (std::size_t i = 0; i < layer.states.size(); ++i) {
    Reader s(*stateJson[i], statePointers[i], errors);
    const json* transitions = nullptr;
    if (!s.list("transitions", transitions) || !transitions) continue;
    for (std::size_t t = 0; t < transitions->size(); ++t) {
      StateTransition tr;
      if (parseTransition((*transitions)[t], s.at("transitions") + "/" + std::to_string(t), c, layer, false, tr, errors)) {
        layer.states[i].transitions.push_back(std::move(tr));
      }
    }
  }
  // Any-state transitions go through the same parser with the flag set, and keep the order of the
  // file, in which they are tried.
  const json* any = nullptr;
  if (r.list("anyState", any) && any) {
    for (std::size_t t = 0; t < any->size(); ++t) {
      StateTransition tr;
      if (parseTransition((*any)[t], r.at("anyState") + "/" + std::to_string(t), c, layer, true, tr, errors)) {
        layer.anyState.push_back(std::move(tr));
      }
    }
  }

  std::string defaultState;
  if (r.has("defaultState") && r.string("defaultState", defaultState, true)) {
    // A wrong name is reported, but the layer survives with state 0, which exists because an empty
    // layer has returned above.
    layer.defaultState = layer.findState(defaultState);
    if (layer.defaultState < 0) {
      r.fail("defaultState", "expected the name of a state of layer \"" + layer.name + "\", got " +
                                 inQuotes(defaultState) + "; the first state is used");
      layer.defaultState = 0;
    }
  }
  c.layers.push_back(std::move(layer));
  return true;
}

}  // namespace

// A controller may come back together with errors, when the faults could be left out or defaulted,
// so a caller that wants clean content has to look at `errors` too. Null means that the root, the
// layer list or one of the layers could not be used. "kind" is allowed but not read here.
std::shared_ptr<AnimatorController> parseAnimatorController(const nlohmann::json& doc, ContentErrors& errors) {
  Reader r(doc, "", errors);
  if (!r.isObject("an animator controller {\"kind\", \"parameters\", \"layers\"}")) return nullptr;
  r.allowOnly({"kind", "parameters", "layers"});
  auto c = std::make_shared<AnimatorController>();
  const json* parameters = nullptr;
  // Parameters go before layers, since conditions and blends turn parameter names into indices as
  // they are read.
  if (r.list("parameters", parameters) && parameters) parseParameters(*parameters, r.at("parameters"), *c, errors);
  const json* layers = nullptr;
  if (!r.list("layers", layers)) return nullptr;
  if (!layers || layers->empty()) {
    r.fail("expected \"layers\": a list of at least one layer");
    return nullptr;
  }
  // The result of each layer is not acted on inside the loop, so that the faults of the later
  // layers are reported as well; the count below then decides.
  for (std::size_t i = 0; i < layers->size(); ++i) {
    parseLayer((*layers)[i], r.at("layers") + "/" + std::to_string(i), *c, errors);
  }
  // Layers are addressed by index in game code, so one left out would shift the others.
  if (c->layers.size() != layers->size()) return nullptr;
  return c;
}

std::shared_ptr<AnimatorController> parseAnimatorControllerText(std::string_view text, ContentErrors& errors) {
  // The last argument turns exceptions off: malformed text gives a discarded value, tested next,
  // in place of a throw.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    errors.add("", "expected JSON text");
    return nullptr;
  }
  // Checked before anything is read from the tree. The value returned names the place that is too
  // deep and serves as the location of the error.
  if (auto deep = tooDeep(doc)) {
    errors.add(*deep, "nested deeper than " + std::to_string(kMaxContentDepth) + " levels");
    return nullptr;
  }
  return parseAnimatorController(doc, errors);
}

}  // namespace wb
