// The lifecycle order: wake, enable, start, the per-frame hooks, disable and destroy,
// on creation, on spawning, on activating an inactive subtree and on destroying.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "core/Log.h"
#include "TestKit.h"

namespace wb::test {
namespace {

using Journal = std::vector<std::string>;

// Compares the exact order of lifecycle hooks with a journal that recorder components write to.
// The journal is one static list shared by the tests, so the fixture clears it at the start. Tests
// build objects, take the journal to discard setup noise, perform one change or run frames, and
// take it again to compare. Later tests use components that destroy or switch components from
// inside a hook, where the creation order decides what still runs in the current frame.
class Lifecycle : public SceneFixture {
 protected:
  Lifecycle() { journal().clear(); }
  // Returns the entries and leaves the journal empty, so each comparison sees only what happened
  // since the last take.
  Journal take() { return std::exchange(journal(), {}); }
};

TEST_F(Lifecycle, OneFrameRunsTheHooksInFrameOrder) {
  SceneObject& o = world().create("a");
  Recorder* r = o.add<Recorder>();
  r->label = "a";
  EXPECT_EQ(take(), (Journal{":wake", ":enable"}));  // label set after add: wake ran inside add
  frameTime = 0.02;
  frames(1);
  EXPECT_EQ(take(), (Journal{"a:start", "a:physics", "a:frame", "a:after"}));
  frames(1);
  EXPECT_EQ(take(), (Journal{"a:physics", "a:frame", "a:after"}));
}

TEST_F(Lifecycle, SpawnWakesTheWholeCopyInsideTheCallAndStartsItNextFrame) {
  World prototypes(World::Kind::Detached);
  SceneObject& proto = prototypes.create("Enemy");
  addRecorder(proto, "root");
  SceneObject& child = prototypes.create("Hand", &proto);
  addRecorder(child, "hand");
  SceneObject& hidden = prototypes.create("Hidden", &proto);
  addRecorder(hidden, "hidden");
  hidden.setActive(false);
  // Objects in a detached world run no hooks, even though this one is active and has recorders.
  EXPECT_TRUE(take().empty()) << "prototypes never wake";

  SceneObject& copy = world().spawn(proto, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  // The entries already carry labels, so the copied field values are in place before wake runs.
  // Each object wakes and enables before its child does, and the inactive one stays silent.
  EXPECT_EQ(take(), (Journal{"root:wake", "root:enable", "hand:wake", "hand:enable"}));
  EXPECT_EQ(copy.name(), "Enemy");
  EXPECT_EQ(copy.position(), glm::vec3(1, 2, 3));
  frames(1);
  EXPECT_EQ(take(), (Journal{"root:start", "hand:start"}));

  copy.find("Hidden")->setActive(true);
  EXPECT_EQ(take(), (Journal{"hidden:wake", "hidden:enable"}));
}

TEST_F(Lifecycle, ActivatingASubtreeWakesExactlyTheObjectsThatBecomeActive) {
  SceneObject& root = world().create("root");
  // Switched off before anything is added, so no hook runs while the tree is being built.
  root.setActive(false);
  SceneObject& a = world().create("a", &root);
  addRecorder(a, "a");
  SceneObject& b = world().create("b", &a);
  addRecorder(b, "b");
  SceneObject& off = world().create("off", &root);
  off.setActive(false);
  addRecorder(off, "off");
  Recorder& disabled = addRecorder(a, "a2");
  disabled.setEnabled(false);
  EXPECT_TRUE(take().empty());

  root.setActive(true);
  // The disabled a2 still wakes, because its object became active, but gets no enable. The object
  // "off" has its own switch off and so is skipped.
  EXPECT_EQ(take(), (Journal{"a:wake", "a:enable", "a2:wake", "b:wake", "b:enable"}));

  root.setActive(false);
  // a2 is missing here because it was never enabled.
  EXPECT_EQ(take(), (Journal{"a:disable", "b:disable"}));
  root.setActive(true);
  EXPECT_EQ(take(), (Journal{"a:enable", "b:enable"})) << "wake happens once";

  disabled.setEnabled(true);
  EXPECT_EQ(take(), (Journal{"a2:enable"}));
}

TEST_F(Lifecycle, StartWaitsUntilTheComponentIsEnabled) {
  SceneObject& o = world().create("o");
  Recorder& r = addRecorder(o, "r");
  r.setEnabled(false);
  take();
  frames(2);
  EXPECT_TRUE(take().empty());
  r.setEnabled(true);
  frames(1);
  // The two idle frames did not use up the start; it comes in the first frame after enabling.
  EXPECT_EQ(take(), (Journal{"r:enable", "r:start"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndDisablesFirst) {
  SceneObject& o = world().create("o");
  addRecorder(o, "parent");
  SceneObject& c = world().create("c", &o);
  addRecorder(c, "child");
  frames(1);
  take();
  world().destroy(o);
  EXPECT_EQ(world().find("o"), &o) << "still there until the frame ends";
  frames(1);
  // The whole subtree is disabled, parent first, before the first destroy runs, so no object is
  // destroyed while its child is still enabled.
  EXPECT_EQ(take(), (Journal{"parent:disable", "child:disable", "parent:destroy", "child:destroy"}));
  EXPECT_EQ(world().find("o"), nullptr);
}

TEST_F(Lifecycle, DestroyAfterADelayCountsGameTime) {
  SceneObject& o = world().create("o");
  Ref<SceneObject> ref(o);
  world().destroyAfter(o, 0.5);
  // 0.45 is short of the 0.5 delay; the next step brings the total to 0.55 and passes it.
  step(0.45);
  EXPECT_TRUE(ref);
  step(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, PersistentObjectsSurviveClearingTheScene) {
  SceneObject& keep = world().create("keep");
  world().create("child", &keep);
  world().makePersistent(keep);
  Ref<SceneObject> gone(world().create("gone"));
  world().clearScene();
  EXPECT_FALSE(gone);
  // Only the parent was made persistent; its child is kept along with it.
  ASSERT_NE(world().find("keep/child"), nullptr);
}

// A hook that throws is logged and the frame goes on for everyone else.
class Thrower : public Component {
  WB_TYPE(Thrower, Component)
 protected:
  void onFrame() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, AThrowingHookIsLoggedAndTheFrameGoesOn) {
  world().create("bad").add<Thrower>();
  SceneObject& good = world().create("good");
  // Not quiet, so that its per-frame hooks are journalled. It is created after the throwing
  // object, and its "after" entry shows that the frame got past the throw.
  addRecorder(good, "good", false);
  frames(1);
  EXPECT_EQ(take().back(), "good:after");
  auto lines = log::takeRecent();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("boom"), std::string::npos);
}

}  // namespace
}  // namespace wb::test

namespace wb::test {
namespace {

// The pattern of a sound or ad manager that survives scene changes: the first copy keeps
// itself, a later copy destroys itself at once inside its own wake.
class Singleton : public Component {
  WB_TYPE(Singleton, Component)
 public:
  // Static, so it outlives a single test; a test that uses it must reset it first.
  static inline Ref<Singleton> instance;
  int begun = 0;

 protected:
  void onWake() override {
    if (instance && instance.get() != this) {
      world().destroyNow(object());
      // The object is already destroyed here, so nothing after this may touch the component or its
      // world.
      return;
    }
    instance = Ref<Singleton>(this);
    world().makePersistent(object());
  }
  void onBegin() override { ++begun; }
};

TEST_F(Lifecycle, ASecondCopyOfAPersistentSingletonDestroysItselfAtOnce) {
  Singleton::instance.reset();
  SceneObject& first = world().create("Sound");
  first.add<Singleton>();
  SceneObject& second = world().create("Sound");
  Ref<SceneObject> secondRef(second);
  Recorder& r = addRecorder(second, "later");  // added first, so it wakes before the singleton
  (void)r;
  take();
  // The object is destroyed inside this call, so the returned pointer is ignored and from here on
  // only secondRef may be used to ask about it.
  second.add<Singleton>();
  EXPECT_FALSE(secondRef);
  // The recorder was already awake and enabled, so it gets both closing hooks.
  EXPECT_EQ(take(), (Journal{"later:disable", "later:destroy"}));
  frames(1);
  EXPECT_EQ(Singleton::instance->begun, 1);
  world().clearScene();
  EXPECT_TRUE(Singleton::instance);
}


// Switches other components on or off from its own start or frame, as game code does.
class Switcher : public Recorder {
  WB_TYPE(Switcher, Recorder)
 public:
  std::vector<Component*> targets;
  bool onStart = false;

 protected:
  void flip() {
    // Goes through the list in order and may name a component twice, which switches it there and
    // back.
    for (Component* t : targets) t->setEnabled(!t->enabled());
  }
  void onBegin() override {
    // The base notes its entry first, so the journal shows this hook before anything the flip
    // causes.
    Recorder::onBegin();
    if (onStart) flip();
  }
  void onFrame() override {
    Recorder::onFrame();
    if (!onStart) flip();
  }
};

// A class that overrides a hook but has no description of its own: it reports its base's.
class Undescribed : public Recorder {
 protected:
  void onFrame() override { note("own frame"); }
};

Journal framesOnly(const Journal& j) {
  Journal out;
  for (const std::string& e : j) {
    // Matches on the ending, so "u:own frame" is kept while physics, after, wake and enable
    // entries are dropped.
    if (e.ends_with("frame") || e.ends_with("start")) out.push_back(e);
  }
  return out;
}

TEST_F(Lifecycle, AComponentSwitchedOnDuringAFrameRunsInItIfItComesLaterInCreationOrder) {
  Recorder& early = *world().create("early").add<Recorder>();
  early.label = "early";
  Switcher& s = *world().create("s").add<Switcher>();
  s.label = "s";
  Recorder& late = *world().create("late").add<Recorder>();
  late.label = "late";
  // Gets the start hooks out of the way, so the later journals hold frames only.
  frames(1);
  early.setEnabled(false);
  late.setEnabled(false);
  s.targets = {&early, &late};
  take();
  frames(1);  // s switches both back on
  // When s runs, the turn of early has already passed, so it waits for the next frame, while late
  // is still to come and runs in this one.
  EXPECT_EQ(framesOnly(take()), (Journal{"s:frame", "late:frame"}));
  // Without this, s would switch both off again in the next frame.
  s.targets.clear();
  frames(1);
  EXPECT_EQ(framesOnly(take()), (Journal{"early:frame", "s:frame", "late:frame"}));
}

TEST_F(Lifecycle, AComponentThatSwitchesItselfOffAndOnInItsFrameRunsOncePerFrame) {
  Switcher& s = *world().create("s").add<Switcher>();
  s.label = "s";
  Recorder& after = *world().create("after").add<Recorder>();
  after.label = "after";
  frames(1);
  // Listed twice, s goes off and on again within its own frame; that must neither run it a second
  // time nor cost it the next frame.
  s.targets = {&s, &s};
  take();
  frames(2);
  EXPECT_EQ(framesOnly(take()), (Journal{"s:frame", "after:frame", "s:frame", "after:frame"}));
}

TEST_F(Lifecycle, AStartThatSwitchesOnALaterComponentStartsItInTheSameFrame) {
  SceneObject& early = world().create("early");
  Recorder& e = addRecorder(early, "early");
  e.setEnabled(false);
  Switcher& s = *world().create("s").add<Switcher>();
  s.label = "s";
  s.onStart = true;
  SceneObject& late = world().create("late");
  Recorder& l = addRecorder(late, "late");
  l.setEnabled(false);
  s.targets = {&e, &l};
  take();
  frames(1);
  // late comes after s in creation order and starts at once; early comes before it and starts one
  // frame later. Both are quiet recorders, so they show no frame entries.
  EXPECT_EQ(framesOnly(take()), (Journal{"s:start", "late:start", "s:frame"}));
  frames(1);
  EXPECT_EQ(framesOnly(take()), (Journal{"early:start", "s:frame"}));
}

TEST_F(Lifecycle, AnUndescribedSubclassStillRunsItsOwnHook) {
  Undescribed& u = *world().create("u").add<Undescribed>();
  u.label = "u";
  take();
  frames(1);
  // The start entry is inherited from Recorder, while the frame entry comes from the override.
  EXPECT_EQ(framesOnly(take()), (Journal{"u:start", "u:own frame"}));
}

}  // namespace
}  // namespace wb::test
