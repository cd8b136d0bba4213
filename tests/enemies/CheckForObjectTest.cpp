// Sight-line clearing: what a ray toward the player hides, when, and the restore.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "enemies/CheckForObject.h"
#include "session/GameManager.h"

namespace wb::test {
namespace {

// Builds small scenes from JSON around a watcher that looks toward the player, advances frames,
// and reads the result from the objects' own active flags and the watcher's list of what it hid.
// Each test loads its scene first, then switches play on, since the watcher acts only during play.
// Distances count from the watcher at z = -7, so a wall at z = -4 is 3 m away.
class SightLines : public ArenaFixture {
 protected:
  // The clearing component stands 7 m behind the player (at the origin), looking on.
  void loadWith(const std::string& extra) {
    load(R"({"name": "Watcher", "position": [0, 1, -7], "components": {"CheckForObject": {}}})" +
         (extra.empty() ? "" : "," + extra));
  }
  static std::string wall(const std::string& name, float z, float width = 1.f, const std::string& tag = "") {
    return R"({"name": ")" + name + R"(", )" + (tag.empty() ? "" : R"("tag": ")" + tag + R"(", )") +
           R"("position": [0, 1, )" + std::to_string(z) + R"(], "components": {"BoxCollider": {"size": [)" +
           std::to_string(width) + ", 3, 0.2]}}}";
  }
  CheckForObject& watcher() { return *object("Watcher")->get<CheckForObject>(); }
  // A destroyed object counts as not shown, and an inactive parent makes no difference.
  bool shown(const std::string& name) {
    SceneObject* o = world().find(name);
    return o && o->activeSelf();
  }
  void play(bool on) { GameManager::instance->isGame = on; }
};

TEST_F(SightLines, AWallWithinFiveMetresGoesInTheFirstPhysicsStepOfPlayAndOneFartherStays) {
  struct Case {
    float z;  // the player is 7 m ahead of the watcher
    bool hidden;
  };
  // The two walls lie on either side of the 5 m limit: z = -4 is 3 m from the watcher, z = -1 is 6
  // m.
  for (const Case& c : {Case{-4, true}, Case{-1, false}}) {
    SCOPED_TRACE(std::to_string(c.z + 7) + " m from the watcher");
    loadWith(wall("Wall", c.z));
    step(0.5);
    EXPECT_TRUE(shown("Wall")) << "nothing before play";
    play(true);
    frameTime = 0.02;  // one frame, one physics step
    frames(1);
    EXPECT_EQ(shown("Wall"), !c.hidden);
    // Back to the usual frame length, so that the longer run, and the next case, do not keep the
    // 0.02 s one.
    frameTime = 1.0 / 60.0;
    step(0.5);
    EXPECT_EQ(shown("Wall"), !c.hidden);
  }
}

TEST_F(SightLines, NothingIsHiddenOnceThePlayHasEnded) {
  // The wall starts under an inactive parent, so play finds nothing to hide; it enters the sight
  // line only after play has ended.
  loadWith(R"({"name": "Holder", "active": false, "children": [)" + wall("Wall", -4) + "]}");
  play(true);
  step(0.2);
  play(false);
  object("Holder")->setActive(true);
  step(0.5);
  EXPECT_TRUE(shown("Holder/Wall"));
  EXPECT_TRUE(watcher().gameObjects.empty());
}

TEST_F(SightLines, FightersLivingOrDyingAreNeverHidden) {
  loadWith(R"({"name": "Body", "tag": "Enemy", "position": [0, 0, -4], "components": {
              "CapsuleCollider": {"radius": 0.35, "height": 1.8, "offset": [0, 0.9, 0]}}})");
  play(true);
  for (const char* tag : {"Enemy", "died", "Player"}) {
    // The same body stays 3 m from the watcher throughout, so the tag alone decides the outcome.
    object("Body")->setTag(tag);
    step(0.1);
    EXPECT_TRUE(shown("Body")) << tag;
  }
  object("Body")->setTag("Untagged");
  step(0.1);
  EXPECT_FALSE(shown("Body")) << "anything else in the way is scenery";
}

TEST_F(SightLines, StoppingShowsEverythingHiddenAgainOnceListedTwiceOrGone) {
  // Both stand within reach, at 3 m and 2.5 m. Destroying the hidden nearer one leaves the later
  // restore to cope with an object that no longer exists.
  loadWith(wall("Wall", -4) + "," + wall("Gone", -4.5f));
  play(true);
  frames(2);
  EXPECT_FALSE(shown("Gone"));
  world().destroyNow(*object("Gone"));
  step(0.1);
  EXPECT_FALSE(shown("Wall"));
  // Shown again by something else while still in the way: hidden, and listed, a second time.
  object("Wall")->setActive(true);
  step(0.1);
  EXPECT_FALSE(shown("Wall"));
  int listed = 0;
  // The `o &&` passes over entries whose object has been destroyed.
  for (const auto& o : watcher().gameObjects) listed += o && o->name() == "Wall";
  EXPECT_EQ(listed, 2);
  object("Watcher")->setActive(false);
  // No frame runs in between: deactivating the watcher must itself restore the wall, even though
  // it is listed twice.
  EXPECT_TRUE(shown("Wall"));
  EXPECT_TRUE(watcher().gameObjects.empty());
  step(0.1);
  EXPECT_TRUE(shown("Wall")) << "an inactive watcher hides nothing";
}

}  // namespace
}  // namespace wb::test
