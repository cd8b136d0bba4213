// The input service's poll: applying queued events in order, then deriving every key's and
// named input's state and edges. The order within a poll is fixed, so a replay repeats it.
#include "input/Input.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/StringHash.h"
#include "input/Keys.h"
#include "ui/Pointer.h"

namespace wb {
namespace {

struct State {
  float value = 0.f;
  bool down = false;
  bool pressed = false;
  bool released = false;
  // What this poll's sources give, while the poll gathers them.
  float gathered = 0.f;
  bool fed = false;
};

// A binding rule worked out once for as long as the rules stay the same: its input's state (a
// map node, which never moves) and each source's key index (-1: not a known key).
struct ResolvedRule {
  State* state;
  std::vector<int> keys;
};

// What an on-screen control drives: the control and the input's name.
struct TouchKey {
  HandleId control;
  std::string name;
  friend bool operator<(const TouchKey& a, const TouchKey& b) {
    return std::tie(a.control.index, a.control.generation, a.name) <
           std::tie(b.control.index, b.control.generation, b.name);
  }
};

// The larger of two contributions in size: two sources pushing one input never add up past
// what either gives alone, and a stick held left is not cancelled by a key left alone.
float merge(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

bool isStick(std::string_view control) {
  return control == "LeftX" || control == "LeftY" || control == "RightX" || control == "RightY";
}

}  // namespace

struct Input::Impl {
  BindingTable bindings = BindingTable::defaults();
  PointerRouter router;
  std::vector<InputEvent> queue;
  std::vector<InputEvent> nextPoll;   // the second half of taps queued before the last poll
  std::vector<InputEvent> afterNext;  // ... and of taps queued since
  std::function<void(std::int64_t, const InputEvent&)> recorder;

  // Keys, by index; bytes rather than bits, as every key is read on every poll.
  using KeyFlags = std::vector<unsigned char>;
  KeyFlags deviceKey = KeyFlags(std::size_t(keys::count()), false);
  KeyFlags latchedKey = KeyFlags(std::size_t(keys::count()), false);  // went down this poll
  KeyFlags scriptKey = KeyFlags(std::size_t(keys::count()), false);
  KeyFlags scriptKeyOnce = KeyFlags(std::size_t(keys::count()), false);
  std::vector<State> keyState = std::vector<State>(std::size_t(keys::count()));
  bool mouse0ToGame = false;  // the left button's press did not land on the UI

  // Devices and scripts feeding named inputs directly.
  std::map<std::string, float, std::less<>> pad;
  std::map<std::string, float, std::less<>> padPeak;  // largest value seen this poll
  std::map<TouchKey, float> touch;
  // The largest latched value each control gave this poll; a control let go within the poll
  // still counts with it, a held one gives its latest value.
  std::map<TouchKey, float> touchPeak;
  std::map<std::string, float, std::less<>> touchMotion;
  std::map<std::string, float, std::less<>> scriptHold;
  std::set<std::string, std::less<>> scriptOnce;

  InputDevice device = InputDevice::Touch;
  glm::vec2 mouse{0.f};
  glm::vec2 mouseDelta{0.f};
  float wheel = 0.f;

  // Never shrinks: ResolvedRule points into it. Hashed, as every fighter reads inputs by name
  // each frame; nothing depends on its order, each state being updated on its own.
  std::unordered_map<std::string, State, StringHash, std::equal_to<>> named;
  std::vector<State*> namedInOrder;  // the same states, as a list to walk each poll
  std::vector<ResolvedRule> resolved;
  std::uint64_t resolvedRevision = ~std::uint64_t(0);

  const State* namedState(std::string_view name) const {
    auto it = named.find(name);
    return it == named.end() ? nullptr : &it->second;
  }
  const State* keyStateOf(std::string_view name) const {
    auto i = keys::find(name);
    return i ? &keyState[std::size_t(*i)] : nullptr;
  }
  bool keyDown(int i) const {
    const auto k = std::size_t(i);
    return deviceKey[k] || latchedKey[k] || scriptKey[k] || scriptKeyOnce[k];
  }
  float padValue(std::string_view control) const {
    auto it = pad.find(control);
    float v = it == pad.end() ? 0.f : it->second;
    if (auto p = padPeak.find(control); p != padPeak.end()) v = merge(v, p->second);
    return v;
  }

  void setKey(std::string_view name, bool down) {
    auto i = keys::find(name);
    if (!i) return;
    deviceKey[std::size_t(*i)] = down;
    if (down) latchedKey[std::size_t(*i)] = true;
  }

  void apply(const InputEvent& e, float deadZone) {
    switch (e.kind) {
      case InputEvent::Kind::Key:
        setKey(e.name, e.value != 0.f);
        if (e.value != 0.f) device = InputDevice::KeyboardMouse;
        break;
      case InputEvent::Kind::MouseMotion:
        if (e.delta != glm::vec2(0.f)) device = InputDevice::KeyboardMouse;
        mouse = e.position;
        mouseDelta += e.delta;
        router.move(0, e.position);
        break;
      case InputEvent::Kind::MouseWheel:
        wheel += e.value;
        device = InputDevice::KeyboardMouse;
        break;
      case InputEvent::Kind::Gamepad: {
        float v = std::clamp(e.value, -1.f, 1.f);
        if (isStick(e.name)) {
          const float size = std::abs(v);
          v = size < deadZone ? 0.f : std::copysign((size - deadZone) / (1.f - deadZone), v);
        }
        // A stick resting a little off centre is not a person picking up the pad.
        if (std::abs(v) >= 0.5f) device = InputDevice::Gamepad;
        pad[e.name] = v;
        padPeak[e.name] = merge(padPeak[e.name], v);
        break;
      }
      case InputEvent::Kind::PointerDown:
        device = e.pointer == 0 ? InputDevice::KeyboardMouse : InputDevice::Touch;
        if (e.pointer == 0) mouse = e.position;
        if (!router.down(e.pointer, e.position) && e.pointer == 0) {
          mouse0ToGame = true;
          setKey("Mouse0", true);
        }
        break;
      case InputEvent::Kind::PointerMove:
        if (e.pointer == 0) mouse = e.position;
        router.move(e.pointer, e.position);
        break;
      case InputEvent::Kind::PointerUp:
        router.up(e.pointer, e.position);
        if (e.pointer == 0 && mouse0ToGame) {
          mouse0ToGame = false;
          setKey("Mouse0", false);
        }
        break;
      case InputEvent::Kind::Hold:
        if (auto i = keys::find(e.name)) scriptKey[std::size_t(*i)] = e.value != 0.f;
        else if (e.value == 0.f) scriptHold.erase(e.name);
        else scriptHold[e.name] = e.value;
        break;
      case InputEvent::Kind::Press:
        if (auto i = keys::find(e.name)) scriptKeyOnce[std::size_t(*i)] = true;
        else scriptOnce.insert(e.name);
        break;
      case InputEvent::Kind::ReleaseAll:
        std::fill(scriptKey.begin(), scriptKey.end(), false);
        scriptHold.clear();
        break;
    }
  }

  static void update(State& s, float value, float pressPoint) {
    const bool down = std::abs(value) >= pressPoint;
    s.pressed = down && !s.down;
    s.released = !down && s.down;
    s.down = down;
    s.value = value;
  }

  State& namedFor(std::string_view name) {
    auto it = named.find(name);
    if (it == named.end()) {
      it = named.emplace(std::string(name), State{}).first;
      namedInOrder.push_back(&it->second);
    }
    return it->second;
  }

  void resolveRules() {
    if (resolvedRevision == bindings.revision() && resolved.size() == bindings.rules().size()) return;
    resolved.clear();
    for (const InputRule& rule : bindings.rules()) {
      ResolvedRule r{&namedFor(rule.name), {}};
      for (const InputSource& s : rule.sources) {
        const auto i = s.kind == InputSource::Kind::Key ? keys::find(s.control) : std::nullopt;
        r.keys.push_back(i ? *i : -1);
      }
      resolved.push_back(std::move(r));
    }
    resolvedRevision = bindings.revision();
  }

  // Every source of a named input is gathered in a fixed order, so that two sources of the same
  // size and opposite signs always resolve the same way.
  static void gather(State& s, float v) {
    s.gathered = s.fed ? merge(s.gathered, v) : v;
    s.fed = true;
  }

  void derive(float pressPoint) {
    for (std::size_t i = 0; i < keyState.size(); ++i) update(keyState[i], keyDown(int(i)) ? 1.f : 0.f, 0.5f);

    resolveRules();
    for (State* s : namedInOrder) s->fed = false;
    const auto& rules = bindings.rules();
    for (std::size_t r = 0; r < rules.size(); ++r) {
      float keysAndPad = 0.f, motion = 0.f;
      const auto& sources = rules[r].sources;
      for (std::size_t k = 0; k < sources.size(); ++k) {
        const InputSource& s = sources[k];
        switch (s.kind) {
          case InputSource::Kind::Key:
            if (const int i = resolved[r].keys[k]; i >= 0 && keyDown(i)) keysAndPad += s.scale;
            break;
          case InputSource::Kind::Gamepad: keysAndPad += padValue(s.control) * s.scale; break;
          case InputSource::Kind::MouseX: motion += mouseDelta.x * s.scale; break;
          case InputSource::Kind::MouseY: motion += mouseDelta.y * s.scale; break;
          case InputSource::Kind::MouseWheel: motion += wheel * s.scale; break;
        }
      }
      gather(*resolved[r].state, std::clamp(keysAndPad, -1.f, 1.f) + motion);
    }
    for (const auto& [control, v] : pad) gather(namedFor(control), padValue(control));
    for (const auto& [control, v] : padPeak) gather(namedFor(control), padValue(control));
    for (const auto& [key, v] : touch) gather(namedFor(key.name), v);
    for (const auto& [key, v] : touchPeak) {
      if (!touch.contains(key)) gather(namedFor(key.name), v);
    }
    for (const auto& [name, v] : touchMotion) gather(namedFor(name), v);
    for (const auto& [name, v] : scriptHold) gather(namedFor(name), v);
    for (const auto& name : scriptOnce) gather(namedFor(name), 1.f);

    for (State* s : namedInOrder) update(*s, s->fed ? s->gathered : 0.f, pressPoint);
  }
};

Input* Input::current() { return Engine::exists() ? Engine::current().find<Input>() : nullptr; }

Input::Input() : impl_(std::make_unique<Impl>()) {}
Input::~Input() = default;

bool Input::held(std::string_view name) const {
  const State* s = impl_->namedState(name);
  return s && s->down;
}
bool Input::pressed(std::string_view name) const {
  const State* s = impl_->namedState(name);
  return s && s->pressed;
}
bool Input::released(std::string_view name) const {
  const State* s = impl_->namedState(name);
  return s && s->released;
}
float Input::axis(std::string_view name) const {
  const State* s = impl_->namedState(name);
  return s ? s->value : 0.f;
}

bool Input::keyHeld(std::string_view key) const {
  const State* s = impl_->keyStateOf(key);
  return s && s->down;
}
bool Input::keyPressed(std::string_view key) const {
  const State* s = impl_->keyStateOf(key);
  return s && s->pressed;
}
std::string Input::keyWentDown() const {
  for (std::size_t i = 0; i < impl_->keyState.size(); ++i) {
    if (impl_->keyState[i].pressed) return keys::name(int(i));
  }
  return {};
}
bool Input::keyReleased(std::string_view key) const {
  const State* s = impl_->keyStateOf(key);
  return s && s->released;
}

bool Input::held(const InputBinding& b) const {
  return keyHeld(b.keyboard) || keyHeld(b.alternate) || held(b.gamepad) || held(b.touch);
}
bool Input::pressed(const InputBinding& b) const {
  return keyPressed(b.keyboard) || keyPressed(b.alternate) || pressed(b.gamepad) || pressed(b.touch);
}
bool Input::released(const InputBinding& b) const {
  return keyReleased(b.keyboard) || keyReleased(b.alternate) || released(b.gamepad) || released(b.touch);
}
float Input::axis(const InputBinding& b) const {
  const bool key = keyHeld(b.keyboard) || keyHeld(b.alternate);
  return merge(merge(key ? 1.f : 0.f, axis(b.gamepad)), axis(b.touch));
}

glm::vec2 Input::mousePosition() const { return impl_->mouse; }

InputDevice Input::lastDevice() const { return impl_->device; }
void Input::setLastDevice(InputDevice device) { impl_->device = device; }

const EnumTable& enumTable(InputDevice) {
  static const EnumTable table("InputDevice", {{"KeyboardMouse", 0}, {"Gamepad", 1}, {"Touch", 2}});
  return table;
}

void Input::feed(InputEvent event) { impl_->queue.push_back(std::move(event)); }

void Input::hold(std::string_view name, float value) {
  InputEvent e;
  e.kind = InputEvent::Kind::Hold;
  e.name = std::string(name);
  e.value = value;
  feed(std::move(e));
}

void Input::pressOnce(std::string_view name) {
  InputEvent e;
  e.kind = InputEvent::Kind::Press;
  e.name = std::string(name);
  feed(std::move(e));
}

void Input::tap(glm::vec2 position, int pointer) {
  InputEvent down;
  down.kind = InputEvent::Kind::PointerDown;
  down.pointer = pointer;
  down.position = position;
  feed(down);
  InputEvent up = down;
  up.kind = InputEvent::Kind::PointerUp;
  impl_->afterNext.push_back(up);
}

void Input::setTouchValue(const Component& control, std::string_view name, float value, bool latched) {
  TouchKey key{control.handle(), std::string(name)};
  if (value == 0.f) {
    impl_->touch.erase(key);
    return;
  }
  if (latched) {
    float& peak = impl_->touchPeak[key];
    peak = merge(peak, value);
  }
  impl_->touch[std::move(key)] = value;
}

void Input::addTouchMotion(std::string_view name, float amount) {
  auto it = impl_->touchMotion.find(name);
  if (it == impl_->touchMotion.end()) impl_->touchMotion.emplace(std::string(name), amount);
  else it->second += amount;
}

void Input::clearTouch(const Component& control) {
  std::erase_if(impl_->touch, [&](const auto& kv) { return kv.first.control == control.handle(); });
}

BindingTable& Input::bindings() { return impl_->bindings; }
PointerRouter& Input::pointers() { return impl_->router; }

void Input::setRecorder(std::function<void(std::int64_t, const InputEvent&)> recorder) {
  impl_->recorder = std::move(recorder);
}

void Input::pollInput() {
  Impl& m = *impl_;
  // What lasted one poll ends now; what happens in this poll is gathered afresh.
  std::fill(m.latchedKey.begin(), m.latchedKey.end(), false);
  std::fill(m.scriptKeyOnce.begin(), m.scriptKeyOnce.end(), false);
  m.scriptOnce.clear();
  m.padPeak.clear();
  m.touchPeak.clear();
  m.touchMotion.clear();
  m.mouseDelta = {0.f, 0.f};
  m.wheel = 0.f;

  std::vector<InputEvent> events;
  events.swap(m.nextPoll);
  events.insert(events.end(), std::make_move_iterator(m.queue.begin()), std::make_move_iterator(m.queue.end()));
  m.queue.clear();
  m.nextPoll.swap(m.afterNext);
  m.afterNext.clear();
  const std::int64_t frame = Engine::exists() ? Engine::current().clock().frameCount() : 0;
  for (const InputEvent& e : events) {
    if (m.recorder) m.recorder(frame, e);
    m.apply(e, stickDeadZone);
  }
  // A control whose object went inactive lets go of its press and of what it drove.
  m.router.dropStale();
  const auto gone = [](const auto& kv) {
    auto* c = dynamic_cast<Component*>(Tracked::resolve(kv.first.control));
    return !c || !c->isActiveAndEnabled();
  };
  std::erase_if(m.touch, gone);
  std::erase_if(m.touchPeak, gone);
  m.derive(pressPoint);
}

void Input::releaseDevices() {
  Impl& m = *impl_;
  std::fill(m.deviceKey.begin(), m.deviceKey.end(), false);
  m.mouse0ToGame = false;
  m.pad.clear();
  m.router.cancelAll();
  m.touch.clear();
  m.touchPeak.clear();
}

namespace input {
bool held(std::string_view name) { auto* i = Input::current(); return i && i->held(name); }
bool pressed(std::string_view name) { auto* i = Input::current(); return i && i->pressed(name); }
bool released(std::string_view name) { auto* i = Input::current(); return i && i->released(name); }
float axis(std::string_view name) { auto* i = Input::current(); return i ? i->axis(name) : 0.f; }
bool keyHeld(std::string_view key) { auto* i = Input::current(); return i && i->keyHeld(key); }
bool keyPressed(std::string_view key) { auto* i = Input::current(); return i && i->keyPressed(key); }
bool keyReleased(std::string_view key) { auto* i = Input::current(); return i && i->keyReleased(key); }
bool held(const InputBinding& b) { auto* i = Input::current(); return i && i->held(b); }
bool pressed(const InputBinding& b) { auto* i = Input::current(); return i && i->pressed(b); }
bool released(const InputBinding& b) { auto* i = Input::current(); return i && i->released(b); }
float axis(const InputBinding& b) { auto* i = Input::current(); return i ? i->axis(b) : 0.f; }
}  // namespace input

}  // namespace wb
