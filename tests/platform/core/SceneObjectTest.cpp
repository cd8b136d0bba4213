// Hierarchy, transforms, tags and component look-ups.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "Recorder.h"
#include "TestKit.h"

namespace wb::test {
namespace {

using SceneObjects = SceneFixture;

// Compares each axis with an absolute tolerance of 1e-4, and all three must agree. Positions that
// went through a rotation carry small rounding errors, so exact equality would fail where
// (10.99999, 0, 0) should count as (11, 0, 0).
bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST_F(SceneObjects, ChildrenAreFoundByIndexNameAndPath) {
  SceneObject& ui = world().create("UI");
  SceneObject& panel = world().create("GamePlayPanel", &ui);
  SceneObject& button = world().create("Pause", &panel);
  EXPECT_EQ(ui.child(0), &panel);
  // An index one past the last child gives null, so callers can probe for a child without knowing
  // how many there are.
  EXPECT_EQ(ui.child(1), nullptr);
  EXPECT_EQ(ui.find("GamePlayPanel/Pause"), &button);
  EXPECT_EQ(world().find("UI/GamePlayPanel/Pause"), &button);
  // "UI" exists, but a path that breaks at a later part gives null and not the last object
  // reached.
  EXPECT_EQ(world().find("UI/Missing"), nullptr);
  EXPECT_EQ(button.path(), "UI/GamePlayPanel/Pause");
}

TEST_F(SceneObjects, WorldTransformsComposeThroughParents) {
  SceneObject& parent = world().create("p");
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  SceneObject& child = world().create("c", &parent);
  child.setLocalPosition({0, 0, 1});
  // A turn of 90 degrees about y carries local (0, 0, 1) to (1, 0, 0); adding the parent's (10, 0,
  // 0) gives (11, 0, 0).
  EXPECT_TRUE(near(child.position(), {11, 0, 0}));
  EXPECT_TRUE(near(child.forward(), {1, 0, 0}));
  child.setPosition({10, 5, 0});
  // A world position is stored relative to the parent: (10, 5, 0) minus (10, 0, 0) leaves (0, 5,
  // 0), which the parent's turn about y does not change.
  EXPECT_TRUE(near(child.localPosition(), {0, 5, 0}));
  child.setParent(nullptr);
  EXPECT_TRUE(near(child.position(), {10, 5, 0})) << "re-parenting keeps the world position";
  EXPECT_TRUE(near(child.eulerAngles(), {0, 90, 0}));
}

TEST_F(SceneObjects, TagSearchReturnsActiveObjectsInCreationOrderAndFollowsRetags) {
  SceneObject& a = world().create("a");
  SceneObject& b = world().create("b");
  SceneObject& c = world().create("c");
  // Tagged in the order c, a, b on purpose, so a result sorted by time of tagging would differ
  // from the expected creation order.
  for (SceneObject* o : {&c, &a, &b}) o->setTag("Enemy");
  b.setActive(false);
  EXPECT_EQ(world().findAllWithTag("Enemy"), (std::vector<SceneObject*>{&a, &c}));
  EXPECT_EQ(world().countWithTag("Enemy"), 2u);
  a.setTag("died");
  EXPECT_EQ(world().findWithTag("Enemy"), &c);
  EXPECT_EQ(world().countWithTag("died"), 1u);
  world().destroyNow(c);
  // b still carries the tag here but is inactive, so with a retagged and c destroyed the count is
  // 0.
  EXPECT_EQ(world().countWithTag("Enemy"), 0u);
}

TEST_F(SceneObjects, ComponentsAreFoundOnAnObjectItsChildrenAndTheWorld) {
  SceneObject& root = world().create("root");
  SceneObject& hidden = world().create("hidden", &root);
  hidden.add<QuietRecorder>();
  hidden.setActive(false);
  SceneObject& shown = world().create("shown", &root);
  Recorder* shownRec = shown.add<Recorder>();
  EXPECT_EQ(root.get<Recorder>(), nullptr);
  EXPECT_EQ(root.getInChildren<Recorder>(), shownRec);
  EXPECT_EQ(root.getInChildren<QuietRecorder>(), nullptr);
  EXPECT_NE(root.getInChildren<QuietRecorder>(true), nullptr);
  // Both recorders count: a QuietRecorder is found when asking for Recorder, and the true argument
  // lets the search enter the inactive child.
  EXPECT_EQ(root.getAllInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(world().findAll<Recorder>().size(), 1u);
  EXPECT_EQ(world().findAll<Recorder>(true).size(), 2u);
  // The search upwards begins at the object itself, not at its parent.
  EXPECT_EQ(shown.getInParent<Recorder>(), shownRec);
}

TEST_F(SceneObjects, WorldLookUpsFindDerivedClassesInCreationOrder) {
  Recorder* q1 = world().create("q1").add<QuietRecorder>();
  Recorder* r1 = world().create("r1").add<Recorder>();
  SceneObject& off = world().create("off");
  Recorder* q2 = off.add<QuietRecorder>();
  EXPECT_EQ(world().findAll<Recorder>(true), (std::vector<Recorder*>{q1, r1, q2}));
  EXPECT_EQ(world().findFirst<Recorder>(), q1);
  off.setActive(false);
  // q1 was added as a QuietRecorder and only held through a base pointer, so the cast down is
  // valid. q2 has the right type but is left out because its object is inactive.
  EXPECT_EQ(world().findAll<QuietRecorder>(), (std::vector<QuietRecorder*>{static_cast<QuietRecorder*>(q1)}));
  world().destroyNow(*world().find("q1"));
  EXPECT_EQ(world().findFirst<Recorder>(), r1);
  EXPECT_EQ(world().findFirst<QuietRecorder>(), nullptr);
  EXPECT_EQ(world().findFirst<QuietRecorder>(true), q2);
}

TEST_F(SceneObjects, KeptWorldTransformsFollowEveryChangeAbove) {
  SceneObject& top = world().create("top");
  SceneObject& mid = world().create("mid", &top);
  SceneObject& leaf = world().create("leaf", &mid);
  leaf.setLocalPosition({0, 0, 1});
  // Reading before the parents change matters: it gives a kept transform the chance to go stale,
  // which the later reads would expose.
  EXPECT_TRUE(near(leaf.position(), {0, 0, 1}));
  top.setPosition({5, 0, 0});  // read below, then moved above twice without a read between
  top.setLocalScale({2, 2, 2});
  // The parent's scale applies to the local offset but not to its own position: z is 1 * 2 = 2 and
  // x is 5.
  EXPECT_TRUE(near(leaf.position(), {5, 0, 2}));
  mid.setEulerAngles({0, 90, 0});
  // The turn of mid carries (0, 0, 1) to (1, 0, 0), the scale of top doubles it to (2, 0, 0), and
  // its position adds 5, giving 7.
  EXPECT_TRUE(near(leaf.position(), {7, 0, 0}));
  EXPECT_TRUE(near(leaf.forward(), {1, 0, 0}));
  SceneObject& other = world().create("other");
  other.setPosition({0, 10, 0});
  // With false the local values are kept and the world position changes: (0, 10, 0) plus (0, 0, 1)
  // is (0, 10, 1). The old scale and turn no longer apply.
  leaf.setParent(&other, false);
  EXPECT_TRUE(near(leaf.position(), {0, 10, 1}));
  EXPECT_TRUE(near(leaf.forward(), {0, 0, 1}));
}

// Holds one reference of each kind that a copy has to tell apart: to a child of the copied object,
// to an object elsewhere, and to this component itself.
struct Pointer : Component {
  WB_TYPE(Pointer, Component)
  Ref<SceneObject> inside;
  Ref<SceneObject> outside;
  Ref<Pointer> self;
  static void describe(Describe<Pointer>& d) {
    d.field("inside", &Pointer::inside).field("outside", &Pointer::outside).field("self", &Pointer::self);
  }
};

TEST_F(SceneObjects, SpawnRemapsReferencesInsideTheCopyAndKeepsOthers) {
  SceneObject& elsewhere = world().create("elsewhere");
  SceneObject& original = world().create("original");
  SceneObject& hand = world().create("hand", &original);
  auto* p = original.add<Pointer>();
  p->inside = Ref<SceneObject>(hand);
  p->outside = Ref<SceneObject>(elsewhere);
  p->self = Ref<Pointer>(p);

  // The glm constructor takes w first, so this quaternion is the identity and the copy is moved
  // without being turned.
  SceneObject& copy = world().spawn(original, {0, 0, 5}, glm::quat(1, 0, 0, 0));
  auto* q = copy.get<Pointer>();
  ASSERT_NE(q, nullptr);
  // The copy must point at its own "hand", not at the original's, or changing one object would
  // reach into the other.
  EXPECT_EQ(q->inside.get(), copy.find("hand"));
  EXPECT_EQ(q->outside.get(), &elsewhere);
  EXPECT_EQ(q->self.get(), q);
}

}  // namespace
}  // namespace wb::test
