// Animation events: once per pass of their time at any speed (none at speed 0), at the clip's
// start and end, on every loop; their arguments; and handlers that cross-fade, swap the
// controller or destroy the object in the middle of the advance.
#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "content/AssetLibrary.h"
#include "core/World.h"

namespace wb::test {
namespace {

using Heard = std::vector<std::string>;

// Builds a controller with one layer and one state, a clip 1 s long, that differs between calls
// only in whether it loops. The events are written latest first on purpose: hearing "start",
// "middle", "end" in that order then depends on playback following their times and not their place
// in the JSON.
std::string swing(bool loop) {
  return std::string(R"({"layers": [{"name": "Base Layer", "states": [{"name": "Swing", "length": 1, "loop": )") +
         (loop ? "true" : "false") + R"(, "events": [
      {"time": 1, "operation": "Mark", "string": "end"},
      {"time": 0.5, "operation": "Mark", "string": "middle"},
      {"time": 0, "operation": "Mark", "string": "start"}]}]}]})";
}

using AnimationEvents = AnimationFixture;

TEST_F(AnimationEvents, EachEventFiresOnceWhenPlaybackPassesItAtAnySpeed) {
  struct Case {
    float speed;
    bool loop;
    double seconds;
    Heard heard;
    double frameTime = 1.0 / 60;  // 1/64 s lands exactly on the clip's loop points
  };
  const Heard once{"Mark start", "Mark middle", "Mark end"};
  // The clip time covered is speed times seconds, and the expected lists follow from it. Without a
  // loop, 0.3 for 6 s gives 1.8 s and 2.5 for 2 s gives 5 s, both past the end, yet each event is
  // due once. Looping at 0.3 for 7 s gives 2.1 s: starts at 0, 1 and 2, middles at 0.5 and 1.5,
  // ends at 1 and 2, seven events in all. At 2.75 s the third middle joins them.
  for (const Case& c : {
           Case{1.f, false, 3.0, once},
           Case{0.3f, false, 6.0, once},
           Case{2.5f, false, 2.0, once},
           Case{0.f, false, 3.0, {}},
           // A loop's end and the next loop's start fall on one point: the end comes first.
           Case{1.f, true, 2.75, {"Mark start", "Mark middle", "Mark end", "Mark start", "Mark middle", "Mark end",
                                  "Mark start", "Mark middle"}},
           Case{0.3f, true, 7.0, {"Mark start", "Mark middle", "Mark end", "Mark start", "Mark middle", "Mark end",
                                  "Mark start"}},
           Case{1.f, true, 2.75, {"Mark start", "Mark middle", "Mark end", "Mark start", "Mark middle", "Mark end",
                                  "Mark start", "Mark middle"}, 1.0 / 64},
           Case{0.f, true, 3.0, {}},
       }) {
    frameTime = c.frameTime;
    Animator& a = animator(swing(c.loop));
    a.speed = c.speed;
    // The ear may be added after the controller is set, because the event at time 0 fires in the
    // first advance and not when the controller is assigned. It must be there before the first
    // step, or "Mark start" would go unheard.
    ear(a);
    step(c.seconds);
    EXPECT_EQ(takeHeard(), c.heard) << "speed " << c.speed << (c.loop ? " looping" : "");
    // Every ear of a test writes into the same list. An animator left over from an earlier case
    // would go on playing, and its events would mix with those of the next case.
    world().destroyNow(a.object());
  }
}

TEST_F(AnimationEvents, InSlowMotionAnEventWaitsForItsTimeInTheClip) {
  Animator& a = animator(swing(false));
  ear(a);
  a.speed = 0.3f;
  step(1.6);  // 0.48 s of clip
  EXPECT_EQ(takeHeard(), (Heard{"Mark start"}));
  step(0.1);  // 0.51 s
  EXPECT_EQ(takeHeard(), (Heard{"Mark middle"}));
  // The speed changes in the middle of the clip without moving the position: from 0.51 s, half a
  // second at full speed reaches 1.01 s, just past the event at the end.
  a.speed = 1;
  step(0.5);
  EXPECT_EQ(takeHeard(), (Heard{"Mark end"}));
  step(2.0);
  EXPECT_EQ(takeHeard(), Heard{});  // a clip that holds its end fires nothing more
}

TEST_F(AnimationEvents, EventsCarryTheirArgumentToEveryComponentThatHasTheOperation) {
  auto hit = std::make_shared<StrikeData>();
  hit->demage = 10;
  // The asset has to be in the library before the controller is parsed, since the parser resolves
  // the id of an event's asset and reports one it cannot load.
  AssetLibrary::shared().put("hits/EventPunch", hit);
  Animator& a = animator(R"({"layers": [{"name": "L", "states": [{"name": "Punch", "events": [
      {"time": 0.1, "operation": "Strike", "int": 3}, {"time": 0.2, "operation": "Scale", "float": 0.5},
      {"time": 0.3, "operation": "Mark", "string": "whoosh"}, {"time": 0.4, "operation": "Hit", "asset": "hits/EventPunch"},
      {"time": 0.5, "operation": "Ping"}, {"time": 0.6, "operation": "NobodyHasThis"}]}]}]})");
  ear(a, "one");
  ear(a, "two");
  step(1.0);
  // Events go by time, and within one event the components answer in the order they were added.
  // "0.50" is the first four characters of "0.500000", and "Hit 10" shows the asset itself
  // arrived. The operation nobody has leaves no line and does not disturb the others.
  EXPECT_EQ(takeHeard(), (Heard{"one:Strike 3", "two:Strike 3", "one:Scale 0.50", "two:Scale 0.50", "one:Mark whoosh",
                                "two:Mark whoosh", "one:Hit 10", "two:Hit 10", "one:Ping", "two:Ping"}));
}

TEST_F(AnimationEvents, ADestinationFiresItsEventsWhileItBlendsIn) {
  Animator& a = animator(R"({"layers": [{"name": "L", "states": [{"name": "Idle", "loop": true},
      {"name": "Hit1", "length": 0.6, "events": [{"time": 0, "operation": "Mark", "string": "hit"}]}]}]})");
  ear(a);
  // The blend lasts 0.2 s, so after one frame it is still running. The sample must then name Idle
  // while Hit1's event at time 0 has already fired: events do not wait for their state to become
  // the sample.
  a.crossFadeSeconds("Hit1", 0.2f);
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Idle"));
  EXPECT_EQ(takeHeard(), (Heard{"Mark hit"}));
}

TEST_F(AnimationEvents, AnimatorsAdvanceInTheOrderTheyWereCreated) {
  SceneObject& first = world().create("first");
  SceneObject& second = world().create("second");
  const char* json = R"({"layers": [{"name": "L", "states": [{"name": "S", "events": [{"time": 0, "operation": "Ping"}]}]}]})";
  // The second object's animator is made first, and so advances first.
  second.add<Animator>()->setController(controller(json));
  first.add<Animator>()->setController(controller(json));
  // The objects were created, and get their ears here, in the order first, second. That is the
  // reverse of the order of the animators, so hearing "second" first can come only from the
  // animators.
  for (SceneObject* o : {&first, &second}) {
    EventEar* e = o->add<EventEar>();
    e->label = o->name();
    e->heard = &heard;
  }
  frames(1);
  EXPECT_EQ(takeHeard(), (Heard{"second:Ping", "first:Ping"}));
}

// Handlers that change the animator whose event is running.
class Meddler : public Component {
  WB_TYPE(Meddler, Component)
 public:
  std::shared_ptr<AnimatorController> replacement;
  // Chooses how Swap replaces the controller: by assigning the animator's public field when true,
  // by calling setController when false. Both routes have to end the old controller's events in
  // the same way.
  bool assignField = false;
  void Swap() {
    Animator* a = object().get<Animator>();
    if (assignField) a->controller = replacement;
    else a->setController(replacement);
  }
  void Fade() { object().get<Animator>()->crossFadeSeconds("Recoil", 0); }
  // Destroys the object inside the call, while its animator is still working through the events of
  // this advance. This component belongs to that object, so keep the call as the last thing the
  // handler does.
  void Vanish() { world().destroyNow(object()); }
  void VanishLater() { world().destroy(object()); }
  static void describe(Describe<Meddler>& d) {
    // Events find their handler by these strings, so each must match the "operation" in the JSON.
    // A handler missing here would not be called, just like an operation no component has.
    d.op("Swap", &Meddler::Swap).op("Fade", &Meddler::Fade).op("Vanish", &Meddler::Vanish);
    d.op("VanishLater", &Meddler::VanishLater);
  }
};

TEST_F(AnimationEvents, NoEventOfTheOldControllerFiresAfterASwap) {
  // Swap is listed before the other event at 0.1 s, and that order matters: a Mark ahead of it
  // would rightly be heard. The rest cover what might still slip through after the swap: the same
  // moment, a later time and another layer.
  constexpr const char* old = R"({"layers": [{"name": "L", "states": [{"name": "Swing", "loop": true, "events": [
      {"time": 0.1, "operation": "Swap"}, {"time": 0.1, "operation": "Mark", "string": "old, same frame"},
      {"time": 0.5, "operation": "Mark", "string": "old, later"}]}]}, {"name": "Upper", "states": [{"name": "Wave",
      "events": [{"time": 0.1, "operation": "Mark", "string": "old, other layer"}]}]}]})";
  constexpr const char* replacement = R"({"layers": [{"name": "L", "states": [{"name": "Stand", "loop": true,
      "events": [{"time": 0, "operation": "Mark", "string": "new"}]}]}]})";
  for (bool assignField : {false, true}) {
    Animator& a = animator(old);
    ear(a);
    Meddler& m = *a.object().add<Meddler>();
    m.replacement = controller(replacement);
    m.assignField = assignField;
    // The swap comes at about 0.1 s, so by the end of both steps the new clip has played for about
    // 1.15 s. Its event at time 0 is therefore due twice, at its start and after one loop.
    step(0.25);
    EXPECT_TRUE(a.sample(0).isName("Stand"));
    step(1.0);
    EXPECT_EQ(takeHeard(), (Heard{"Mark new", "Mark new"})) << (assignField ? "field assigned" : "setController");
    world().destroyNow(a.object());
  }
}

TEST_F(AnimationEvents, AHandlerThatCrossFadesTakesEffectAtTheNextAdvance) {
  Animator& a = animator(R"({"layers": [{"name": "L", "states": [
      {"name": "Punch", "events": [{"time": 0, "operation": "Fade"}, {"time": 0, "operation": "Mark", "string": "punch"}]},
      {"name": "Recoil", "events": [{"time": 0, "operation": "Mark", "string": "recoil"}]}]}]})");
  ear(a);
  a.object().add<Meddler>();
  // Both events at time 0 fire in this advance, "punch" even though Fade ran before it. The
  // request only waits, so Punch is still the sample here, and Recoil with its own event arrives
  // one frame later.
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Punch"));
  EXPECT_EQ(takeHeard(), (Heard{"Mark punch"}));
  frames(1);
  EXPECT_TRUE(a.sample(0).isName("Recoil"));
  EXPECT_EQ(takeHeard(), (Heard{"Mark recoil"}));
}

TEST_F(AnimationEvents, AHandlerThatDestroysTheObjectEndsOnlyThatAnimatorsAdvance) {
  constexpr const char* vanishing = R"({"layers": [{"name": "L", "states": [{"name": "Die", "events": [
      {"time": 0, "operation": "Mark", "string": "before"}, {"time": 0, "operation": "Vanish"},
      {"time": 0, "operation": "Mark", "string": "after"}]}]}, {"name": "Upper", "states": [{"name": "Wave",
      "events": [{"time": 0, "operation": "Mark", "string": "other layer"}]}]}]})";
  constexpr const char* plain = R"({"layers": [{"name": "L", "states": [{"name": "S", "events": [
      {"time": 0, "operation": "Mark", "string": "bystander"}]}]}]})";
  Animator& doomed = animator(vanishing, "doomed");
  ear(doomed);
  doomed.object().add<Meddler>();
  // A Ref can be tested after its object is gone, when it turns false. The reference `doomed` must
  // not be used after the frame below.
  Ref<SceneObject> doomedObject(doomed.object());
  // Created after the doomed animator and so advanced after it. Hearing it proves that the pass
  // over the animators goes on once one of them has vanished in the middle.
  Animator& bystander = animator(plain, "bystander");
  ear(bystander);
  frames(1);
  EXPECT_FALSE(doomedObject);
  EXPECT_EQ(takeHeard(), (Heard{"Mark before", "Mark bystander"}));

  // Destroyed at the end of the frame instead: the object still plays out its frame.
  Animator& later = animator(R"({"layers": [{"name": "L", "states": [{"name": "Die", "events": [
      {"time": 0, "operation": "VanishLater"}, {"time": 0, "operation": "Mark", "string": "still here"}]}]}]})", "later");
  ear(later);
  later.object().add<Meddler>();
  frames(1);
  EXPECT_EQ(takeHeard(), (Heard{"Mark still here"}));
  EXPECT_EQ(world().find("later"), nullptr);
}

}  // namespace
}  // namespace wb::test
