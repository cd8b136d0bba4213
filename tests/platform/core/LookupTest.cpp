// Look-ups by class: what a caller found stays the answer exactly while the world's look-up
// version stays, which the animation system and navigation rely on to look only on a change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Recorder.h"
#include "TestKit.h"

namespace wb::test {
namespace {

using Lookups = SceneFixture;

TEST_F(Lookups, EveryChangeToWhatAClassLookUpFindsMovesTheVersion) {
  SceneObject& group = world().create("group");
  SceneObject& a = world().create("a", &group);
  SceneObject& b = world().create("b");
  a.add<Recorder>();
  b.add<Recorder>();
  frames(1);
  struct Case {
    std::string what;
    std::function<void()> change;
    bool changesAnswer = true;  // findAll finds disabled components too
  };
  const std::vector<Case> cases = {
      {"a component added", [&] { world().create("c").add<Recorder>(); }},
      {"one disabled", [&] { b.get<Recorder>()->setEnabled(false); }, false},
      {"one enabled again", [&] { b.get<Recorder>()->setEnabled(true); }, false},
      {"a parent switched off", [&] { group.setActive(false); }},
      {"and on", [&] { group.setActive(true); }},
      {"an object moved under a switched-off parent", [&] {
         group.setActive(false);
         frames(1);
         b.setParent(&group);
       }},
      {"a component removed", [&] {
         group.setActive(true);
         frames(1);
         b.remove(*b.get<Recorder>());
         frames(1);
       }},
      {"an object destroyed", [&] {
         world().destroy(a);
         frames(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = world().findAll<Recorder>();
    const std::uint64_t version = world().lookupVersion();
    frames(1);
    EXPECT_EQ(world().lookupVersion(), version) << "a frame that changes nothing keeps it";
    c.change();
    EXPECT_NE(world().lookupVersion(), version);
    if (c.changesAnswer) {
      EXPECT_NE(world().findAll<Recorder>(), found) << "the case changes the answer";
    }
  }
}

}  // namespace
}  // namespace wb::test
