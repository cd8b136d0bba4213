// The shipped controllers, templates and strike assets load without a content error, and the enemy ones
// hold what the enemy brain needs; the brain's own rules and the scenes are tested elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameComponents.h"
#include "Platform.h"
#include "TestKit.h"
#include "animation/Animator.h"
#include "content/AssetLibrary.h"
#include "content/Instantiate.h"
#include "content/SceneFile.h"
#include "content/Template.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/World.h"
#include "enemies/Boss.h"
#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemyHit.h"
#include "enemies/EnemySettings.h"
#include "enemies/BuntAI.h"
#include "enemies/SwordAI.h"
#include "navigation/NavAgent.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "ui/Sprite.h"
#include "player/Markers.h"
#include "player/MeleeCombatInput.h"

namespace wb::test {
namespace {

using Type = EnemySettings::EnemyType;

// Checks the shipped content at three levels: assets read straight from the library, controllers
// played on a bare animator, and enemy templates living in a small arena written as JSON text. The
// Content fixture registers the types, installs the platform and empties the recent log, so that
// joinedLog() later returns just what the test itself caused. ControllerRun and ContentScene build
// on Content, and EnemyWalks on ContentScene. The parameter, state and controller lists are shared
// between tests, so a name added to one of them is at once demanded of the controllers it covers.
std::string joinedLog() {
  std::string out;
  for (const auto& l : log::takeRecent()) out += l + "\n";
  return out;
}

// Every game type once per process, whichever test runs first.
void registerEverything() {
  // A static local is initialized once, however many fixtures are built. Each fixture derived from
  // Content is a suite of its own, so a per-suite set-up would run the registration again for
  // every one of them.
  static const bool done = [] {
    registerPlatformTypes();
    game::registerGameTypes();
    return true;
  }();
  (void)done;
}

class Content : public SceneFixture {
 protected:
  Content() {
    registerEverything();
    PlatformOptions options;
    options.inMemoryPrefs = true;
    installPlatform(engine(), options);
    // Comes last, to throw away whatever registration and installation logged before the test body
    // starts.
    log::takeRecent();
  }

  static std::shared_ptr<AnimatorController> controller(const std::string& name) {
    return AssetLibrary::shared().get<AnimatorController>("animators/" + name);
  }
  static std::shared_ptr<Template> enemyTemplate(Type type) {
    // The file name is the enum value's own name, so Type::Sword loads "templates/enemies/Sword";
    // renaming one without the other breaks the lookup.
    return AssetLibrary::shared().get<Template>("templates/enemies/" + enumTable(type).nameOf(int(type)));
  }
};

// ---- every file -------------------------------------------------------------------------------

TEST_F(Content, EveryControllerTemplateAndHitFileLoadsAndBuildsWithoutAContentError) {
  namespace fs = std::filesystem;
  const std::string root = AssetLibrary::shared().root();
  int files = 0;
  for (const char* folder : {"animators", "templates", "hits", "sprites"}) {
    // A missing folder is passed over here; the file count at the end still fails the test when no
    // folder yields anything.
    if (!fs::exists(root + "/" + folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root + "/" + folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      // The library's ids are paths below the root with forward slashes and no extension:
      // root/templates/enemies/Sword.json becomes "templates/enemies/Sword".
      std::string id = fs::relative(entry.path(), root).replace_extension().generic_string();
      ++files;
      // Emptied before each load, so the lines compared below belong to this file and the failure
      // names the right id.
      log::takeRecent();
      std::string error;
      auto asset = AssetLibrary::shared().load(id, &error);
      ASSERT_TRUE(asset) << error;
      // A template's references to its own children are resolved only when its tree is built.
      if (auto tmpl = std::dynamic_pointer_cast<Template>(asset)) tmpl->prototype();
      EXPECT_EQ(joinedLog(), "") << id;
    }
  }
  EXPECT_GT(files, 0) << "nothing under " << root;
}

// ---- the sprites ------------------------------------------------------------------------------

// A pixel's colour, 0..255 each, at (x, y) across the sprite from 0 to 1.
std::array<int, 4> pixelAt(const Sprite& s, float x, float y) {
  // The minimum keeps x or y of 1 inside the picture: at a width of 64, int(1 * 64) is 64, one
  // past the last column, and becomes 63.
  const int px = std::min(s.width() - 1, int(x * s.width())), py = std::min(s.height() - 1, int(y * s.height()));
  // Pixels lie row by row with four bytes each. In a sprite 64 wide, column 32 of row 6 starts at
  // byte (6 * 64 + 32) * 4 = 1664.
  const std::uint8_t* p = &s.pixels()[(std::size_t(py) * s.width() + px) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Index 3 of a pixel is its alpha, so the star checks look at shape and not at colour. Five points
// stand 72 degrees apart, and the angle 0.63 used below is about 36 degrees in radians, halfway
// from the top point to its neighbour.
TEST_F(Content, TheStarsHaveFivePointsAndEachDropIconPicturesItsWeaponOnItsButton) {
  for (const char* id : {"sprites/star", "sprites/starSlot"}) {
    auto star = AssetLibrary::shared().get<Sprite>(id);
    ASSERT_TRUE(star) << id;
    EXPECT_GT(pixelAt(*star, 0.5f, 0.5f)[3], 200) << id << ": the middle";
    EXPECT_GT(pixelAt(*star, 0.5f, 0.1f)[3], 100) << id << ": the top point";
    // Between the top point and the next, as far out as the points: empty, where a disc is not.
    EXPECT_EQ(pixelAt(*star, 0.5f + 0.4f * std::sin(0.63f), 0.53f - 0.4f * std::cos(0.63f))[3], 0) << id;
    EXPECT_EQ(pixelAt(*star, 0.5f, 0.9f)[3], 0) << id << ": below, between the two lower points";
  }
  std::set<std::array<int, 4>> icons;
  for (const char* id : {"sprites/swordIcon", "sprites/buntIcon", "sprites/torchIcon"}) {
    auto icon = AssetLibrary::shared().get<Sprite>(id);
    ASSERT_TRUE(icon) << id;
    // The weapon's ink and the button under it: two colours, not one blank square.
    std::set<std::array<int, 4>> colours;
    // Samples a 15 by 15 grid from 1/16 to 15/16, which leaves out the outermost edge.
    for (int y = 1; y < 16; ++y) {
      for (int x = 1; x < 16; ++x) {
        const auto c = pixelAt(*icon, x / 16.f, y / 16.f);
        // Faint pixels are skipped, otherwise a transparent background would pass as the second
        // colour.
        if (c[3] > 100) colours.insert(c);
      }
    }
    EXPECT_GE(colours.size(), 2u) << id;
    // The set keeps distinct colours only, so three entries at the end mean that the three icons
    // differ at their centre.
    icons.insert(pixelAt(*icon, 0.5f, 0.5f));
  }
  EXPECT_EQ(icons.size(), 3u) << "each weapon's icon is its own";
}

// ---- the enemy controllers --------------------------------------------------------------------

const std::vector<std::pair<std::string, ParameterType>>& enemyParameters() {
  // The type counts as much as the name, because the controller test compares both. The list is
  // static and returned by reference, so callers share one copy.
  static const std::vector<std::pair<std::string, ParameterType>> p = {
      {"walk", ParameterType::Bool},
      {"walkBack", ParameterType::Bool},
      {"punch1", ParameterType::Trigger},
      {"punch2", ParameterType::Trigger},
      {"kick1", ParameterType::Trigger},
      {"walkBack_Trigger", ParameterType::Trigger},
      {"shurikenThrow", ParameterType::Trigger},
      {"particalShuriken", ParameterType::Trigger},
      {"died", ParameterType::Trigger},
      {"standingUp", ParameterType::Trigger},
      {"Death", ParameterType::Trigger},
      {"ko", ParameterType::Trigger},
      {"kick_ko", ParameterType::Trigger}};
  return p;
}

const std::vector<std::string>& enemyStates() {
  static const std::vector<std::string> s = {
      "Idle",   "Walk",      "WalkBack",  "Punch1",    "Punch2",    "Punch3",    "Kick1",     "Kick2",
      "Kick3",  "Hit1",      "Hit2",      "Recoil",    "Died1",     "Died2",     "Died3",     "StandingUp",
      "Death",  "KO",        "kick_ko",   "R_Dead_01", "R_Dead_02", "R_Dead_03", "R_Dead_04"};
  return s;
}

const std::vector<std::string>& swordStates() {
  // The order matters: the first four are the hit reactions, which the clip event test takes as
  // begin() to begin() + 4, and the rest are blocks. Returning a reference also makes begin() and
  // end() from two separate calls belong to the same vector.
  static const std::vector<std::string> s = {
      "Sword_Hit_L_1",     "Sword_Hit_L_2",     "Sword_Hit_R_2",     "Sword_Hit_C_1",
      "Sword_Block_Left1", "Sword_Block_Left2", "Sword_Block_Left3", "Sword_Block_Left4",
      "Sword_Block_Right1", "Sword_Block_Right2", "Sword_Block_Right3", "Sword_Block_Right4"};
  return s;
}

struct ControllerCase {
  // The name below "animators/", without extension, as controller() expects it.
  std::string file;
  bool sword;  // the sword fighter's triggers and blade reactions
};

const std::vector<ControllerCase>& controllerCases() {
  static const std::vector<ControllerCase> c = {
      {"EnemyUnarmed", false}, {"EnemySword", true}, {"EnemyBunt", false}, {"EnemyMutant", false}};
  return c;
}

std::vector<std::string> eventsOf(const AnimatorController& c, const std::string& state) {
  std::vector<std::string> out;
  int layer = 0, index = 0;
  // An unknown state gives an empty list, the same as a state without events, so in either case
  // the caller's search for an operation fails.
  if (!c.findState(state, 0, layer, index)) return out;
  for (const auto& e : c.layers[0].states[std::size_t(index)].events) out.push_back(e.operation);
  return out;
}

TEST_F(Content, EnemyControllersHoldEveryNameTheEnemySideTestsSetsAndCrossFadesTo) {
  for (const auto& cc : controllerCases()) {
    SCOPED_TRACE(cc.file);
    auto c = controller(cc.file);
    ASSERT_TRUE(c);
    // The brain keeps hashes of "Base Layer.<state>".
    EXPECT_EQ(c->layers[0].name, "Base Layer");
    EXPECT_EQ(c->layers[0].states[std::size_t(c->layers[0].defaultState)].name, "Idle");
    // auto makes a copy here, so the sword triggers added below stay out of the shared list and
    // are not demanded of the next controller.
    auto params = enemyParameters();
    if (cc.sword) {
      for (const char* t : {"swordAttack1", "swordAttack2", "swordAttack3"}) {
        params.push_back({t, ParameterType::Trigger});
      }
    }
    for (const auto& [name, type] : params) {
      const int i = c->findParameter(name);
      // The index is used on the next line, so a missing parameter has to end the test here.
      ASSERT_GE(i, 0) << name;
      EXPECT_EQ(int(c->parameters[std::size_t(i)].type), int(type)) << name;
    }
    auto states = enemyStates();
    if (cc.sword) states.insert(states.end(), swordStates().begin(), swordStates().end());
    for (const auto& s : states) EXPECT_GE(c->layers[0].findState(s), 0) << s;
  }
}

TEST_F(Content, FallHitAndThrowClipsCallTheirReceivers) {
  auto has = [](const std::vector<std::string>& events, const char* op) {
    return std::find(events.begin(), events.end(), op) != events.end();
  };
  for (const auto& cc : controllerCases()) {
    SCOPED_TRACE(cc.file);
    auto c = controller(cc.file);
    ASSERT_TRUE(c);
    for (const char* fall : {"Died1", "Died2", "Died3"}) {
      EXPECT_TRUE(has(eventsOf(*c, fall), "Drop")) << fall;
      EXPECT_TRUE(has(eventsOf(*c, fall), "ForceBolean")) << fall;
    }
    std::vector<std::string> hits = {"Hit1", "Hit2"};
    // Only the four sword hits are added; the block reactions that follow them in the list are not
    // required to raise this event.
    if (cc.sword) hits.insert(hits.end(), swordStates().begin(), swordStates().begin() + 4);
    for (const auto& h : hits) EXPECT_TRUE(has(eventsOf(*c, h), "Hit1andHit2")) << h;
    for (const char* t : {"ShurikenThrow", "ParticalShuriken"}) {
      EXPECT_TRUE(has(eventsOf(*c, t), "ShurikenInstantiate")) << t;
    }
  }
}

// A strike lands only through its clip's event: an attack without one never hurts, one with two
// hurts twice, and an event whose asset failed to load is dropped from the controller. Sword and
// bat swings strike through their fighters' add-ons; a sword swing tests the player's guard first,
// with the same strike number.
TEST_F(Content, EveryAttackStateStrikesOnceWithALoadedStrikeAsset) {
  const std::set<std::string> attacks = {"Punch1", "Punch2", "Punch3", "Kick1", "Kick2", "Kick3"};
  const std::map<std::string, std::string> swingOperation = {{"EnemySword", "Check4SwordHit"},
                                                             {"EnemyBunt", "Check4BuntHit"}};
  for (const auto& cc : controllerCases()) {
    auto c = controller(cc.file);
    ASSERT_TRUE(c);
    std::set<std::string> checked;
    for (const auto& state : c->layers[0].states) {
      // A state is examined for its name or for its tag, so an extra attack under a new name is
      // covered as soon as it is tagged "Attack" or "Swing".
      if (!attacks.contains(state.name) && state.tag != "Attack" && state.tag != "Swing") continue;
      SCOPED_TRACE(cc.file + " " + state.name);
      checked.insert(state.name);
      const auto swing = swingOperation.find(cc.file);
      // Only a "Swing" state in a controller listed above uses a special operation. A swing in
      // EnemySword needs Check4SwordHit, while a kick there without that tag, or a swing in
      // EnemyMutant, needs the plain Check4Hit.
      const std::string op = state.tag == "Swing" && swing != swingOperation.end() ? swing->second : "Check4Hit";
      std::vector<const AnimationEvent*> strikes, guards;
      for (const auto& e : state.events) {
        // All three strike operations go into one list, so a clip that calls two different ones
        // counts as two strikes and fails.
        if (e.operation == "Check4Hit" || e.operation == "Check4BuntHit" || e.operation == "Check4SwordHit") {
          strikes.push_back(&e);
        }
        if (e.operation == "CheckForPlayer_Block") guards.push_back(&e);
      }
      ASSERT_EQ(strikes.size(), 1u);
      EXPECT_EQ(strikes[0]->operation, op);
      EXPECT_GT(strikes[0]->time, 0.0);
      EXPECT_LT(strikes[0]->time, state.length) << "the impact must fall inside the clip";
      if (op == "Check4SwordHit") {
        // The typed read gives null when the argument holds another type, so it is tested before
        // being dereferenced.
        const auto* a = strikes[0]->argument.as<std::int64_t>();
        ASSERT_TRUE(a) << "no strike number";
        EXPECT_TRUE(*a >= 1 && *a <= 3) << *a;
        ASSERT_EQ(guards.size(), 1u);
        ASSERT_TRUE(guards[0]->argument.as<std::int64_t>());
        EXPECT_EQ(*guards[0]->argument.as<std::int64_t>(), *a);
        EXPECT_LT(guards[0]->time, strikes[0]->time) << "the guard test comes before the impact";
        // A sword strike carries a number and not an asset, so the asset checks below do not apply
        // to it.
        continue;
      }
      EXPECT_TRUE(guards.empty());
      const auto* asset = strikes[0]->argument.as<std::shared_ptr<Asset>>();
      // Two things are tested: that the argument holds an asset pointer at all, and that the
      // pointer is not null.
      ASSERT_TRUE(asset && *asset) << "no asset argument";
      EXPECT_TRUE(std::dynamic_pointer_cast<EnemyHit>(*asset)) << (*asset)->id() << " is not a strike asset";
    }
    // The loop above sees only states that exist, so an attack missing from the controller would
    // go unnoticed without this.
    for (const auto& a : attacks) EXPECT_TRUE(checked.contains(a)) << cc.file << " has no " << a;
  }
}

// An event calls an operation on the components of the animator's object; a misspelt name would
// be logged once and the strike, fall or throw silently lost.
TEST_F(Content, EveryEventOfAnEnemyControllerNamesAnOperationOfThatEnemy) {
  // Walks the values from 0 to Hammar; a type placed after Hammar is not visited until this bound
  // moves with it.
  for (int t = 0; t <= int(Type::Hammar); ++t) {
    auto tmpl = enemyTemplate(Type(t));
    ASSERT_TRUE(tmpl);
    const SceneObject& enemy = tmpl->prototype();
    SCOPED_TRACE(enemy.name());
    // The set-up swaps in the controller of the enemy's type; a hammer fighter keeps its own.
    static const std::map<Type, std::string> byType = {{Type::Unarmed, "EnemyUnarmed"}, {Type::Boss, "EnemyUnarmed"},
                                                       {Type::Sword, "EnemySword"},     {Type::Bunt, "EnemyBunt"},
                                                       {Type::Torch, "EnemyBunt"},      {Type::Mutant, "EnemyMutant"}};
    const auto it = byType.find(enemy.get<EnemySettings>()->enemyType);
    std::vector<std::shared_ptr<AnimatorController>> used;
    // Only the hammer type is absent from the map, so it falls back to the controller in its own
    // template.
    used.push_back(it != byType.end() ? controller(it->second) : enemy.get<Animator>()->controller);
    for (const auto& c : used) {
      ASSERT_TRUE(c);
      for (const auto& state : c->layers[0].states) {
        for (const auto& e : state.events) {
          bool found = false;
          // One component that knows the operation is enough; which of them it is does not matter.
          for (const auto& comp : enemy.components()) found = found || comp->type().operation(e.operation);
          EXPECT_TRUE(found) << state.name << " calls " << e.operation;
        }
      }
    }
  }
}

// Drives one controller on a bare animator: the transitions the brain and the reactions rely on.
class ControllerRun : public Content {
 protected:
  Animator& make(const std::string& file) {
    // Every call creates a new object, so triggers and states left by an earlier case cannot leak
    // into the next.
    Animator* a = world().create(file).add<Animator>();
    a->setController(controller(file));
    // One frame lets the animator take up its new controller before a test sets parameters.
    frames(1);
    return *a;
  }
  static std::string now(const Animator& a) { return a.sample(0).name(); }
  // Seconds until the animator rests in `state` (sampled there and not blending), or -1.
  double until(Animator& a, const std::string& state, double limit) {
    // The state is tested before a frame is run, so an animator already at rest there returns 0.
    // Callers therefore compare with >= 0, and -1 is kept for running out of time.
    for (double t = 0; t <= limit; t += frameTime) {
      if (a.sample(0).isName(state) && !a.inTransition(0)) return t;
      frames(1);
    }
    return -1;
  }
};

TEST_F(ControllerRun, WalkingAndWalkingBackFollowTheBrainsFlags) {
  for (const auto& cc : controllerCases()) {
    SCOPED_TRACE(cc.file);
    Animator& a = make(cc.file);
    a.setBool("walk", true);
    EXPECT_GE(until(a, "Walk", 0.5), 0);
    a.setBool("walk", false);
    EXPECT_GE(until(a, "Idle", 0.5), 0);
    // The walk-back starts from a walk or from a stand, and ends when the flag drops.
    for (bool walking : {true, false}) {
      // The second pass sets the flag to false and so begins the walk-back from Idle.
      a.setBool("walk", walking);
      step(0.4);
      // The flag drop, the walk-back flag and the trigger are set with no frame between them, so
      // the animator sees them together and has no frame in which to settle in Idle first.
      a.setBool("walk", false);
      a.setBool("walkBack", true);
      a.setTrigger("walkBack_Trigger");
      EXPECT_GE(until(a, "WalkBack", 0.5), 0) << (walking ? "from a walk" : "from a stand");
      // A full second shows that the state holds for as long as the flag is up, and does not end
      // with its clip.
      step(1.0);
      EXPECT_EQ(now(a), "WalkBack");
      a.setBool("walkBack", false);
      EXPECT_GE(until(a, "Idle", 0.5), 0);
      EXPECT_FALSE(a.isTriggerSet("walkBack_Trigger")) << "a left-over trigger would walk back again";
    }
  }
}

TEST_F(ControllerRun, AnAttackEndsBackInIdleWithinItsLightPause) {
  // The brain's light pauses: 0.8 s after "punch1", 0.7 s after the others. A frame's slack.
  const std::vector<std::pair<std::string, double>> common = {{"punch1", 0.8}, {"punch2", 0.7}, {"kick1", 0.7}};
  for (const auto& cc : controllerCases()) {
    auto attacks = common;
    // Sword attacks are added to this pass's copy of the list, so the other controllers are tried
    // with the common three only.
    if (cc.sword) attacks.insert(attacks.end(), {{"swordAttack1", 0.8}, {"swordAttack2", 0.7}, {"swordAttack3", 0.7}});
    for (const auto& [trigger, pause] : attacks) {
      SCOPED_TRACE(cc.file + " " + trigger);
      Animator& a = make(cc.file);
      a.setTrigger(trigger);
      frames(1);
      EXPECT_TRUE(a.inTransition(0)) << "the attack begins at once";
      std::set<std::string> seen;
      double t = frameTime;
      // Just after the trigger the animator may still be sampled as Idle, so the first 0.2 s
      // cannot end the loop. The 1.5 s cap stops an attack that never returns, and the limit check
      // below then fails it.
      for (; t < 1.5 && !(t > 0.2 && now(a) == "Idle" && !a.inTransition(0)); t += frameTime) {
        seen.insert(now(a));
        frames(1);
      }
      // For punch1 this allows 0.8 + 0.1 = 0.9 s from the trigger to rest in Idle.
      EXPECT_LE(t, pause + 0.1);
      seen.erase("Idle");
      // Exactly one state besides Idle means that the attack did not chain into another one.
      ASSERT_EQ(seen.size(), 1u);
      const std::string state = *seen.begin();
      // The sword triggers are held to the same states: they too must lead to a punch or to the
      // first kick.
      EXPECT_TRUE(state == "Punch1" || state == "Punch2" || state == "Punch3" || state == "Kick1") << state;
    }
  }
}

TEST_F(ControllerRun, FallsStandUpDeathsAndKnockOutsHoldOrReturnAsTheReactionsExpect) {
  for (const auto& cc : controllerCases()) {
    SCOPED_TRACE(cc.file);
    Animator& a = make(cc.file);
    a.setTrigger("died");
    frames(6);
    EXPECT_EQ(now(a), "Died1");
    step(2.0);
    EXPECT_EQ(now(a), "Died1") << "a fallen enemy lies until it is told to stand up";
    a.setTrigger("standingUp");
    frames(12);
    EXPECT_EQ(now(a), "StandingUp");
    EXPECT_GE(until(a, "Idle", 1.6), 0);

    // A fall from a hit reaction lands another way.
    a.crossFadeSeconds("Hit2", 0.001f);
    frames(2);
    a.setTrigger("died");
    frames(6);
    EXPECT_EQ(now(a), "Died3");
    a.setTrigger("standingUp");
    EXPECT_GE(until(a, "Idle", 2.0), 0);

    // Deaths and knock-outs keep their last pose for good; a stray trigger does not revive them.
    for (const char* trigger : {"Death", "ko", "kick_ko"}) {
      // A new animator for each trigger is required, because the state reached by the previous one
      // is never left.
      Animator& b = make(cc.file);
      b.setTrigger(trigger);
      frames(6);
      // The trigger "ko" leads to a state spelled in capitals; the other two share their name with
      // their state.
      const std::string expected = std::string(trigger) == "ko" ? "KO" : trigger;
      EXPECT_EQ(now(b), expected);
      // Both stray triggers stay set through the four seconds below, so a transition leading out
      // of the last pose would have time to show itself.
      b.setTrigger("walkBack_Trigger");
      b.setTrigger("died");
      step(4.0);
      EXPECT_EQ(now(b), expected);
    }
  }
}

TEST_F(ControllerRun, ReactionsCrossFadedFromCodeReturnToIdle) {
  for (const auto& cc : controllerCases()) {
    std::vector<std::string> reactions = {"Hit1", "Hit2", "Recoil"};
    if (cc.sword) reactions.insert(reactions.end(), swordStates().begin(), swordStates().end());
    for (const auto& r : reactions) {
      SCOPED_TRACE(cc.file + " " + r);
      Animator& a = make(cc.file);
      // Reactions are entered by name and not by a trigger, so this works only while the state
      // names match the lists above.
      a.crossFadeSeconds(r, 0.001f);
      frames(2);
      EXPECT_EQ(now(a), r);
      EXPECT_GE(until(a, "Idle", 1.2), 0);
    }
  }
}

TEST_F(ControllerRun, AThrowShowsAtTheNextFrameSoTheBrainThrowsOncePerReturnToIdle) {
  for (const auto& cc : controllerCases()) {
    for (const char* trigger : {"shurikenThrow", "particalShuriken"}) {
      SCOPED_TRACE(cc.file + " " + trigger);
      Animator& a = make(cc.file);
      a.setTrigger(trigger);
      frames(1);
      // After a single frame the animator must have left Idle, with no blend in progress. A brain
      // that waits for Idle before throwing would otherwise find it still there and throw twice.
      EXPECT_NE(now(a), "Idle");
      EXPECT_FALSE(a.inTransition(0));
      EXPECT_GE(until(a, "Idle", 1.5), 0);
    }
  }
}

// ---- the enemy templates ----------------------------------------------------------------------

TEST_F(Content, EveryEnemyTypeHasATemplateWithWhatTheBrainNeeds) {
  // The argument only selects the enum; the table then yields all its values, so a new type needs
  // a template before this test passes.
  for (const auto& [name, value] : enumTable(Type::Unarmed).values()) {
    SCOPED_TRACE(name);
    const Type type = Type(value);
    auto tmpl = enemyTemplate(type);
    ASSERT_TRUE(tmpl);
    const SceneObject& e = tmpl->prototype();
    EXPECT_EQ(e.tag(), "Enemy");
    auto* capsule = e.get<CapsuleCollider>();
    ASSERT_TRUE(capsule);
    EXPECT_FALSE(capsule->trigger);
    // An offset of half the height puts the capsule's bottom at the object's origin, so a fighter
    // placed at floor height stands on the floor: a height of 1.8 needs an offset of 0.9.
    EXPECT_NEAR(capsule->offset.y, capsule->height / 2, 1e-4);
    ASSERT_TRUE(e.get<NavAgent>());
    EXPECT_FLOAT_EQ(e.get<NavAgent>()->speed, 2.f);
    // Walking fighters are kinematic bodies that walls and other fighters stop; a fall adds a
    // dynamic body over it for the length of the shove.
    ASSERT_TRUE(e.get<RigidBody>());
    EXPECT_TRUE(e.get<RigidBody>()->kinematic);
    EXPECT_TRUE(e.get<RigidBody>()->stopAtSolids);
    ASSERT_TRUE(e.get<Animator>());
    EXPECT_TRUE(e.get<Animator>()->controller);
    ASSERT_TRUE(e.get<EnemySettings>());
    EXPECT_EQ(e.get<EnemySettings>()->enemyType, type);
    ASSERT_TRUE(e.get<EnemyAI_2>());
    EXPECT_FALSE(e.get<EnemyAI_2>()->enabled()) << "the brain waits for play to begin";
    EXPECT_TRUE(e.get<EnemyHealth>());

    const bool boss = type == Type::Boss || type == Type::Mutant;
    // Comparing the two booleans works in both directions: a boss type must have the component and
    // the others must not.
    EXPECT_EQ(bool(e.get<Boss>()), boss);
    EXPECT_EQ(bool(e.get<SwordAI>()), type == Type::Sword);
    EXPECT_EQ(bool(e.get<BuntAI>()), type == Type::Bunt || type == Type::Torch);
    if (boss) {
      EXPECT_TRUE(e.name().starts_with("Boss")) << "a boss falls lighter by its name";
      EXPECT_TRUE(e.get<EnemyAI_2>()->thisEnemyState) << "a boss never refreshes its free flag itself";
    }

    // Exactly one marker is required for each limb, so a lookup that takes the first one found
    // cannot pick the wrong limb.
    EXPECT_EQ(e.getAllInChildren<leftHand>(true).size(), 1u);
    EXPECT_EQ(e.getAllInChildren<rightHand>(true).size(), 1u);
    EXPECT_EQ(e.getAllInChildren<leftFoot>(true).size(), 1u);
    EXPECT_EQ(e.getAllInChildren<rightFoot>(true).size(), 1u);
    auto holders = e.getAllInChildren<RightHandWeapons>(true);
    // Must hold before holders[0] is used in the loop.
    ASSERT_EQ(holders.size(), 1u);
    for (const char* group : {"Swords", "Bunts", "Torchs", "Hammars"}) {
      SceneObject* g = holders[0]->object().find(group);
      ASSERT_TRUE(g) << group;
      ASSERT_GE(g->childCount(), 1u) << group;
      // The group's first child is the weapon and the weapon's first child its effect point. The
      // set-up test in the scene relies on this order.
      EXPECT_GE(g->child(0)->childCount(), 1u) << group << " has no effect point on its weapon";
    }
  }
}

// ---- the templates in a scene -----------------------------------------------------------------

// A floor with a nav mesh, the player at the centre and the registry with the game's controllers
// and dummies; enemies are copies of the templates.
std::string arena(const std::string& enemies) {
  // The floor box is 1 high and centred at -0.5, so its top lies at height 0 and it reaches 20
  // units each way. The enemies are spliced in as raw JSON, and the comma before them is written
  // only when there are some, because a trailing comma would not parse.
  return std::string(R"({"objects": [
    {"name": "Arena", "components": {"NavSurface": {}}, "children": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": {"BoxCollider": {"size": [40, 1, 40]}}}]},
    {"name": "Hero", "tag": "Player", "position": [0, 0.02, 0], "components": {
      "CapsuleCollider": {"radius": 0.35, "height": 1.8, "offset": [0, 0.9, 0]},
      "RigidBody": {"mass": 70, "lockRotation": true},
      "Animator": {"controller": "animators/PlayerUnarmed"}, "CharacterMotor": {}, "MeleeManager": {},
      "GenericAction": {}, "MeleeCombatInput": {}, "Player": {}, "PlayerHealth": {}}},
    {"name": "Main Camera", "components": {"Camera": {}, "AudioListener": {}, "ThirdPersonCamera": {}}},
    {"name": "Registry", "components": {"DataScript": {"enemynames": ["Rex", "Kano"],
      "UnarmedAnimator": "animators/EnemyUnarmed", "SwordAnimator": "animators/EnemySword",
      "BuntAnimator": "animators/EnemyBunt", "MutantAnimator": "animators/EnemyMutant",
      "EnemyDeathSound": "clips/enemyDeath", "dropClip": "clips/drop", "dustEffect": "templates/effects/Dust",
      "swordDummy": ["templates/weapons/SwordDummy0"], "buntDummy": "templates/weapons/BuntDummy",
      "torchDummy": "templates/weapons/TorchDummy", "hammarDummy": "templates/weapons/HammarDummy"}}})") +
         (enemies.empty() ? "" : ",\n") + enemies + "]}";
}

std::string enemyAt(Type type, const std::string& name, float x, float z, const std::string& extra = "") {
  // The half turn about y makes a fighter placed at positive z face the player at the origin. The
  // extra text is a further JSON member given without a leading comma, such as a "components"
  // entry that overrides template fields.
  return R"({"name": ")" + name + R"(", "template": "templates/enemies/)" + enumTable(type).nameOf(int(type)) +
         R"(", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) + R"(], "rotation": [0, 180, 0])" +
         (extra.empty() ? "" : ", " + extra) + "}";
}

class ContentScene : public Content {
 protected:
  void load(const std::string& enemies) {
    ContentErrors errors("arena.json");
    auto scene = parseScene("Arena", arena(enemies), errors);
    // Parsing reports its problems through the errors object, so a scene that came back with
    // complaints is refused as well.
    ASSERT_TRUE(scene && errors.empty()) << errors.joined();
    instantiateScene(world(), *scene);
    // Two frames let the components start before a test reads what their set-up chose.
    frames(2);
  }
  // The name must exist in the world: the result is dereferenced without a test. After a death the
  // tests call world().find() directly instead.
  SceneObject& enemy(const std::string& name) { return *world().find(name); }
  float distanceToPlayer(const std::string& name) {
    return glm::distance(enemy(name).position(), MeleeCombatInput::instance->object().position());
  }
};

TEST_F(ContentScene, EachTypeIsSetUpWhenTheSceneStartsAndStandsStillUntilItsBrainIsEnabled) {
  struct Case {
    Type type;
    float reach;
    const char* controller;
    const char* group;  // the group that stays shown, or none
  };
  const std::vector<Case> cases = {
      {Type::Unarmed, 1.2f, "EnemyUnarmed", nullptr}, {Type::Sword, 1.5f, "EnemySword", "Swords"},
      {Type::Bunt, 1.5f, "EnemyBunt", "Bunts"},       {Type::Torch, 1.5f, "EnemyBunt", "Torchs"},
      {Type::Mutant, 2.f, "EnemyMutant", nullptr},    {Type::Boss, 2.f, "EnemyUnarmed", nullptr},
      {Type::Hammar, 1.5f, "EnemyUnarmed", "Hammars"}};
  std::string enemies;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The seven fighters stand evenly on a circle of radius 8, the first at (0, 8). Neighbours are
    // about 6.9 apart, so none stands in another's way.
    const float angle = float(i) * 6.2831853f / float(cases.size());
    const std::string name = "E" + std::to_string(i);
    enemies += (i ? ",\n" : "") + enemyAt(cases[i].type, name, 8 * std::sin(angle), 8 * std::cos(angle));
  }
  load(enemies);
  ASSERT_EQ(joinedLog(), "");
  std::vector<glm::vec3> start;
  // Recorded after the start-up frames, so only movement during the two seconds below counts.
  for (std::size_t i = 0; i < cases.size(); ++i) start.push_back(enemy("E" + std::to_string(i)).position());
  step(2.0);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(enumTable(c.type).nameOf(int(c.type)));
    SceneObject& e = enemy("E" + std::to_string(i));
    auto* settings = e.get<EnemySettings>();
    EXPECT_FLOAT_EQ(settings->attackingDistance, c.reach);
    EXPECT_EQ(e.get<Animator>()->controller, controller(c.controller));
    EXPECT_EQ(e.tag(), "Enemy");
    EXPECT_FALSE(e.get<EnemyAI_2>()->enabled());
    EXPECT_LT(glm::distance(e.position(), start[i]), 1e-3f) << "a disabled brain does not walk";
    EXPECT_EQ(e.get<Animator>()->sample(0).name(), "Idle");

    SceneObject& holder = e.getInChildren<RightHandWeapons>(true)->object();
    for (const char* group : {"Swords", "Bunts", "Torchs", "Hammars"}) {
      // The null test comes first because types without a weapon have no group, and comparing a
      // string with a null pointer is undefined.
      const bool shown = c.group && std::string(group) == c.group;
      EXPECT_EQ(holder.find(group)->activeInHierarchy(), shown) << group;
    }
    const bool armed = c.type == Type::Sword || c.type == Type::Bunt || c.type == Type::Torch || c.type == Type::Hammar;
    if (armed) {
      ASSERT_TRUE(settings->enemyWeapon);
      // Compares addresses: the setting must point at the weapon inside this enemy's own holder,
      // not at an equal one elsewhere.
      EXPECT_EQ(settings->enemyWeapon.get(), holder.find(c.group)->child(0));
    } else {
      EXPECT_FALSE(settings->enemyWeapon);
    }
    if (c.type == Type::Sword) {
      EXPECT_EQ(settings->swordParticalPosition.get(), settings->enemyWeapon->child(0));
    }
    if (c.type == Type::Bunt || c.type == Type::Torch) {
      EXPECT_EQ(settings->buntParticalPosition.get(), settings->enemyWeapon->child(0));
    }
  }
}

// Pairs a type with the attack expected of it. NotYet leaves the attack unchecked, while
// NeverAttacks demands that none is seen.
struct WalkCase {
  Type type;
  enum { Attacks, NeverAttacks, NotYet } attack;  // the sword fighter's attack comes with its add-on
};

class EnemyWalks : public ContentScene, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(EnemyWalks, AnEnabledBrainWalksToThePlayerStopsInReachAndAttacksByItsType) {
  const WalkCase c = GetParam();
  load(enemyAt(c.type, "Foe", 0, 7));
  SceneObject& foe = enemy("Foe");
  foe.get<EnemyAI_2>()->setEnabled(true);
  const float reach = foe.get<EnemySettings>()->attackingDistance;
  float closest = 1e9f;
  bool walked = false, attacked = false;
  // Eight seconds at 60 frames a second. Distance and state are read after every frame, because a
  // short attack could begin and end between coarser samples.
  for (int i = 0; i < 8 * 60; ++i) {
    frames(1);
    closest = std::min(closest, distanceToPlayer("Foe"));
    const StateSample s = foe.get<Animator>()->sample(0);
    walked = walked || s.isName("Walk");
    attacked = attacked || s.isName("Punch1") || s.isName("Punch2") || s.isName("Kick1");
  }
  EXPECT_TRUE(walked);
  // With the line below this brackets the stopping distance: a reach of 1.2 allows a closest
  // approach from 0.9 to 1.25, and a reach of 2 one from 1.7 to 2.05.
  EXPECT_LE(closest, reach + 0.05f);
  EXPECT_GE(closest, reach - 0.3f) << "it stops at its reach, not on the player";
  if (c.attack != WalkCase::NotYet) {
    EXPECT_EQ(attacked, c.attack == WalkCase::Attacks);
  }
  // Looks only for lines that contain the word "content", so other messages logged during the
  // fight do not fail the test.
  EXPECT_EQ(joinedLog().find("content"), std::string::npos);
}

// The last argument names each case after its enum value. The test framework requires such names
// to be unique and made of plain identifier characters.
INSTANTIATE_TEST_SUITE_P(EveryType, EnemyWalks,
                         ::testing::Values(WalkCase{Type::Unarmed, WalkCase::Attacks},
                                           WalkCase{Type::Sword, WalkCase::NotYet},
                                           WalkCase{Type::Bunt, WalkCase::Attacks},
                                           WalkCase{Type::Torch, WalkCase::Attacks},
                                           WalkCase{Type::Mutant, WalkCase::Attacks},
                                           WalkCase{Type::Boss, WalkCase::Attacks},
                                           WalkCase{Type::Hammar, WalkCase::NeverAttacks}),
                         [](const auto& info) { return enumTable(info.param.type).nameOf(int(info.param.type)); });

TEST_F(ContentScene, AnUnarmedEnemyWalksBackAfterItsHeavyAttackAndComesForwardAgain) {
  // One heavy attack before each walk-back.
  load(enemyAt(Type::Unarmed, "Foe", 0, 5, R"("components": {"EnemySettings": {"MinWalkback": 1, "MaxWalkback": 2}})"));
  SceneObject& foe = enemy("Foe");
  foe.get<EnemyAI_2>()->setEnabled(true);
  std::vector<std::string> phases;  // "attack", "back", in the order they begin
  float farthestBack = 0;
  for (int i = 0; i < 20 * 60; ++i) {
    frames(1);
    const StateSample s = foe.get<Animator>()->sample(0);
    const std::string phase = s.isName("WalkBack") ? "back" : s.hasTag("Attack") ? "attack" : "";
    // Adds a phase only when it differs from the last one recorded, and skips frames that are
    // neither. The run attack, nothing, attack, back, nothing, attack is stored as attack, back,
    // attack.
    if (!phase.empty() && (phases.empty() || phases.back() != phase)) phases.push_back(phase);
    if (phase == "back") farthestBack = std::max(farthestBack, distanceToPlayer("Foe"));
  }
  auto back = std::find(phases.begin(), phases.end(), "back");
  ASSERT_NE(back, phases.end()) << "never walked back";
  EXPECT_NE(back, phases.begin()) << "it attacks before it walks back";
  // The search starts at the walk-back, so the attack that came before it cannot satisfy this
  // check.
  EXPECT_NE(std::find(back, phases.end(), "attack"), phases.end()) << "never came forward to attack again";
  // An unarmed fighter attacks from 1.2, so a distance above 2.5 while walking back shows that it
  // really gave ground.
  EXPECT_GT(farthestBack, 2.5f);
}

TEST_F(ContentScene, ADyingEnemyDropsTheDummyOfItsWeaponAndLeavesTheCount) {
  load(enemyAt(Type::Sword, "Blade", 3, 6) + ",\n" + enemyAt(Type::Unarmed, "Fist", -3, 6));
  for (const char* name : {"Blade", "Fist"}) {
    SCOPED_TRACE(name);
    SceneObject& e = enemy(name);
    // Read before the damage is dealt, so the checks below do not depend on what dying does to the
    // settings.
    SceneObject* weapon = e.get<EnemySettings>()->enemyWeapon.get();
    // The world's list can hold null entries, so its size alone would not give the number of
    // living objects.
    auto live = [&] { return std::count_if(world().objects().begin(), world().objects().end(), [](SceneObject* o) { return o != nullptr; }); };
    // Counted anew for each enemy, so the dummy dropped by the first is already included when the
    // second dies.
    const auto before = live();
    e.get<EnemyHealth>()->ApplyDemage(150);
    frames(2);
    EXPECT_EQ(e.tag(), "died");
    EXPECT_EQ(e.get<Animator>()->sample(0).name(), "Death");
    if (weapon) {
      EXPECT_FALSE(weapon->activeSelf());
      EXPECT_TRUE(world().find("SwordDummy0"));
    } else {
      // The unarmed enemy must leave the count unchanged: nothing dropped, and its body still
      // there after two frames.
      EXPECT_EQ(live(), before);
    }
  }
  // Both bodies may still be in the world at this point. They leave the count because their tag
  // has become "died", not because they are gone.
  EXPECT_EQ(world().countWithTag("Enemy"), 0u);
  // Together with the frames already run this outlasts the time a body stays, so both names must
  // be gone afterwards.
  step(3.2);
  EXPECT_FALSE(world().find("Blade"));
  EXPECT_FALSE(world().find("Fist"));
}

}  // namespace
}  // namespace wb::test
