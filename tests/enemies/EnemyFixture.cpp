// Writing and loading the enemy arena.
#include "EnemyFixture.h"

#include "GameComponents.h"
#include "Platform.h"
#include "content/AssetLibrary.h"
#include "scenes/SceneDirector.h"

#include <fstream>

namespace wb::test {

// Builds a small level out of JSON files and starts it for the enemy tests. gtest runs this
// registration before the first test of each suite that inherits it, ahead of the scene that names
// those component types. The constructor then fills the asset folder, enemy() returns the JSON of
// one enemy, and load() wraps such pieces in an arena, installs the platform and loads the level.
void EnemyFixture::SetUpTestSuite() {
  registerPlatformTypes();
  game::registerGameTypes();
}

EnemyFixture::EnemyFixture() {
  folder.write("clips/thud.json", R"({"kind": "AudioClip", "tone": {"frequency": 90, "length": 0.2}})");
  folder.write("templates/SwordDummy.json", R"({"kind": "Template", "name": "SwordDummy"})");
  // The real controllers of the game's content.
  for (const char* c : {"Fighter", "PlayerUnarmed"}) {
    std::ifstream in(AssetLibrary::defaultRoot() + "/animators/" + c + ".json");
    // The empty braces are the end iterator, so the whole stream is copied; a controller that
    // cannot be opened gives an empty file.
    folder.write(std::string("animators/") + c + ".json", std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

// The strings are spliced in unescaped: brain must be a whole JSON value, such as {"enabled":
// false}, and name and type may hold no quotes.
std::string EnemyFixture::enemy(const std::string& name, const std::string& type, float x, float z,
                                const std::string& brain) {
  return R"({"name": ")" + name + R"(", "tag": "Enemy", "position": [)" + std::to_string(x) + ", 0, " +
         std::to_string(z) + R"(],
    "components": {"Animator": {}, "NavAgent": {}, "EnemySettings": {"enemyType": ")" + type + R"("},
                   "EnemyAI_2": )" + brain + R"(, "EnemyHealth": {}},
    "children": [{"name": "Holder", "components": {"RightHandWeapons": {}}, "children": [
      {"name": "Swords", "children": [{"name": "Sword", "children": [{"name": "Tip"}]}]},
      {"name": "Bunts", "children": [{"name": "Bat", "children": [{"name": "Tip"}]}]},
      {"name": "Torchs", "children": [{"name": "Torch", "children": [{"name": "Tip"}]}]},
      {"name": "Hammars", "children": [{"name": "Hammer"}]}]}]})";
}

// Takes enemy objects joined by commas, with none at either end; the comma before them is added
// here and left out for an empty list.
void EnemyFixture::load(const std::string& enemies, int sceneIndex) {
  folder.write("scenes/Level.json", std::string(R"({"objects": [
    {"name": "Arena", "components": {"NavSurface": {}}, "children": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": {"BoxCollider": {"size": [40, 1, 40]}}}]},
    {"name": "Player", "tag": "Player", "components": {"Animator": {"controller": "animators/PlayerUnarmed"},
      "MeleeCombatInput": {}}},
    {"name": "UI", "children": [{"name": "EnemyName", "components": {"Text": {}}},
                                {"name": "EnemyPercent", "components": {"Text": {}}},
                                {"name": "EnemyBar", "components": {"Image": {}}}]},
    {"name": "GameManager", "components": {"GameManager": {"enemyNameTxt": "UI/EnemyName",
      "enemyPercentageTxt": "UI/EnemyPercent", "enemyfillImg": "UI/EnemyBar"}}},
    {"name": "Registry", "components": {"DataScript": {"enemynames": ["Rex", "Kano"],
      "UnarmedAnimator": "animators/Fighter", "SwordAnimator": "animators/Fighter",
      "BuntAnimator": "animators/Fighter", "MutantAnimator": "animators/Fighter",
      "EnemyDeathSound": "clips/thud", "swordDummy": ["templates/SwordDummy"]}}})") +
                                           (enemies.empty() ? "" : ",") + enemies + "]}");
  PlatformOptions options;
  options.inMemoryPrefs = true;
  options.levelSceneIndex = sceneIndex;
  installPlatform(engine(), options);
  // A failed ASSERT leaves only this function, so the calling test would still run on.
  ASSERT_TRUE(scenes().load("Level"));
  frames(2);
}

}  // namespace wb::test
