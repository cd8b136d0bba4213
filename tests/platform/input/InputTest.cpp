// Named inputs and keys as game code reads them frame by frame: edges that last one frame,
// the binding table, merging of sources, the scripted source and its console commands, replay.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "core/Commands.h"
#include "input/Keys.h"

namespace wb::test {
namespace {

// Writes what it sees of one input each frame: "p" pressed, "h" held, "r" released, "." none.
class Watcher : public Component {
  WB_TYPE(Watcher, Component)
 public:
  std::string name;
  // Chooses between the two families of queries: physical keys by name, or named inputs that the
  // binding table feeds.
  bool isKey = false;
  std::string seen;

 protected:
  void onFrame() override {
    Input& in = *Input::current();
    const bool p = isKey ? in.keyPressed(name) : in.pressed(name);
    const bool h = isKey ? in.keyHeld(name) : in.held(name);
    const bool r = isKey ? in.keyReleased(name) : in.released(name);
    // The letters come in the fixed order p, h, r and a space closes each frame, so a press, a
    // hold and a release over three frames read "ph h r ".
    seen += std::string(p ? "p" : "") + (h ? "h" : "") + (r ? "r" : "") + (!p && !h && !r ? "." : "") + " ";
  }
};

class InputTest : public InputFixture {
 protected:
  Watcher& watch(std::string name, bool isKey = false) {
    // The object's name is built before name is moved from; the other order would leave the
    // watcher with an unspecified name.
    Watcher* w = world().create("watcher " + name).add<Watcher>();
    w->name = std::move(name);
    w->isKey = isKey;
    return *w;
  }
  std::string run(const std::string& command, const commands::Args& args) {
    const commands::Handler* h = commands::find(command);
    // An unknown command comes back as text, so a comparison with "ok" fails with a readable
    // message and no null handler is called.
    return h ? (*h)(args) : "no command " + command;
  }
};

TEST_F(InputTest, AScriptedPressIsDownForExactlyOneFrame) {
  Watcher& named = watch("Fire1");
  Watcher& key = watch("L", true);
  frames(1);
  input().pressOnce("Fire1");
  input().pressOnce("L");
  frames(3);
  // The first frame ran before the press. The press and the hold share one frame, the release
  // takes the next, and the last shows nothing left over.
  EXPECT_EQ(named.seen, ". ph r . ");
  EXPECT_EQ(key.seen, ". ph r . ");
}

TEST_F(InputTest, AKeyTappedWithinOneFrameStillCountsAsPressed) {
  Watcher& w = watch("Space", true);
  key("Space", true);
  key("Space", false);
  frames(2);
  // Both events arrive before a single poll. The press is still reported, as held too, and the
  // release is put off to the following frame, so code that reads only edges misses neither.
  EXPECT_EQ(w.seen, "ph r ");
}

TEST_F(InputTest, AHeldKeyPressesOnceAndReleasesOnce) {
  Watcher& w = watch("T", true);
  key("T", true);
  frames(3);
  key("T", false);
  frames(2);
  EXPECT_EQ(w.seen, "ph h h r . ");
}

TEST_F(InputTest, KeysFeedTheNamedInputsOfTheBindingTable) {
  struct Case {
    std::vector<const char*> keys;
    const char* input;
    float value;
  };
  for (const Case& c : {Case{{"D"}, "Horizontal", 1.f},
                        Case{{"A"}, "Horizontal", -1.f},
                        Case{{"A", "D"}, "Horizontal", 0.f},  // both ends cancel, as a person expects
                        Case{{"D", "RightArrow"}, "Horizontal", 1.f},
                        Case{{"W"}, "Vertical", 1.f},
                        Case{{"DownArrow"}, "Vertical", -1.f},
                        Case{{"Mouse0"}, "Fire1", 1.f},
                        Case{{"LeftControl"}, "Fire1", 1.f},
                        Case{{"Space"}, "Jump", 1.f}}) {
    for (const char* k : c.keys) key(k, true);
    frames(1);
    // Two keys on the same end do not add up: D with RightArrow gives 1, not 2. A with D gives -1
    // + 1 = 0.
    EXPECT_FLOAT_EQ(input().axis(c.input), c.value) << c.keys.size() << " keys into " << c.input;
    // The cases share one input service, so keys left down would leak into the next case; the
    // check for 0 after the frame confirms that they are up.
    for (const char* k : c.keys) key(k, false);
    frames(1);
    EXPECT_FLOAT_EQ(input().axis(c.input), 0.f);
  }
}

// What the poll works out from the rules is kept between polls: a rule added, extended or
// removed while the game runs must still count from the next poll on.
TEST_F(InputTest, RulesChangedWhileTheGameRunsCountFromTheNextPoll) {
  // Q stays down through the whole test, so each change in the results below comes from the rules
  // and not from a new key event.
  key("Q", true);
  frames(1);
  EXPECT_FALSE(input().held("Dash"));
  input().bindings().button("Dash", {"Q"});
  frames(1);
  EXPECT_TRUE(input().held("Dash"));
  input().bindings().remove("Dash");
  frames(1);
  EXPECT_FALSE(input().held("Dash"));
  // Extends an input that already has rules, whereas Dash above was made from nothing. Assigning
  // the defaults afterwards replaces the whole table and drops this rule with it.
  input().bindings().add("Jump", {{InputSource::Kind::Key, "Q", 1.f}});
  frames(1);
  EXPECT_TRUE(input().held("Jump"));
  input().bindings() = BindingTable::defaults();
  frames(1);
  EXPECT_FALSE(input().held("Jump"));
}

TEST_F(InputTest, GamepadSticksHaveADeadZoneAndPushingUpIsForward) {
  pad("LeftX", 0.1f);
  pad("LeftY", -1.f);
  frames(1);
  EXPECT_FLOAT_EQ(input().axis("Horizontal"), 0.f);
  // The stick reports up as negative, so -1 has to be turned round to give forward as 1.
  EXPECT_FLOAT_EQ(input().axis("Vertical"), 1.f);
  pad("LeftX", 0.6f);  // half way past the dead zone of 0.2
  frames(1);
  // The range beyond the dead zone is stretched back to the full range: (0.6 - 0.2) / (1 - 0.2) =
  // 0.5. Without that, the axis would jump to 0.2 at the edge of the zone.
  EXPECT_FLOAT_EQ(input().axis("Horizontal"), 0.5f);
}

TEST_F(InputTest, GamepadControlsAreNamedInputsAndATriggerPressesPastHalfWay) {
  Watcher& rt = watch("RT");
  pad("RB", 1.f);
  pad("RT", 0.3f);
  frames(1);
  EXPECT_TRUE(input().pressed("RB"));
  // The axis shows the trigger's travel even below the press threshold; the watcher records "."
  // for this frame and "ph" only once the value is 0.9.
  EXPECT_FLOAT_EQ(input().axis("RT"), 0.3f);
  pad("RT", 0.9f);
  frames(1);
  EXPECT_EQ(rt.seen, ". ph ");
}

TEST_F(InputTest, MouseMotionIsLookInputForOneFrameOnly) {
  mouseMove({20.f, -10.f});
  frames(1);
  // Motion is scaled by 0.1, so 20 becomes 2. The vertical sign is turned round as well, so -10
  // becomes 1.
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 2.f);
  EXPECT_FLOAT_EQ(input().axis("Mouse Y"), 1.f);  // moving the mouse up looks up
  frames(1);
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0.f);
}

TEST_F(InputTest, ABindingReadsItsKeyItsGamepadControlItsTouchControlAndItsSecondKey) {
  const InputBinding block{"T", "RB", "Block", "Mouse1"};
  // Each pass puts down a single part of the binding, to show that one part is enough without the
  // others.
  for (int part = 0; part < 4; ++part) {
    if (part == 0) key("T", true);
    if (part == 1) pad("RB", 1.f);
    if (part == 2) input().hold("Block");
    if (part == 3) key("Mouse1", true);
    frames(1);
    EXPECT_TRUE(input().pressed(block)) << "part " << part;
    EXPECT_TRUE(input().held(block));
    // Letting go of all four parts, whichever was down, keeps the passes independent; the release
    // is then read through the binding as a whole.
    key("T", false);
    key("Mouse1", false);
    pad("RB", 0.f);
    input().release("Block");
    frames(1);
    EXPECT_TRUE(input().released(block)) << "part " << part;
    EXPECT_FALSE(input().held(block));
  }
}

TEST_F(InputTest, TheLastDeviceIsTheOneAPersonTouchedLastAndScriptsChangeNothing) {
  using K = InputEvent::Kind;
  EXPECT_EQ(input().lastDevice(), InputDevice::Touch) << "what every run has";
  struct Case {
    const char* what;
    std::function<void()> act;
    InputDevice device;
  };
  // The order matters, since each case starts from the device the one before it left. Pointer 0
  // counts as the mouse and pointer 1 as a finger. The stick at 0.3 is past the dead zone of 0.2,
  // yet after a mouse click it must not take over, while a push to 0.9 does.
  const Case cases[] = {
      {"a key", [&] { key("W", true); }, InputDevice::KeyboardMouse},
      {"a stick pushed", [&] { pad("LeftX", 0.9f); }, InputDevice::Gamepad},
      {"a finger", [&] { pointer(K::PointerDown, 1, {10, 10}); }, InputDevice::Touch},
      {"the mouse moved", [&] { mouseMove({3, 0}); }, InputDevice::KeyboardMouse},
      {"a pad button", [&] { pad("A", 1.f); }, InputDevice::Gamepad},
      {"a stick resting off centre", [&] { pad("LeftX", 0.3f); }, InputDevice::Gamepad},
      {"a mouse click", [&] { pointer(K::PointerDown, 0, {10, 10}); }, InputDevice::KeyboardMouse},
      {"a stick resting off centre", [&] { pad("RightY", 0.3f); }, InputDevice::KeyboardMouse},
      {"a script", [&] { input().hold("Vertical"); input().pressOnce("Space"); }, InputDevice::KeyboardMouse},
  };
  for (const Case& c : cases) {
    c.act();
    frames(1);
    EXPECT_EQ(input().lastDevice(), c.device) << c.what;
  }
}

TEST_F(InputTest, TwoSourcesHoldingOneInputLetGoOnlyWhenBothDo) {
  Watcher& w = watch("Fire1");
  key("Mouse0", true);
  frames(1);
  pad("A", 1.f);
  frames(1);
  key("Mouse0", false);
  frames(1);
  pad("A", 0.f);
  frames(1);
  // The pad joining in the second frame gives no second "p", and the mouse button leaving in the
  // third gives no "r": edges belong to the merged input, not to its sources.
  EXPECT_EQ(w.seen, "ph h h r ");
}

TEST_F(InputTest, UnknownNamesAreNeverDown) {
  frames(1);
  EXPECT_FALSE(input().held("NoSuchInput"));
  EXPECT_FALSE(input().keyPressed("NoSuchKey"));
  EXPECT_FLOAT_EQ(input().axis("NoSuchAxis"), 0.f);
  EXPECT_FALSE(input::pressed("Fire1"));
}

TEST_F(InputTest, TheConsoleHoldsPressesAndSetsAxes) {
  Watcher& w = watch("Fire1");
  EXPECT_EQ(run("input", {"Fire1", "down"}), "ok");
  frames(2);
  EXPECT_EQ(run("input", {"Fire1", "up"}), "ok");
  frames(1);
  EXPECT_EQ(run("press", {"Fire1"}), "ok");
  frames(2);
  // "down" lasts over both frames until "up" ends it, while "press" needs no second command and
  // lets go by itself one frame later.
  EXPECT_EQ(w.seen, "ph h r ph r ");

  // Names with spaces come as several words.
  EXPECT_EQ(run("axis", {"Mouse", "X", "0.25"}), "ok");
  frames(3);
  // This differs from real mouse motion, which reads 0 again in the next frame; here three frames
  // have passed and the value stands until the command sets it to 0.
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0.25f);  // held until changed
  EXPECT_EQ(run("axis", {"Mouse", "X", "0"}), "ok");
  frames(1);
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0.f);

  // A key name drives the key, and through the bindings what it feeds.
  EXPECT_EQ(run("input", {"Mouse0", "down"}), "ok");
  frames(1);
  EXPECT_TRUE(input().keyHeld("Mouse0"));
  EXPECT_TRUE(input().held("Fire1"));
}

TEST_F(InputTest, TheConsoleExplainsMalformedCommands) {
  EXPECT_EQ(run("input", {"Fire1"}), "error: usage: input <name> down|up");
  // A wrong state word gets the same usage text as a missing one, so it is never taken for "up" or
  // "down".
  EXPECT_EQ(run("input", {"Fire1", "sideways"}), "error: usage: input <name> down|up");
  EXPECT_EQ(run("press", {}), "error: usage: press <name>");
  EXPECT_EQ(run("axis", {"Horizontal", "left"}), "error: axis needs a number, got left");
}

TEST_F(InputTest, EveryKeyNameFindsItself) {
  // Going from index to name and back also catches duplicates: two keys with one name would find
  // the same index, which can match only one of them.
  for (int i = 0; i < keys::count(); ++i) EXPECT_EQ(keys::find(keys::name(i)), i) << keys::name(i);
  for (const char* n : {"L", "Mouse0", "Alpha1", "Space", "K", "LeftShift", "F12", "Keypad0"}) {
    EXPECT_TRUE(keys::find(n)) << n;
  }
  EXPECT_FALSE(keys::find("l"));  // names are case-sensitive, as content writes them
}

TEST_F(InputTest, FeedingRecordedEventsAtTheirFramesReplaysTheSameInputs) {
  std::vector<std::pair<std::int64_t, InputEvent>> tape;
  // The callback keeps the frame number with each event, because the replay needs to know which
  // poll an event came before. It refers to the local tape, so it is removed before the test ends.
  input().setRecorder([&](std::int64_t frame, const InputEvent& e) { tape.emplace_back(frame, e); });
  std::vector<std::string> live;
  auto play = [&](std::vector<std::string>& out) {
    for (int f = 0; f < 6; ++f) {
      frames(1);
      out.push_back(std::to_string(input().axis("Horizontal")) + (input().pressed("Fire1") ? " fire" : ""));
    }
  };
  key("D", true);
  input().pressOnce("Fire1");
  frames(1);
  // The first frame is noted by hand because the key changes right after it. With the six frames
  // of play this makes seven entries, the number the replay loop produces.
  live.push_back(std::to_string(input().axis("Horizontal")) + (input().pressed("Fire1") ? " fire" : ""));
  key("D", false);
  pad("LeftX", -1.f);
  play(live);
  input().setRecorder(nullptr);
  // Stops the test here if nothing was recorded, since front() on an empty tape would be
  // undefined.
  ASSERT_FALSE(tape.empty());

  // A fresh input service fed the tape at the same frame numbers.
  std::vector<std::string> replayed;
  Input fresh;
  std::size_t next = 0;
  // Recorded frame numbers count from the engine's start, so the replay is lined up with the first
  // event and its own frame 0 stands for that number.
  const std::int64_t first = tape.front().first;
  for (int f = 0; f < 7; ++f) {
    while (next < tape.size() && tape[next].first == first + f) fresh.feed(tape[next++].second);
    // Polled directly, as no engine drives this service. The poll must follow the feeding, or
    // events would show one frame late and the lists would differ.
    fresh.pollInput();
    replayed.push_back(std::to_string(fresh.axis("Horizontal")) + (fresh.pressed("Fire1") ? " fire" : ""));
  }
  // The first live entry contains " fire", so the match also needs the scripted press to have
  // reached the tape, not just device events.
  EXPECT_EQ(replayed, live);
}

}  // namespace
}  // namespace wb::test
