// References read as null once their target is gone, also when its slot is reused.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "TestKit.h"

namespace wb::test {
namespace {

using References = SceneFixture;

TEST_F(References, ANullReferenceAndADestroyedTargetBothReadAsNull) {
  Ref<SceneObject> none;
  EXPECT_FALSE(none);
  SceneObject& o = world().create("o");
  Ref<SceneObject> ref(o);
  Ref<Recorder> comp(o.add<Recorder>());
  EXPECT_EQ(ref.get(), &o);
  world().destroyNow(o);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
}

TEST_F(References, AReusedSlotDoesNotResurrectAnOldReference) {
  Ref<SceneObject> old(world().create("old"));
  world().destroyNow(*old.get());
  SceneObject& fresh = world().create("fresh");  // takes the freed slot
  EXPECT_EQ(old.id().index, Ref<SceneObject>(fresh).id().index);
  EXPECT_FALSE(old);
}

TEST_F(References, RemovingAComponentEndsItsReferenceAtTheEndOfTheFrame) {
  SceneObject& o = world().create("o");
  Ref<Recorder> r(o.add<Recorder>());
  o.remove(*r.get());
  EXPECT_TRUE(r);
  frames(1);
  EXPECT_FALSE(r);
  EXPECT_EQ(o.get<Recorder>(), nullptr);
}

}  // namespace
}  // namespace wb::test
