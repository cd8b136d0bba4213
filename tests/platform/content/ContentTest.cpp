// Content files to live objects: field binding, references, templates with overrides, data
// assets, and the precise errors that bad content gets.
#include <gtest/gtest.h>

#include "content/AssetLibrary.h"
#include "content/DataAsset.h"
#include "content/Instantiate.h"
#include "content/SceneFile.h"
#include "content/Template.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Turns JSON text into live objects and checks the fields, references and error messages that
// result, using an enum, a data asset, a struct and a component declared here for the purpose.
// Text passes through parseScene, which collects mistakes, and then instantiateScene, which
// creates the objects, sets their fields and wakes them; mistakes that show up only then go to the
// log. The types have to be registered before any text that names them is parsed. The log and the
// asset library are shared, so tests empty the log just before the step whose messages they count.
enum class Weapon { Unarmed, Sword, Bunt };
// Chosen by overload on the enum's type, so the argument's value is not used. The table is built
// once, and content must use its names: the number 7 is refused as a weapon.
const EnumTable& enumTable(Weapon) {
  static EnumTable t("Weapon", {{"Unarmed", 0}, {"Sword", 1}, {"Bunt", 2}});
  return t;
}

class Hit : public DataAsset {
  WB_TYPE(Hit, DataAsset)
 public:
  int demage = 0;
  bool canBlock = false;
  // Ties JSON keys to members; a key that is not described here cannot be set from content.
  static void describe(Describe<Hit>& d) { d.field("demage", &Hit::demage).field("canBlock", &Hit::canBlock); }
};

// A plain struct, not a component: it gives its name through typeName and appears as items of the
// list in Fighter::waves.
struct Wave {
  static constexpr const char* typeName = "Wave";
  int enemies = 0;
  // Written in content as the path of a scene object and resolved when the scene is built.
  Ref<SceneObject> gate;
  static void describe(Describe<Wave>& d) { d.field("enemies", &Wave::enemies).field("gate", &Wave::gate); }
};

// Has one field for each way of binding the tests need: numbers, an enum, a list of structs,
// references to an object and to a component, a data asset and a template.
class Fighter : public Component {
  WB_TYPE(Fighter, Component)
 public:
  int health = 100;
  float speed = 1;
  Weapon weapon = Weapon::Unarmed;
  std::vector<Wave> waves;
  Ref<SceneObject> hand;
  Ref<Fighter> rival;
  std::shared_ptr<Hit> strike;
  std::shared_ptr<Template> spawns;
  // woke and healthAtWake are left out of describe, so content cannot set them and they show only
  // what onWake did.
  bool woke = false;
  int healthAtWake = -1;
  static void describe(Describe<Fighter>& d) {
    d.field("health", &Fighter::health).field("speed", &Fighter::speed).field("weapon", &Fighter::weapon);
    d.field("waves", &Fighter::waves).field("hand", &Fighter::hand).field("rival", &Fighter::rival);
    d.field("strike", &Fighter::strike).field("spawns", &Fighter::spawns);
  }

 protected:
  void onWake() override {
    woke = true;
    // Keeps the health seen at waking: if fields were set later, this would hold the default 100
    // and not the value from the content.
    healthAtWake = health;
  }
};

class Content : public SceneFixture {
 protected:
  // Runs once for the suite. Hit is registered as an asset kind and Fighter as a component type,
  // since content names them in different places.
  static void SetUpTestSuite() {
    registerContentKinds();
    types::add(typeOf<Fighter>());
    registerDataAsset(typeOf<Hit>());
  }
  SceneDefinition parse(const std::string& text, std::vector<std::string>& errors) {
    // The name given here is the file that the messages start with; no such file is read, as the
    // text is passed in directly.
    ContentErrors e("content/scenes/Test.json");
    // When parsing gives no scene at all, an empty one is returned, so callers can look at the
    // errors without a separate check.
    SceneDefinition s = parseScene("Test", text, e).value_or(SceneDefinition{});
    errors = e.lines();
    return s;
  }
  // A member, so the folder is there for the whole test and its files can be read during parsing
  // as well as building.
  ContentFolder folder;
};

TEST_F(Content, ASceneBuildsItsObjectsSetsEveryKindOfFieldAndWakesAfterwards) {
  // Must be written before parse, which already loads the assets a scene names and reports those
  // it cannot load.
  folder.write("hits/jab.json", R"({"kind": "Hit", "demage": 7, "canBlock": true})");
  std::vector<std::string> errors;
  // Boss refers to Hero, which stands later in the list, and to its own child Hand, so references
  // can be resolved only once all the objects exist.
  SceneDefinition scene = parse(R"({"objects": [
    {"name": "Gate", "active": false},
    {"name": "Boss", "tag": "Enemy", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": {"Fighter": {"health": 250, "speed": 2.5, "weapon": "Sword", "hand": "Boss/Hand",
                                "rival": "Hero", "strike": "hits/jab",
                                "waves": [{"enemies": 3, "gate": "Gate"}, {"enemies": 1}]}},
     "children": [{"name": "Hand", "position": [0, 1, 0]}]},
    {"name": "Hero", "components": {"Fighter": {"enabled": false}}}
  ]})", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  instantiateScene(world(), scene);

  SceneObject* boss = world().find("Boss");
  ASSERT_NE(boss, nullptr);
  auto* f = boss->get<Fighter>();
  EXPECT_EQ(f->health, 250);
  EXPECT_EQ(f->healthAtWake, 250) << "fields are set before anything wakes";
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_EQ(f->weapon, Weapon::Sword);
  EXPECT_EQ(f->hand.get(), boss->find("Hand"));
  EXPECT_EQ(f->rival.get(), world().find("Hero")->get<Fighter>());
  ASSERT_NE(f->strike, nullptr);
  EXPECT_EQ(f->strike->demage, 7);
  EXPECT_EQ(f->strike->id(), "hits/jab");
  ASSERT_EQ(f->waves.size(), 2u);
  EXPECT_EQ(f->waves[0].gate.get(), world().find("Gate"));
  EXPECT_EQ(f->waves[1].enemies, 1);
  EXPECT_EQ(boss->compareTag("Enemy"), true);
  // Boss stands at y = 2 and Hand 1 above it; the turn about the Y axis does not change the
  // height, so the world height is 3.
  EXPECT_NEAR(boss->find("Hand")->position().y, 3.f, 1e-5f);
  EXPECT_FALSE(world().find("Hero")->get<Fighter>()->enabled());
  EXPECT_TRUE(world().find("Hero")->get<Fighter>()->woke) << "a disabled component still wakes";
  EXPECT_FALSE(world().find("Gate")->activeSelf());
}

TEST_F(Content, MistakesAreReportedWithFileJsonPointerAndWhatWasExpected) {
  struct Case {
    const char* json;
    const char* error;
  };
  // A message is made of the file, the JSON pointer to the faulty value, what was expected and
  // what was found. For an unknown key the pointer ends in the key itself. Inside a list of
  // structs it stops at the list, and the item and field follow in words, as in "item 0: enemies".
  const Case cases[] = {
      {R"({"objects": [{"components": {"Fighter": {"health": "abc"}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fighter/health: expected an integer, got \"abc\""},
      {R"({"objects": [{"components": {"Fighter": {"health": 2.5}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fighter/health: expected an integer, got 2.5"},
      {R"({"objects": [{"components": {"Fighter": {"weapon": "Axe"}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fighter/weapon: expected a value of Weapon, got \"Axe\""},
      {R"({"objects": [{"components": {"Fighter": {"helth": 1}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fighter/helth: Fighter has no field \"helth\""},
      {R"({"objects": [{"components": {"Fightr": {}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fightr: unknown component \"Fightr\""},
      {R"({"objects": [{"nmae": "x"}]})", "content/scenes/Test.json: /objects/0/nmae: unknown key \"nmae\""},
      {R"({"objects": [{"position": [1, 2]}]})",
       "content/scenes/Test.json: /objects/0/position: expected a vector [x, y, z] of numbers from -10000 to 10000, "
       "got a list"},
      // Numbers no level means, which would break the physics or the nav mesh build.
      {R"({"objects": [{"position": [1e7, 0, 0]}]})",
       "content/scenes/Test.json: /objects/0/position: expected a vector [x, y, z] of numbers from -10000 to 10000, "
       "got a list"},
      {R"({"objects": [{"scale": [1e4, 1, 1]}]})",
       "content/scenes/Test.json: /objects/0/scale: expected a vector [x, y, z] of numbers from -1000 to 1000, "
       "got a list"},
      {R"({"objects": [{"components": {"Fighter": {"health": 1e308}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fighter/health: expected an integer, got 1e+308"},
      {R"({"objects": [{"components": {"Fighter": {"health": 18446744073709551615}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fighter/health: expected an integer, got 18446744073709551615"},
      {R"({"objects": [{"components": {"Fighter": {"weapon": 7}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fighter/weapon: expected a value of Weapon, got 7"},
      {R"({"objects": [{"components": {"Fighter": {"waves": [{"enemies": true}]}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fighter/waves: item 0: enemies: expected an integer, got true"},
      {R"({"objects": [{"components": {"Fighter": {"strike": "hits/none"}}}]})",
       "content/scenes/Test.json: /objects/0/components/Fighter/strike: cannot load the asset \"hits/none\""},
      {R"({"objects": [{"template": "templates/none"}]})",
       "content/scenes/Test.json: /objects/0/template: cannot load the template \"templates/none\""},
      {R"({"objects": {}})", "content/scenes/Test.json: /objects: expected a list of objects, got an object"},
      {R"({"objects": [)", "content/scenes/Test.json: /: not valid JSON"},
  };
  for (const Case& c : cases) {
    // A fresh list for each case; just the first message is compared.
    std::vector<std::string> errors;
    parse(c.json, errors);
    ASSERT_FALSE(errors.empty()) << c.json;
    EXPECT_EQ(errors.front(), c.error);
  }
}

TEST_F(Content, ASceneNestedTooDeeplyIsRefusedWhereItGoesTooDeep) {
  std::string text = R"({"objects": [)";
  // Opens 20000 objects inside one another, and the next loop closes them in turn, so the text is
  // well-formed and its depth is the one thing wrong with it.
  for (int i = 0; i < 20000; ++i) text += R"({"children": [)";
  for (int i = 0; i < 20000; ++i) text += "]}";
  text += "]}";
  std::vector<std::string> errors;
  // The whole scene is refused, not cut off at the limit, and the single error shows that the
  // levels below are not reported one by one.
  EXPECT_TRUE(parse(text, errors).objects.empty());
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(errors[0].rfind("content/scenes/Test.json: /objects/0/children/0/children/0/", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(": nested deeper than 128 levels"), std::string::npos) << errors[0];
}

TEST_F(Content, AnIntegerBeyondItsFieldsRangeIsRefusedWhenTheSceneIsBuilt) {
  std::vector<std::string> errors;
  // 2147483648 is 2^31, one more than a 32-bit int holds. Parsing accepts it as an integer; the
  // member's range is checked when the field is set, so the message appears in the log and not in
  // errors.
  SceneDefinition scene = parse(R"({"objects": [{"name": "A", "components": {"Fighter": {"health": 2147483648}}}]})", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  log::takeRecent();
  instantiateScene(world(), scene);
  auto lines = log::takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "content/scenes/Test.json: /objects/0/components/Fighter/health: expected an integer from "
                      "-2147483648 to 2147483647, got 2147483648");
  // A refused value is not cut to the range: the field keeps its default.
  EXPECT_EQ(world().find("A")->get<Fighter>()->health, 100);
}

TEST_F(Content, ABadFieldKeepsItsDefaultAndTheRestOfTheSceneStillLoads) {
  std::vector<std::string> errors;
  // Two mistakes found at different times: health has the wrong type and fails in parsing, while
  // hand is a well-formed path that turns out to lead nowhere when the scene is built.
  SceneDefinition scene = parse(R"({"objects": [
    {"name": "A", "components": {"Fighter": {"health": "lots", "speed": 3, "hand": "Nowhere"}}}]})", errors);
  EXPECT_EQ(errors.size(), 1u);
  log::takeRecent();
  instantiateScene(world(), scene);
  auto* f = world().find("A")->get<Fighter>();
  EXPECT_EQ(f->health, 100);
  // The good field of the same component is still set.
  EXPECT_EQ(f->speed, 3.f);
  EXPECT_FALSE(f->hand);
  auto lines = log::takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "content/scenes/Test.json: /objects/0/components/Fighter/hand: no object at \"Nowhere\"");
}

TEST_F(Content, TemplatesAreCopiedWithOverridesAndTheirInnerReferencesPointIntoEachCopy) {
  // "Hand" is a path from the template's own root, unlike "Boss/Hand" in a scene, so it can be
  // resolved inside whichever copy is made.
  folder.write("templates/Enemy.json", R"({"kind": "Template", "name": "Enemy", "tag": "Enemy",
    "components": {"Fighter": {"health": 80, "hand": "Hand"}},
    "children": [{"name": "Hand", "components": {"Fighter": {"health": 1}}}]})");
  std::vector<std::string> errors;
  // The first use sets name and position, the second replaces health on the root and, through
  // overrides, on the child Hand, and the third names a child the template does not have.
  SceneDefinition scene = parse(R"({"objects": [
    {"template": "templates/Enemy", "name": "First", "position": [5, 0, 0]},
    {"template": "templates/Enemy", "components": {"Fighter": {"health": 120}},
     "overrides": {"Hand": {"Fighter": {"health": 2}}}},
    {"template": "templates/Enemy", "overrides": {"Foot": {"Fighter": {}}}}
  ]})", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "content/scenes/Test.json: /objects/2/overrides/Foot: the template has no child \"Foot\"");
  instantiateScene(world(), scene);

  SceneObject* first = world().find("First");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->get<Fighter>()->health, 80);
  EXPECT_EQ(first->get<Fighter>()->hand.get(), first->find("Hand"));
  EXPECT_EQ(first->position(), glm::vec3(5, 0, 0));
  // The copy with the faulty override is still built, so three objects carry the template's tag.
  EXPECT_EQ(world().countWithTag("Enemy"), 3u);
  // Index 1 is the second use in the scene's list; it gives no name of its own and so cannot be
  // looked up apart from the third.
  SceneObject* second = world().findAllWithTag("Enemy")[1];
  EXPECT_EQ(second->name(), "Enemy");
  EXPECT_EQ(second->get<Fighter>()->health, 120);
  EXPECT_EQ(second->find("Hand")->get<Fighter>()->health, 2);
  EXPECT_EQ(second->get<Fighter>()->hand.get(), second->find("Hand"));
}

TEST_F(Content, ATemplateAssetSpawnsCopiesThatKeepItsName) {
  folder.write("templates/Star.json", R"({"kind": "Template", "name": "Star",
    "components": {"Fighter": {"health": 5}}, "children": [{"name": "Trail"}]})");
  auto star = AssetLibrary::shared().get<Template>("templates/Star");
  ASSERT_NE(star, nullptr);
  // glm's quaternion constructor takes w first, so (1, 0, 0, 0) means no rotation.
  SceneObject& a = spawn(*star, {1, 0, 0}, glm::quat(1, 0, 0, 0));
  SceneObject& b = spawn(*star, {2, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(a.name(), "Star");
  EXPECT_NE(&a, &b);
  // By the time spawn returns, the copy has been woken.
  EXPECT_TRUE(a.get<Fighter>()->woke);
  EXPECT_EQ(b.get<Fighter>()->health, 5);
  ASSERT_NE(b.find("Trail"), nullptr);
}

// The game reads the level's scene file again for every level: an unchanged file gives what was
// read before, and a file changed since, an asset changed under it or a file with mistakes is
// read afresh.
TEST_F(Content, ASceneFileIsReadAgainOnlyWhenItOrItsAssetsChanged) {
  auto writeScene = [&](const std::string& boss, const std::string& fields) {
    // The closing text ends, in this order, the components, the object, the list and the scene;
    // fields must therefore be a complete JSON object.
    folder.write("scenes/Test.json", R"({"objects": [{"name": ")" + boss + R"(", "components": {"Fighter": )" +
                                         fields + "}}]}");
  };
  // The boss's fighter as a read of the file builds it.
  auto read = [&](const std::string& boss, std::vector<std::string>& errors) -> Fighter* {
    ContentErrors e("");
    auto scene = readSceneFile("Test", e);
    errors = e.lines();
    if (!scene) return nullptr;
    // The objects are added to the world that is already there, so a later read under the same
    // name needs the earlier object removed first.
    instantiateScene(world(), *scene);
    SceneObject* o = world().find(boss);
    return o ? o->get<Fighter>() : nullptr;
  };
  std::vector<std::string> errors;
  folder.write("hits/jab.json", R"({"kind": "Hit", "demage": 7})");
  writeScene("A", R"({"health": 250, "strike": "hits/jab"})");
  ContentErrors e("");
  auto first = readSceneFile("Test", e);
  ASSERT_TRUE(first && e.empty()) << e.joined();
  EXPECT_EQ(readSceneFile("Test", e), first) << "an unchanged file is not parsed again";

  writeScene("B", R"({"health": 90, "strike": "hits/jab"})");
  Fighter* b = read("B", errors);
  ASSERT_NE(b, nullptr) << "a changed file is read as it now stands";
  EXPECT_EQ(b->health, 90);

  folder.write("hits/jab.json", R"({"kind": "Hit", "demage": 9})");
  // Drops the loaded asset so that the changed file is read at the next request. The scene file
  // itself is unchanged here, so it is the asset alone that must cause the fresh read.
  AssetLibrary::shared().forget("hits/jab");
  // Removed at once, as find("B") could otherwise return the old object with the old strike.
  world().destroyNow(*world().find("B"));
  Fighter* again = read("B", errors);
  ASSERT_TRUE(again && again->strike);
  EXPECT_EQ(again->strike->demage, 9) << "an asset read again reaches the scene that names it";

  writeScene("C", R"({"helth": 1})");
  // The file does not change between the two reads, so the second one shows that a scene with
  // mistakes is not answered from an earlier, silent result.
  for (int i = 0; i < 2; ++i) {
    read("C", errors);
    ASSERT_EQ(errors.size(), 1u) << "read " << i << ": a file's mistakes are told at every read";
    EXPECT_NE(errors[0].find("Fighter has no field \"helth\""), std::string::npos) << errors[0];
  }
}

TEST_F(Content, AssetsLoadOnceAndAFaultyFileIsReportedOnce) {
  folder.write("hits/bad.json", R"({"kind": "Hit", "demage": "ten"})");
  folder.write("hits/none.json", R"({"kind": "Nothing"})");
  log::takeRecent();
  // The first request loads the file and logs its mistake; the second returns the same object and
  // logs nothing.
  auto first = AssetLibrary::shared().get<Hit>("hits/bad");
  auto again = AssetLibrary::shared().get<Hit>("hits/bad");
  ASSERT_NE(first, nullptr) << "an asset with a bad field is used with the field's default";
  EXPECT_EQ(first, again);
  EXPECT_EQ(first->demage, 0);
  std::string why;
  // load also hands the reason back through its second argument, so a caller can show it.
  EXPECT_EQ(AssetLibrary::shared().load("hits/none", &why), nullptr);
  EXPECT_EQ(why, "content/hits/none.json: /kind: unknown asset kind \"Nothing\"");
  EXPECT_EQ(AssetLibrary::shared().load("../secret", &why), nullptr) << "ids never leave the content folder";
  auto lines = log::takeRecent();
  // One line for the bad field although it was asked for twice, one for the unknown kind and one
  // for the refused id.
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "content/hits/bad.json: /demage: expected an integer, got \"ten\"");
}

}  // namespace
}  // namespace wb::test
