// Writing and loading the arena.
#include "ArenaFixture.h"

#include "GameComponents.h"
#include "Platform.h"
#include "content/AssetLibrary.h"
#include "scenes/SceneDirector.h"

#include <fstream>

namespace wb::test {

void ArenaFixture::SetUpTestSuite() {
  registerPlatformTypes();
  game::registerGameTypes();
}

ArenaFixture::ArenaFixture() {
  folder.write("clips/thud.json", R"({"kind": "AudioClip", "tone": {"frequency": 90, "length": 0.2}})");
  folder.write("templates/SwordDummy.json", R"({"kind": "Template", "name": "SwordDummy"})");
  folder.write("templates/Dust.json", R"({"kind": "Template", "name": "Dust"})");
  folder.write("templates/Blood.json", R"({"kind": "Template", "name": "Blood"})");
  folder.write("templates/EnemyStar.json", R"({"kind": "Template", "name": "EnemyStar", "components": {
    "SphereCollider": {"radius": 0.15, "trigger": true}, "RigidBody": {"mass": 0.2, "useGravity": false},
    "Shuriken_Enemy": {}}})");
  // The real controllers of the game's content.
  for (const char* c : {"Fighter", "PlayerUnarmed"}) {
    std::ifstream in(AssetLibrary::defaultRoot() + "/animators/" + c + ".json");
    folder.write(std::string("animators/") + c + ".json", std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

std::string ArenaFixture::enemy(const std::string& name, const std::string& type, float x, float z,
                                const std::string& brain, const std::string& extra) {
  return R"({"name": ")" + name + R"(", "tag": "Enemy", "position": [)" + std::to_string(x) + ", 0, " +
         std::to_string(z) + R"(],
    "components": {"Animator": {}, "NavAgent": {}, "EnemySettings": {"enemyType": ")" + type + R"("},
                   "EnemyAI_2": )" + brain + R"(, "EnemyHealth": {})" + (extra.empty() ? "" : ", " + extra) + R"(},
    "children": [{"name": "Holder", "components": {"RightHandWeapons": {}}, "children": [
      {"name": "Swords", "children": [{"name": "Sword", "children": [{"name": "Tip"}]}]},
      {"name": "Bunts", "children": [{"name": "Bat", "children": [{"name": "Tip"}]}]},
      {"name": "Torchs", "children": [{"name": "Torch", "children": [{"name": "Tip"}]}]},
      {"name": "Hammars", "children": [{"name": "Hammer"}]}]}]})";
}

void ArenaFixture::load(const std::string& enemies, int sceneIndex) {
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
                  {"name": "RightFoot", "position": [0.2, 0.2, 0.3], "components": {"rightFoot": {}}}]},
    {"name": "Main Camera", "components": {"Camera": {}, "AudioListener": {}, "ThirdPersonCamera": {}}},
    {"name": "UI", "children": [{"name": "GamePlay", "active": false}, {"name": "Failed", "active": false},
                                {"name": "PlayerName", "components": {"Text": {}}},
                                {"name": "PlayerPercent", "components": {"Text": {}}},
                                {"name": "PlayerBar", "components": {"Image": {}}},
                                {"name": "EnemyName", "components": {"Text": {}}},
                                {"name": "EnemyPercent", "components": {"Text": {}}},
                                {"name": "EnemyBar", "components": {"Image": {}}}]},
    {"name": "GameManager", "components": {"GameManager": {"enemyNameTxt": "UI/EnemyName",
      "enemyPercentageTxt": "UI/EnemyPercent", "enemyfillImg": "UI/EnemyBar",
      "playerNameTxt": "UI/PlayerName", "playerHealthPercentageTxt": "UI/PlayerPercent",
      "playerHealthBar": "UI/PlayerBar", "gamePlayPanel": "UI/GamePlay", "levelFailedPanel": "UI/Failed"}}},
    {"name": "Registry", "components": {"DataScript": {"enemynames": ["Rex", "Kano"],
      "UnarmedAnimator": "animators/Fighter", "SwordAnimator": "animators/Fighter",
      "BuntAnimator": "animators/Fighter", "MutantAnimator": "animators/Fighter",
      "EnemyDeathSound": "clips/thud", "swordDummy": ["templates/SwordDummy"],
      "punchHit1": ["clips/thud", "clips/thud"], "punchHit2": ["clips/thud", "clips/thud"],
      "punchHit3": ["clips/thud", "clips/thud"], "hurtSounds": ["clips/thud", "clips/thud", "clips/thud", "clips/thud"],
      "jumpParticle": "templates/Dust", "playerDeathSoundEffect": "clips/thud",
      "enemyShuriken": "templates/EnemyStar", "bloodEffect": "templates/Blood", "knifeHit": "clips/thud"}}})") +
                                           (enemies.empty() ? "" : ",") + enemies + "]}");
  PlatformOptions options;
  options.inMemoryPrefs = true;
  options.levelSceneIndex = sceneIndex;
  installPlatform(engine(), options);
  ASSERT_TRUE(scenes().load("Level"));
  frames(2);
}

}  // namespace wb::test
