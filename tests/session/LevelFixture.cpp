// Writing the test level's content and loading it.
#include "LevelFixture.h"

#include "GameComponents.h"
#include "Platform.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

// Writes a small level as JSON files, installs the platform on the engine and loads the scene. The
// constructor writes the parts that are the same for every test, while startLevel writes the level
// scene itself, because its layouts depend on checkpoints and enemyGroups. A test therefore sets
// those two before it calls startLevel, and uses killWave and text only afterwards. Objects refer
// to each other by path or name inside the JSON, so a name changed in one place must be changed
// wherever it is referred to.
std::string layouts(int checkpoints, int groups) {
  std::string out;
  // The ten layouts have the same shape and differ in name and spawn point: level 3 spawns at x 3,
  // so the player's place tells which level was started.
  for (int level = 1; level <= 10; ++level) {
    std::string points, fences, enemies;
    for (int c = 0; c < checkpoints; ++c) {
      // The comma goes before every entry but the first, since JSON allows none after the last.
      // Points stand 10 apart along z: the first at 10, the second at 20.
      points += std::string(c ? "," : "") + R"({"name": "Point)" + std::to_string(c) + R"(", "active": false,
        "position": [20, 0, )" + std::to_string(10 * (c + 1)) + R"(],
        "components": {"SphereCollider": {"radius": 1, "trigger": true}, "CheckPointScript": {}}})";
    }
    for (int g = 0; g < groups; ++g) {
      // A fence belongs between two groups, so there is one fewer: three groups give Fence0 and
      // Fence1, and a single group gives none.
      if (g > 0) fences += std::string(g > 1 ? "," : "") + R"({"name": "Fence)" + std::to_string(g - 1) + R"("})";
      // Only the first group starts active. In each group E1 has a disabled brain and E2 has none,
      // so neither fights during a test.
      enemies += std::string(g ? "," : "") + R"({"name": "Group)" + std::to_string(g) + R"(", "active": )" +
                 (g == 0 ? "true" : "false") + R"(, "children": [
          {"name": "E1", "tag": "Enemy", "components": {"EnemyHealth": {}, "EnemyAI_2": {"enabled": false}}},
          {"name": "E2", "tag": "Enemy", "components": {"EnemyHealth": {}}}]})";
    }
    out += std::string(level > 1 ? "," : "") + R"({"name": "Layout)" + std::to_string(level) +
           R"(", "active": false, "children": [
        {"name": "Spawn", "position": [)" + std::to_string(level) + R"(, 0, 3], "rotation": [0, 45, 0]},
        {"name": "Points", "children": [)" + points + R"(]},
        {"name": "Fence", "children": [)" + fences + R"(]},
        {"name": "Enemies", "children": [)" + enemies + R"(]}]})";
  }
  return out;
}

}  // namespace

// Runs once, before the suite's first test, so the component types named in the JSON are known by
// the time a scene is loaded.
void LevelFixture::SetUpTestSuite() {
  registerPlatformTypes();
  game::registerGameTypes();
}

// Content refers to these files by path without the extension, so "templates/Hero" means
// templates/Hero.json. The second fighter has no collider, body or input.
LevelFixture::LevelFixture() {
  folder.write("sprites/on.json", R"({"kind": "Sprite", "size": [8, 8]})");
  folder.write("sprites/off.json", R"({"kind": "Sprite", "size": [8, 8]})");
  folder.write("clips/beep.json", R"({"kind": "AudioClip", "tone": {"frequency": 440, "length": 0.5}})");
  folder.write("templates/Hero.json", R"({"kind": "Template", "name": "Hero", "tag": "Player",
    "components": {"Player": {}, "PlayerHealth": {}, "CapsuleCollider": {"radius": 0.3, "height": 1.8},
                   "RigidBody": {"useGravity": false, "lockRotation": true}, "CharacterInput": {}}})");
  folder.write("scenes/MainMenu.json", R"({"objects": [{"name": "Menu", "components": {"MainMenuManager": {}}}]})");
  folder.write("templates/scifiHeroine.json", R"({"kind": "Template", "name": "scifiHeroine", "tag": "Player",
    "components": {"Player": {}, "PlayerHealth": {}}})");
}

// Levels count from 1 to 10. A failed ASSERT only leaves this function, so the calling test
// carries on unless it checks for fatal failures itself.
void LevelFixture::startLevel(int level, int sceneIndex, int character) {
  std::string levelList;
  // These names must match the ones layouts() gives its roots, Layout1 to Layout10.
  for (int i = 1; i <= 10; ++i) levelList += std::string(i > 1 ? "," : "") + "\"Layout" + std::to_string(i) + "\"";
  // Written anew on each call, so a change to checkpoints or enemyGroups takes effect at the next
  // start.
  folder.write("scenes/Level.json", R"({"objects": [)" + layouts(checkpoints, enemyGroups) + R"(,
    {"name": "UI", "children": [
      {"name": "Intro", "children": [{"name": "Text", "components": {"Text": {}, "AudioSource": {"clip": "clips/beep", "loop": true}}}]},
      {"name": "GamePlay", "children": [{"name": "Time", "components": {"Text": {}}}, {"name": "Cash", "components": {"Text": {}}}]},
      {"name": "Complete", "active": false, "children": [
        {"name": "Score", "components": {"Text": {}}}, {"name": "Bonus", "components": {"Text": {}}},
        {"name": "Total", "components": {"Text": {}}},
        {"name": "Star1", "active": false}, {"name": "Star2", "active": false}, {"name": "Star3", "active": false}]},
      {"name": "Failed", "active": false},
      {"name": "Pause", "active": false},
      {"name": "Loading", "active": false, "components": {"Loading": {}}},
      {"name": "Low", "components": {"Image": {}}}, {"name": "Medium", "components": {"Image": {}}},
      {"name": "High", "components": {"Image": {}}},
      {"name": "Fade", "active": false, "components": {"Image": {}}},
      {"name": "RateUs", "active": false},
      {"name": "Reward", "active": false, "children": [
        {"name": "BG", "components": {"Tween": {"id": "hide"}}},
        {"name": "Countdown", "components": {"Text": {}, "TimeScript": {"panelhideaAnimations": "UI/Reward/BG"}}}]}
    ]},
    {"name": "Arrow", "active": false, "components": {"arrowScript": {}}},
    {"name": "StartupCamera", "active": false},
    {"name": "Registry", "components": {"DataScript": {"players": ["templates/Hero", "templates/scifiHeroine"],
                                                       "waveEndSound": "clips/beep"}}},
    {"name": "Levels", "components": {"LevelManager": {"levels": [)" + levelList + R"(]}}},
    {"name": "GameManager", "components": {"GameManager": {
      "introductionTxt": "UI/Intro/Text", "timeTxt": "UI/GamePlay/Time", "cashTxt": "UI/GamePlay/Cash",
      "gamePlayPanel": "UI/GamePlay", "levelCompletePanel": "UI/Complete", "levelFailedPanel": "UI/Failed",
      "rateUsPanel": "UI/RateUs", "rewardedVideoPanel": "UI/Reward", "rewardedVideoBG": "UI/Reward/BG",
      "levelScoreTxt": "UI/Complete/Score", "timebounesTxt": "UI/Complete/Bonus", "totalTxt": "UI/Complete/Total",
      "star1": "UI/Complete/Star1", "star2": "UI/Complete/Star2", "star3": "UI/Complete/Star3",
      "arrow": "Arrow", "startupCamera": "StartupCamera", "levelCompleteSound": "clips/beep",
      "pausePanel": "UI/Pause", "loadingPanel": "UI/Loading", "introductionPanel": "UI/Intro",
      "lowSensitivity": "UI/Low", "mediumSensitivity": "UI/Medium", "highSensitivity": "UI/High",
      "OnSprite": "sprites/on", "OffSprite": "sprites/off", "fadingImage": "UI/Fade"}}}
  ]})");
  // The build list is fixed when the engine is set up: one variant per test.
  if (installedAt_ == 0) {
    PlatformOptions options;
    options.inMemoryPrefs = true;
    options.levelSceneIndex = sceneIndex;
    installPlatform(engine(), options);
    installedAt_ = sceneIndex;
  }
  ASSERT_EQ(installedAt_, sceneIndex) << "a test plays one level-flow variant";
  // Saved before the load, so that the scene finds the chosen level and fighter as it starts.
  prefs().setInt("Level", level);
  prefs().setInt("selectedCharacter", character);
  ASSERT_TRUE(scenes().load(sceneIndex));
  frames(1);
  ASSERT_EQ(scenes().activeName(), "Level");
}

// The group counts from 0. Destruction waits for the end of the frame, so the list of children
// stays whole while it is walked; removing them at once could change it under the loop.
void LevelFixture::killWave(int group) {
  SceneObject* g = layout()->find("Enemies")->child(std::size_t(group));
  for (SceneObject* e : g->children()) world().destroy(*e);
  frames(2);  // gone at the end of the first frame; the second frame's check sees none
}

// A missing object and an object without a Text give the same marker, so a wrong path fails a
// comparison with a readable message instead of crashing.
std::string LevelFixture::text(const std::string& path) {
  SceneObject* o = find(path);
  auto* t = o ? o->get<Text>() : nullptr;
  return t ? t->text : "<no text>";
}

}  // namespace wb::test
