// Writing and loading the arena.
#include "ArenaFixture.h"

#include "GameComponents.h"
#include "Platform.h"
#include "content/AssetLibrary.h"
#include "scenes/SceneDirector.h"

#include <filesystem>

namespace wb::test {

// Runs once before the suite's first test. The scene and template files name components as text,
// so the types must be registered before any of them is loaded.
void ArenaFixture::SetUpTestSuite() {
  registerPlatformTypes();
  game::registerGameTypes();
}

// Fills the test's content folder, and runs anew for each test because GoogleTest constructs a
// fixture per test. The scene itself is left to load(), which lets a test change members such as
// playerName or the animators first.
ArenaFixture::ArenaFixture() {
  // The real controllers, strike assets, effects, clips and enemy templates of the game's content;
  // the stand-ins written below come after, so that they win over a shipped file of the same name.
  for (const char* dir : {"animators", "hits", "clips", "models", "templates/effects", "templates/enemies"}) {
    // Creates the parent folders too, which nested entries such as "templates/effects" need before
    // the copy.
    std::filesystem::create_directories(folder.root() + "/" + dir);
    // Copies the whole subtree and replaces files already there. This overload throws when the
    // source folder is missing, so a wrong content root stops the test here and not later with a
    // missing asset.
    std::filesystem::copy(AssetLibrary::defaultRoot() + "/" + dir, folder.root() + "/" + dir,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // A short generated tone that the registry below uses for most of its sound fields, so those
  // need no recorded clip.
  folder.write("clips/thud.json", R"({"kind": "AudioClip", "tone": {"frequency": 90, "length": 0.2}})");
  // The weapon dummies are bare named objects without components; the registry in load() refers to
  // them by these paths.
  folder.write("templates/SwordDummy.json", R"({"kind": "Template", "name": "SwordDummy"})");
  folder.write("templates/SwordDummy1.json", R"({"kind": "Template", "name": "SwordDummy1"})");
  folder.write("templates/SwordDummy2.json", R"({"kind": "Template", "name": "SwordDummy2"})");
  folder.write("templates/HammerDummy.json", R"({"kind": "Template", "name": "HammerDummy"})");
  folder.write("clips/shout.json", R"({"kind": "AudioClip", "tone": {"frequency": 300, "length": 0.2}})");
  folder.write("templates/Dust.json", R"({"kind": "Template", "name": "Dust"})");
  folder.write("templates/Blood.json", R"({"kind": "Template", "name": "Blood"})");
  folder.write("templates/BatDummy.json", R"({"kind": "Template", "name": "BatDummy"})");
  folder.write("templates/TorchDummy.json", R"({"kind": "Template", "name": "TorchDummy"})");
  // A trigger sphere reports contact without pushing what it meets, and with gravity off the star
  // does not drop in flight. EnemyStar has the same body and differs only in its script.
  folder.write("templates/PlayerStar.json", R"({"kind": "Template", "name": "PlayerStar", "components": {
    "SphereCollider": {"radius": 0.15, "trigger": true}, "RigidBody": {"mass": 0.2, "useGravity": false},
    "ShurikenScript": {}}})");
  folder.write("templates/EnemyStar.json", R"({"kind": "Template", "name": "EnemyStar", "components": {
    "SphereCollider": {"radius": 0.15, "trigger": true}, "RigidBody": {"mass": 0.2, "useGravity": false},
    "Shuriken_Enemy": {}}})");
}

// Returns the scene entry for an enemy built from one of the copied templates, turned by 180
// degrees about y. The components text holds only the inner members, without outer braces; when it
// is empty the key is left out. The strings are inserted unescaped, so a quotation mark in a name
// would break the JSON.
std::string ArenaFixture::shipped(const std::string& kind, const std::string& name, float x, float z,
                                  const std::string& components) {
  // std::to_string writes six decimals, so an x of 1.5 becomes 1.500000, which JSON accepts as a
  // number.
  return R"({"template": "templates/enemies/)" + kind + R"(", "name": ")" + name + R"(", "position": [)" +
         std::to_string(x) + ", 0, " + std::to_string(z) + R"(], "rotation": [0, 180, 0])" +
         (components.empty() ? "" : R"(, "components": {)" + components + "}") + "}";
}

// Writes out a complete enemy without a template, so a test controls each part of it. The two JSON
// arguments differ in form: brain is a whole value with its braces, such as {}, while extra is a
// list of members without them and gets its leading comma here.
std::string ArenaFixture::enemy(const std::string& name, const std::string& type, float x, float z,
                                const std::string& brain, const std::string& extra) {
  // The capsule is 1.8 high and its centre lies 0.9 up, so the object's origin is at the feet and
  // a y of 0 stands it on the floor. The weapon tree under Holder is looked up by name, so its odd
  // spellings are part of the contract.
  return R"({"name": ")" + name + R"(", "tag": "Enemy", "position": [)" + std::to_string(x) + ", 0, " +
         std::to_string(z) + R"(],
    "components": {"Animator": {}, "NavAgent": {}, "EnemySettings": {"enemyType": ")" + type + R"("},
                   "CapsuleCollider": {"radius": 0.35, "height": 1.8, "offset": [0, 0.9, 0]},
                   "RigidBody": {"kinematic": true, "stopAtSolids": true},
                   "EnemyAI_2": )" + brain + R"(, "EnemyHealth": {})" + (extra.empty() ? "" : ", " + extra) + R"(},
    "children": [{"name": "Holder", "components": {"RightHandWeapons": {}}, "children": [
      {"name": "Swords", "children": [{"name": "Sword", "children": [{"name": "Tip"}]}]},
      {"name": "Bunts", "children": [{"name": "Bat", "children": [{"name": "Tip"}]}]},
      {"name": "Torchs", "children": [{"name": "Torch", "children": [{"name": "Tip"}]}]},
      {"name": "Hammars", "children": [{"name": "Hammer"}]}]}]})";
}

// Writes the scene file, installs the platform and loads the level, in that order. The enemies
// argument is the inside of a JSON list: entries from shipped() or enemy() joined by commas,
// without brackets. It may be empty, in which case the comma after the registry entry is left out
// too.
void ArenaFixture::load(const std::string& enemies, int sceneIndex) {
  // The floor box is 1 thick and centred at y -0.5, so its top is at 0 and the player starts 0.02
  // above it; it reaches 20 units from the centre each way. GameManager's fields refer to objects
  // by path, so renaming a UI object means changing its path there as well. playerName is inserted
  // twice, as the object's name and as the manager's player path, and the two must agree.
  folder.write("scenes/Level.json", std::string(R"({"objects": [
    {"name": "Arena", "components": {"NavSurface": {}}, "children": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": {"BoxCollider": {"size": [40, 1, 40]}}}]},
    {"name": ")" + playerName + R"(", "tag": "Player", "position": [0, 0.02, 0], "components": {
      "CapsuleCollider": {"radius": 0.35, "height": 1.8, "offset": [0, 0.9, 0]}, "RigidBody": {"mass": 70},
      "Animator": {"controller": "animators/PlayerUnarmed"}, "CharacterMotor": {}, "MeleeManager": {},
      "GenericAction": {}, "MeleeCombatInput": {}, "Player": {}, "PlayerHealth": {}},
     "children": [{"name": "LeftHand", "position": [-0.3, 1.2, 0.3], "components": {"leftHand": {}}},
                  {"name": "RightHand", "position": [0.3, 1.2, 0.3], "components": {"rightHand": {}}},
                  {"name": "LeftFoot", "position": [-0.2, 0.2, 0.3], "components": {"leftFoot": {}}},
                  {"name": "RightFoot", "position": [0.2, 0.2, 0.3], "components": {"rightFoot": {}}},
                  {"name": "Holder", "position": [0.3, 1.1, 0.3], "components": {"RightHandWeapons": {}}, "children": [
                    {"name": "Sword", "active": false, "children": [
                      {"name": "Sword0", "children": [{"name": "Tip"}]}, {"name": "Sword1", "active": false},
                      {"name": "Sword2", "active": false}]},
                    {"name": "Bunt", "active": false, "children": [{"name": "BatTip"}]},
                    {"name": "Torch", "active": false, "children": [{"name": "TorchTip"}]},
                    {"name": "Hammar", "active": false, "children": [{"name": "HammerHead"}]}]},
                  {"name": "CameraPosition", "position": [1, 1.5, 2]},
                  {"name": "CameraPosition2", "position": [2, 1.5, 3]}]},
    {"name": "ActionCamera", "active": false, "components": {"MoveActionCamera": {"speed": 2}},
     "children": [{"name": "Shake", "components": {"CameraShake": {}}}]},
    {"name": "Ko", "active": false, "children": [{"name": "Banner", "components": {"Image": {"enabled": false},
                                                                                   "Tween": {"id": "show"}}}]},
    {"name": "Main Camera", "components": {"Camera": {}, "AudioListener": {}, "ThirdPersonCamera": {}}},
    {"name": "UI", "children": [{"name": "GamePlay", "active": false}, {"name": "Failed", "active": false},
                                {"name": "Complete", "active": false},
                                {"name": "Pickup", "active": false}, {"name": "Drop", "active": false, "components": {"Image": {}}},
                                {"name": "Fists"}, {"name": "Blade0"}, {"name": "Blade1"}, {"name": "Blade2"}, {"name": "Bat"},
                                {"name": "PlayerName", "components": {"Text": {}}},
                                {"name": "PlayerPercent", "components": {"Text": {}}},
                                {"name": "PlayerBar", "components": {"Image": {}}},
                                {"name": "EnemyName", "components": {"Text": {}}},
                                {"name": "EnemyPercent", "components": {"Text": {}}},
                                {"name": "EnemyBar", "components": {"Image": {}}}]},
    {"name": "GameManager", "components": {"GameManager": {"enemyNameTxt": "UI/EnemyName",
      "enemyPercentageTxt": "UI/EnemyPercent", "enemyfillImg": "UI/EnemyBar",
      "playerNameTxt": "UI/PlayerName", "playerHealthPercentageTxt": "UI/PlayerPercent",
      "playerHealthBar": "UI/PlayerBar", "gamePlayPanel": "UI/GamePlay", "levelFailedPanel": "UI/Failed",
      "levelCompletePanel": "UI/Complete", "pickupBtn": "UI/Pickup", "weaponDropBtn": "UI/Drop",
      "unArmedControls": ["UI/Fists"], "swordControls": ["UI/Blade0", "UI/Blade1", "UI/Blade2"],
      "buntControls": ["UI/Bat"], "ActionCamera": "ActionCamera", "levelKo": "Ko", "player": ")" + playerName + R"("}}},
    {"name": "Registry", "components": {"DataScript": {"enemynames": ["Rex", "Kano"],
      "UnarmedAnimator": "animators/Fighter", "SwordAnimator": ")" + swordAnimator + R"(",
      "BuntAnimator": ")" + buntAnimator + R"(", "MutantAnimator": "animators/Fighter",
      "EnemyDeathSound": "clips/thud", "swordDummy": ["templates/SwordDummy", "templates/SwordDummy1", "templates/SwordDummy2"],
      "hammarDummy": "templates/HammerDummy", "levelStartVocalSound1_Male": "clips/shout",
      "punchHit1": ["clips/thud", "clips/thud"], "punchHit2": ["clips/thud", "clips/thud"],
      "punchHit3": ["clips/thud", "clips/thud"], "hurtSounds": ["clips/thud", "clips/thud", "clips/thud", "clips/thud"],
      "_femaleHurtSound": ["clips/hurtFemale"], "swordHitSounds": ["clips/swordHit"], "blockSounds": ["clips/swordBlock"],
      "enemyHitParticals": "templates/effects/EnemyHit", "blockParticle": "templates/effects/Block",
      "jumpParticle": "templates/Dust", "playerDeathSoundEffect": "clips/thud",
      "enemyShuriken": "templates/EnemyStar", "bloodEffect": "templates/Blood", "knifeHit": "clips/thud",
      "PlayerShuriken": "templates/PlayerStar", "buntDummy": "templates/BatDummy", "torchDummy": "templates/TorchDummy",
      "playerUnarmedAnimator": "animators/PlayerUnarmed", "playerSwordAnimator": "animators/PlayerSword",
      "playerBunt_Torch_Animator": "animators/PlayerBuntTorch", "kosound": "clips/thud", "koyouwinSound": "clips/thud"}}})") +
                                           (enemies.empty() ? "" : ",") + enemies + "]}");
  PlatformOptions options;
  // Keeps saved values in memory, so a test neither reads nor changes a stored file.
  options.inMemoryPrefs = true;
  // The level scene takes this build index, which selects the level-flow variant under test.
  options.levelSceneIndex = sceneIndex;
  installPlatform(engine(), options);
  // A failed assertion returns only from load(), not from the test that called it, so the test
  // body would go on without a scene.
  ASSERT_TRUE(scenes().load("Level"));
  // Lets the new scene run two frames before the test touches it.
  frames(2);
}

}  // namespace wb::test
