// Scenes: the build list, loading now and in the background with held activation, what a
// scene change keeps and what it replaces, and loads that cannot succeed.
#include <gtest/gtest.h>

#include "content/SceneFile.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "scenes/SceneDirector.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Writes a few small scene files, creates a director over them and drives it frame by frame,
// checking which scene is active and which objects the world holds. A load only asks for a change,
// which takes effect in a later frame, so the tests call frames() before they look. Background
// loads hand back an object that reports progress and failure and can hold the activation.
class Scenes : public SceneFixture {
 protected:
  // Runs once, before the first fixture is built, so the content kinds are known when a scene is
  // read.
  static void SetUpTestSuite() { registerContentKinds(); }
  Scenes() {
    folder.write("scenes/MainMenu.json", R"({"objects": [{"name": "Menu"}]})");
    folder.write("scenes/Level.json", R"({"objects": [{"name": "Arena", "tag": "Enemy"}]})");
    // Cut off after the opening bracket, so the file is found but cannot be parsed.
    folder.write("scenes/Broken.json", R"({"objects": [)");
  }
  SceneDirector& director(int levelIndex = 1) {
    SceneDirector::Options o;
    o.levelSceneIndex = levelIndex;
    // The engine takes ownership, and the returned reference is what the tests use.
    return engine().provide(std::make_unique<SceneDirector>(engine(), o));
  }
  ContentFolder folder;
};

TEST_F(Scenes, TheBuildListPutsTheLevelAtItsIndexAndFillsTheGaps) {
  EXPECT_EQ(director(1).buildList(), (std::vector<std::string>{"MainMenu", "Level"}));
}

TEST_F(Scenes, TheLevelCanSitAtIndexThree) {
  SceneDirector& d = director(3);
  // The level is asked for at 3 and the menu has 0, so 1 and 2 get placeholder names. They can be
  // loaded like other scenes and leave the world without objects.
  EXPECT_EQ(d.buildList(), (std::vector<std::string>{"MainMenu", "Empty1", "Empty2", "Level"}));
  ASSERT_TRUE(d.load(3));
  frames(1);
  EXPECT_EQ(d.activeName(), "Level");
  EXPECT_EQ(d.activeIndex(), 3);
  ASSERT_TRUE(d.load(2));
  frames(1);
  EXPECT_EQ(d.activeName(), "Empty2");
  EXPECT_EQ(world().roots().size(), 0u);
}

TEST_F(Scenes, ALoadReplacesEverythingButPersistentObjects) {
  SceneDirector& d = director();
  SceneObject& keeper = world().create("Sound");
  world().makePersistent(keeper);
  // The reference turns false once its object is gone, so it shows when the old scene is really
  // cleared.
  Ref<SceneObject> loose(world().create("Loose"));
  ASSERT_TRUE(d.load("MainMenu"));
  EXPECT_TRUE(loose) << "the change waits for the next frame";
  frames(1);
  EXPECT_FALSE(loose);
  EXPECT_NE(world().find("Sound"), nullptr);
  EXPECT_NE(world().find("Menu"), nullptr);
  EXPECT_EQ(d.activeIndex(), 0);
  d.load("Level");
  frames(1);
  EXPECT_EQ(world().find("Menu"), nullptr);
  EXPECT_EQ(world().countWithTag("Enemy"), 1u);
}

TEST_F(Scenes, ABackgroundLoadWaitsAFixedNumberOfFramesThenForActivation) {
  SceneDirector& d = director();
  d.load("MainMenu");
  frames(1);
  auto load = d.loadInBackground("Level");
  load->allowActivation = false;
  float last = -1;
  // Ten frames are more than the three an allowed load needs, so what still holds the scene back
  // is the flag. Progress may pause at 0.9 but must not fall.
  for (int i = 0; i < 10; ++i) {
    frames(1);
    EXPECT_GE(load->progress(), last);
    last = load->progress();
  }
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(d.activeName(), "MainMenu");
  load->allowActivation = true;
  frames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.f);
  EXPECT_EQ(d.activeName(), "Level");
}

TEST_F(Scenes, AnAllowedBackgroundLoadActivatesOnTheSameFrameEveryRun) {
  SceneDirector& d = director();
  auto load = d.loadInBackground("Level");
  int frame = 0;
  // The limit of 100 ends the loop if the load never finishes, and the count check then fails.
  while (!load->isDone() && frame < 100) {
    frames(1);
    ++frame;
  }
  EXPECT_EQ(frame, 3);
}

TEST_F(Scenes, ScenesThatCannotLoadLeaveTheCurrentSceneInPlace) {
  SceneDirector& d = director();
  d.load("MainMenu");
  frames(1);
  // Empties the log first, so the four lines counted below belong to the four failing loads.
  log::takeRecent();
  EXPECT_FALSE(d.load("Nowhere"));
  // The build list has two entries here, so index 7 lies past its end.
  EXPECT_FALSE(d.load(7));
  EXPECT_FALSE(d.load("../secrets"));
  // A bad file still gives back a load object, and the failure shows on it after some frames. It
  // is requested last, so its message is the fourth line.
  auto broken = d.loadInBackground("Broken");
  frames(5);
  EXPECT_TRUE(broken->failed());
  EXPECT_EQ(d.activeName(), "MainMenu");
  EXPECT_NE(world().find("Menu"), nullptr);
  auto lines = log::takeRecent();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "content/scenes/Broken.json: /: not valid JSON");
}

}  // namespace
}  // namespace wb::test
