// Field and operation tables: reading, writing with conversions, and calls by name.
#include <gtest/gtest.h>

#include <limits>

#include "core/Log.h"
#include "Recorder.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Checks that a component's fields and operations can be reached by name through the tables its
// class describes. The sample component covers numbers, an enum, a list of records and operations
// with and without arguments. Tests fetch a field or operation from the type and pass it a loosely
// typed value. They then look at both the returned reason and the C++ member, since a refused
// value must leave the member alone.
enum class Kind { Unarmed, Sword, Boss = 5 };
// The parameter only selects the overload by type. The table repeats the enumerators by hand, so a
// change to the enum must be made here too.
const EnumTable& enumTable(Kind) {
  static EnumTable t("Kind", {{"Unarmed", 0}, {"Sword", 1}, {"Boss", 5}});
  return t;
}

struct Stage {
  static constexpr const char* typeName = "Stage";
  int enemies = 0;
  std::string name;
  static void describe(Describe<Stage>& d) { d.field("enemies", &Stage::enemies).field("name", &Stage::name); }
};

class Sample : public Component {
  WB_TYPE(Sample, Component)
 public:
  int count = 0;
  float speed = 1;
  Kind kind = Kind::Unarmed;
  std::vector<Stage> stages;
  std::string lastCall;
  void Hit(int damage) { lastCall = "Hit " + std::to_string(damage); }
  void Say(std::string text) { lastCall = "Say " + text; }
  bool IsReady() const { return count > 0; }
  static void describe(Describe<Sample>& d) {
    d.field("count", &Sample::count).field("speed", &Sample::speed).field("kind", &Sample::kind);
    d.field("stages", &Sample::stages);
    d.op("Hit", &Sample::Hit).op("Say", &Sample::Say).op("IsReady", &Sample::IsReady);
  }
};

using Fields = SceneFixture;

TEST_F(Fields, FieldsReadAndWriteThroughTheirTable) {
  Sample& s = *world().create("s").add<Sample>();
  const TypeInfo& t = s.type();
  struct Case {
    const char* field;
    Value in;
    bool ok;
  };
  // The cases run in order on one object, so the final values come from the last accepted write:
  // count goes to 3, then 2, and stays there through 2.5 and "abc"; kind goes to Boss, survives
  // "Nobody" and ends as 1, which is Sword.
  for (const Case& c : {Case{"count", 3, true}, Case{"count", 2.0, true}, Case{"count", 2.5, false},
                        Case{"count", "abc", false}, Case{"speed", 2, true}, Case{"kind", "Boss", true},
                        Case{"kind", "Nobody", false}, Case{"kind", 1, true}}) {
    // An empty string means the value was stored; otherwise the string is the reason for refusal.
    std::string why = t.field(c.field)->set(fieldTarget(s), c.in);
    EXPECT_EQ(why.empty(), c.ok) << c.field << ": " << why;
  }
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.speed, 2.f);
  EXPECT_EQ(s.kind, Kind::Sword);
  EXPECT_NE(t.field("count")->set(fieldTarget(s), "abc").find("\"abc\""), std::string::npos);
}

// Content and the console may hold any number; a field or an argument takes only what its type
// holds, and says so.
TEST_F(Fields, NumbersOutsideWhatAFieldOrAnArgumentHoldsAreRefused) {
  Sample& s = *world().create("s").add<Sample>();
  const TypeInfo& t = s.type();
  struct Case {
    const char* field;
    Value in;
    const char* why;
  };
  // The integers lie one past each end of a 32-bit int. 1e308 is finite as a double but too large
  // for a float. For the enum, 2 falls in the gap between Sword at 1 and Boss at 5, and
  // -2147483648 fits an int yet names no enumerator.
  for (const Case& c : {Case{"count", std::int64_t(2147483648LL), "expected an integer from -2147483648 to 2147483647"},
                        Case{"count", -2147483649.0, "expected an integer from -2147483648 to 2147483647"},
                        Case{"count", 1e300, "expected an integer"},
                        Case{"speed", 1e308, "expected a finite number"},
                        Case{"speed", std::numeric_limits<double>::infinity(), "expected a finite number"},
                        Case{"kind", 2, "expected a value of Kind, got 2"},
                        Case{"kind", std::int64_t(-2147483648LL), "expected a value of Kind"}}) {
    std::string why = t.field(c.field)->set(fieldTarget(s), c.in);
    // Searching back from position 0 can match only at the start, so this is a prefix test and the
    // rest of the message may vary.
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.field << ": " << why;
  }
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.speed, 1.f);
  EXPECT_EQ(s.kind, Kind::Unarmed);

  std::string why;
  EXPECT_FALSE(invokeOperation(s, *t.operation("Hit"), 1e10, nullptr, &why));
  EXPECT_EQ(why, "Hit takes a whole number from -2147483648 to 2147483647");
  // The argument is refused before the operation's body runs, or lastCall would be set.
  EXPECT_TRUE(s.lastCall.empty());
}

TEST_F(Fields, RecordListsRoundTrip) {
  Sample& s = *world().create("s").add<Sample>();
  const FieldInfo* f = s.type().field("stages");
  ASSERT_EQ(f->type.kind, FieldKind::List);
  EXPECT_EQ(f->type.element->kind, FieldKind::Record);
  Value v = ValueList{Value(ValueRecord{{"enemies", 3}, {"name", "gate"}})};
  // Stops the test on failure, because the checks below index into the list.
  ASSERT_EQ(f->set(fieldTarget(s), v), "");
  ASSERT_EQ(s.stages.size(), 1u);
  EXPECT_EQ(s.stages[0].enemies, 3);
  EXPECT_EQ(s.stages[0].name, "gate");
  // The key is "enemy" where the table has "enemies"; the expected reason gives the item's index
  // as well as the record type.
  Value bad = ValueList{Value(ValueRecord{{"enemy", 3}})};
  EXPECT_EQ(f->set(fieldTarget(s), bad), "item 0: unknown field enemy of Stage");
}

TEST_F(Fields, OperationsAreCalledByNameWithConvertedArguments) {
  SceneObject& o = world().create("o");
  Sample& s = *o.add<Sample>();
  s.invoke("Hit", 7);
  EXPECT_EQ(s.lastCall, "Hit 7");
  // The double 2.0 arrives as the int 2, so the text is "Hit 2" with no decimals.
  s.invoke("Hit", 2.0);
  EXPECT_EQ(s.lastCall, "Hit 2");
  o.broadcast("Say", "hello");
  EXPECT_EQ(s.lastCall, "Say hello");
  Value result;
  ASSERT_TRUE(invokeOperation(s, *s.type().operation("IsReady"), {}, &result, nullptr));
  // count is still 0, so IsReady returns false, and the return value comes back through the result
  // pointer.
  EXPECT_EQ(*result.as<bool>(), false);
}

TEST_F(Fields, AnUnknownOperationIsLoggedOnceAndIgnored) {
  Sample& s = *world().create("o").add<Sample>();
  // Empties the log so that the count below covers just the two calls.
  log::takeRecent();
  s.invoke("Nope");
  s.invoke("Nope");
  EXPECT_EQ(log::takeRecent().size(), 1u);
}

TEST_F(Fields, DerivedClassesInheritTheirBasesTables) {
  // QuietRecorder describes no fields itself, so label can only come from Recorder.
  EXPECT_NE(typeOf<QuietRecorder>().field("label"), nullptr);
  EXPECT_TRUE(typeOf<QuietRecorder>().isA(typeOf<Recorder>()));
  EXPECT_TRUE(typeOf<QuietRecorder>().isA(typeOf<Component>()));
  EXPECT_FALSE(typeOf<Recorder>().isA(typeOf<QuietRecorder>()));
}

}  // namespace
}  // namespace wb::test
