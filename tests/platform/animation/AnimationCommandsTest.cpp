// The console's view of an animator: `state` and `param` answers, and the fields that the
// generic `get` reads (speed, controller as its asset id, rootMotion).
#include <gtest/gtest.h>

#include "AnimationFixture.h"
#include "core/Commands.h"

namespace wb::test {
namespace {

constexpr const char* kController = R"({"parameters": [
    {"name": "walk", "type": "bool"}, {"name": "attack", "type": "trigger"},
    {"name": "AttackID", "type": "int", "default": 3}, {"name": "InputMagnitude", "type": "float", "default": 0.5}],
  "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "loop": true, "transitions": [
      {"to": "Walk", "duration": 0.2, "conditions": [{"parameter": "walk", "equals": true}]}]},
    {"name": "Walk", "loop": true}]},
   {"name": "FullBody", "states": [{"name": "Null"}]}]})";

class AnimationCommands : public AnimationFixture {
 protected:
  std::string run(const std::string& name, const commands::Args& args) {
    const commands::Handler* h = commands::find(name);
    // An unregistered command becomes an ordinary answer, so the comparison fails with its name
    // instead of calling through null.
    if (!h) return "no command " + name;
    return (*h)(args);
  }
};

TEST_F(AnimationCommands, StateAnswersTheSampledStateAndMarksABlend) {
  Animator& a = animator(kController, "Player");
  EXPECT_EQ(run("state", {"Player", "0"}), "Idle");
  // An object can also be found by its component type, and a layer by its name as well as by its
  // index.
  EXPECT_EQ(run("state", {"@Animator", "FullBody"}), "Null");
  a.setBool("walk", true);
  frames(1);
  // During the blend the answer still names the state being left; 0.2 s later the blend is over
  // and Walk is reported unmarked.
  EXPECT_EQ(run("state", {"Player", "0"}), "Idle (transition)");
  step(0.2);
  EXPECT_EQ(run("state", {"Player", "0"}), "Walk");
}

TEST_F(AnimationCommands, ParamAnswersEachKindOfParameter) {
  Animator& a = animator(kController, "Player");
  EXPECT_EQ(run("param", {"Player", "walk"}), "false");
  // Not set by the test: 3 and 0.5 are the defaults from the controller.
  EXPECT_EQ(run("param", {"Player", "AttackID"}), "3");
  EXPECT_EQ(run("param", {"Player", "InputMagnitude"}), "0.5");
  EXPECT_EQ(run("param", {"Player", "attack"}), "false");
  a.setTrigger("attack");  // nothing takes it, so it stays set
  frames(1);
  EXPECT_EQ(run("param", {"Player", "attack"}), "true");
}

TEST_F(AnimationCommands, BadRequestsAnswerWithAReason) {
  animator(kController, "Player");
  // An object without an Animator, to tell that answer apart from the one for an unknown object.
  world().create("Rock");
  struct Case {
    const char* command;
    commands::Args args;
    const char* answer;
  };
  for (const Case& c : {
           Case{"state", {"Nobody", "0"}, "error: no object Nobody"},
           Case{"state", {"Rock", "0"}, "error: Rock has no Animator"},
           Case{"state", {"Player", "6"}, "error: the animator has no layer 6"},
           Case{"state", {"Player"}, "error: usage: state <object> <layer>"},
           Case{"param", {"Player", "run"}, "error: the animator has no parameter run"},
       }) {
    EXPECT_EQ(run(c.command, c.args), c.answer) << c.command;
  }
  // Here the component exists but has nothing to play, which needs its own answer before any layer
  // is looked up.
  world().create("Empty").add<Animator>();
  EXPECT_EQ(run("state", {"Empty", "0"}), "error: Empty's Animator has no controller");
}

TEST_F(AnimationCommands, GetReadsSpeedControllerAndRootMotionFields) {
  auto c = controller(kController);
  // The controller field reads as this id, so it must be set for the answer to be meaningful.
  c->setId("animators/Test");
  Animator& a = animator(c, "Player");
  a.speed = 0.3f;
  a.applyRootMotion = true;
  const TypeInfo* t = types::find("Animator");
  ASSERT_TRUE(t);
  auto read = [&](const char* field) {
    // Fields go by their registered names, which can differ from the member: "rootMotion" reads
    // applyRootMotion.
    const FieldInfo* f = t->field(field);
    return f ? commands::format(f->get(fieldTarget(a)), &f->type) : std::string("no field ") + field;
  };
  EXPECT_EQ(read("speed"), "0.3");
  EXPECT_EQ(read("controller"), "animators/Test");
  EXPECT_EQ(read("rootMotion"), "true");
}

}  // namespace
}  // namespace wb::test
