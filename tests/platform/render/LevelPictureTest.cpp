// End to end in one process: the game's own level scene run through the windowed console (a
// script file, a hidden window on SDL's offscreen driver) and the screenshot it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "GameComponents.h"
#include "content/AssetLibrary.h"
#include "Platform.h"
#include "RenderFixture.h"
#include "WindowedGame.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "render/RenderSetup.h"
#include "render/Screenshot.h"
#include "scenes/SceneDirector.h"
#include "ui/Image.h"
#include "ui/Layout.h"

namespace wb::test {
namespace {

// Drawing off screen, with every type the level's content names.
void prepareRendering() {
  useOffscreenVideo();
  log::setEcho(false);
  registerPlatformTypes();
  game::registerGameTypes();
  registerRenderTypes();
}

// An engine with the platform (saved progress kept in memory) and the renderer.
struct RenderedEngine {
  Engine engine;
  RenderedEngine() {
    PlatformOptions platform;
    platform.inMemoryPrefs = true;
    installPlatform(engine, platform);
    installRender(engine);
  }
};

// Runs a console script in a hidden window: the exit code and what the console answered.
std::pair<int, std::string> runScript(Engine& engine, const std::string& script) {
  app::WindowOptions options;
  options.exec = script;
  options.hidden = true;
  testing::internal::CaptureStdout();
  const int code = app::runWindowed(engine, options);
  return {code, testing::internal::GetCapturedStdout()};
}

TEST(LevelPicture, LevelOneAfterTheIntroductionAndThreeSecondsShowsTheArenaTheFightersAndTheHud) {
  prepareRendering();
  RenderedEngine rendered;
  Engine& engine = rendered.engine;
  scenes().load(0);
  engine.frame(1.0 / 60);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wb-render-level";
  std::filesystem::create_directories(dir);
  const std::string picture = (dir / "fight.png").string();
  const std::string script = (dir / "fight.txt").string();
  std::ofstream(script) << "prefs.set Level int 1\nload Level\nclick UI/IntroductionPanel/StartBtn\nstep 3\n"
                           "screenshot " << picture << "\n";

  const auto [code, answers] = runScript(engine, script);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(answers, "ok\nok\nok\nok\nok\n");

  Picture p;
  ASSERT_TRUE(readPng(picture, p.width, p.height, p.rgba));
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  EXPECT_GT(p.colours(0, 0, p.width, p.height), 200u) << "a real picture, not a cleared screen";

  // The HUD: the player's health bar is drawn in its own colour where the layout puts it.
  SceneObject* bar = engine.world().find("UI/GamePlayPanel/PlayerHealth/PlayerHealthBar");
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->activeInHierarchy());
  const ScreenArea a = ui::areaOf(*bar);
  const Image& image = *bar->get<Image>();
  const glm::vec3 barColour = image.colour * (image.sprite ? glm::vec3(image.sprite->colour()) : glm::vec3(1.f));
  EXPECT_GT(p.share(int(a.x) + 4, int(a.y) + 4, int(a.x + a.width * image.fillAmount()) - 4, int(a.y + a.height) - 4,
                    barColour, 0.06f),
            0.9f);
  // The arena: the floor fills the bottom middle of the picture, not the sky's colour.
  EXPECT_LT(p.share(p.width / 2 - 200, p.height - 60, p.width / 2 + 200, p.height, {0.53f, 0.68f, 0.84f}, 0.08f), 0.05f);
  // The player's figure in its blue top stands in the middle of the picture, in front of the camera.
  int blue = 0;
  for (int y = p.height / 3; y < p.height; ++y) {
    for (int x = p.width / 3; x < 2 * p.width / 3; ++x) {
      const glm::vec3 c = p.at(x, y);
      if (c.r < 0.3f && c.b > 0.45f && c.b - c.g > 0.2f) ++blue;
    }
  }
  EXPECT_GT(blue, 2000);
  if (!std::getenv("WB_KEEP_PICTURES")) std::filesystem::remove_all(dir);
}

TEST(LevelPicture, TheStagesLampWarmsTheFightAndTheLKeyPutsItOutAndBackOn) {
  prepareRendering();
  RenderedEngine rendered;
  Engine& engine = rendered.engine;
  scenes().load(0);
  engine.frame(1.0 / 60);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wb-render-lamp";
  std::filesystem::create_directories(dir);
  const std::string on = (dir / "on.png").string(), off = (dir / "off.png").string();
  const std::string script = (dir / "lamp.txt").string();
  // Two frames after a press: the switch reads the key in one, the light follows in the next.
  std::ofstream(script) << "prefs.set Level int 1\nload Level\nclick UI/IntroductionPanel/StartBtn\nstep 3\n"
                           "screenshot " << on << "\npress L\nframes 2\nactive Level1/Lamps/Lamp1/Light\n"
                           "screenshot " << off << "\npress L\nframes 2\nactive Level1/Lamps/Lamp1/Light\n";
  const auto [code, answers] = runScript(engine, script);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(answers, "ok\nok\nok\nok\nok\nok\nok\nfalse\nok\nok\nok\ntrue\n");

  Picture lit, dark;
  ASSERT_TRUE(readPng(on, lit.width, lit.height, lit.rgba));
  ASSERT_TRUE(readPng(off, dark.width, dark.height, dark.rgba));
  ASSERT_EQ(lit.rgba.size(), dark.rgba.size());
  // The lamp's pool: much of the floor and the fighters warmer with it on. The fighters move a
  // little in the two frames between the pictures, which the darker pixels allow for.
  int warmer = 0, darker = 0, burnt = 0;
  for (int y = 0; y < lit.height; ++y) {
    for (int x = 0; x < lit.width; ++x) {
      const glm::vec3 a = lit.at(x, y), b = dark.at(x, y);
      if (a.r > b.r + 0.04f && a.r - b.r > a.b - b.b) ++warmer;
      if (a.r < b.r - 0.04f) ++darker;
      if (a.r > b.r + 0.04f && a.r >= 1.f && a.g >= 1.f) ++burnt;
    }
  }
  const int all = lit.width * lit.height;
  EXPECT_GT(warmer, all / 10);
  EXPECT_LT(darker, all / 100);
  EXPECT_LT(burnt, all / 1000) << "the light is not blown out to white";
  if (!std::getenv("WB_KEEP_PICTURES")) std::filesystem::remove_all(dir);
}

// The fighter-selection screen showing the second fighter, drawn through the windowed console
// from the content in `root`; the picture's pixels.
Picture selectionPicture(const std::string& root, const std::string& picture) {
  RenderedEngine rendered;
  Engine& engine = rendered.engine;
  AssetLibrary::shared().clear();
  AssetLibrary::shared().setRoot(root);
  scenes().load(0);
  engine.frame(1.0 / 60);
  const std::string script = picture + ".txt";
  std::ofstream(script) << "step 2\nclick UI/MainMenuPanel/PlayBtn\nclick UI/CharacterSelectionPanel/NextBtn\nstep 1.5\n"
                           "screenshot " << picture << "\n";
  const auto [code, answers] = runScript(engine, script);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(answers, "ok\nok\nok\nok\nok\n");
  Picture p;
  EXPECT_TRUE(readPng(picture, p.width, p.height, p.rgba));
  return p;
}

void replaceInFile(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  std::ofstream(file) << text;
}

TEST(LevelPicture, RenamingAFighterItsObjectAndItsStatesChangesNothingInThePicture) {
  prepareRendering();
  const std::string shipped = AssetLibrary::defaultRoot();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wb-render-rename";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (const char* copy : {"as-shipped", "renamed"}) {
    std::filesystem::copy(shipped, dir / copy, std::filesystem::copy_options::recursive);
  }
  // The second fighter (the one the old drawing told apart by its name), its template, its object
  // in the menu and the state its controller plays, all under other names.
  const std::filesystem::path renamed = dir / "renamed";
  replaceInFile(renamed / "templates/players/ScifiFighter.json", "\"scifiFighter\"", "\"secondFighter\"");
  replaceInFile(renamed / "scenes/MainMenu.json", "scifiFighter\"", "secondFighter\"");
  replaceInFile(renamed / "animators/MenuFighter.json", "\"Idle\"", "\"Breathing\"");

  const Picture before = selectionPicture((dir / "as-shipped").string(), (dir / "before.png").string());
  const Picture after = selectionPicture(renamed.string(), (dir / "after.png").string());
  AssetLibrary::shared().setRoot(shipped);
  AssetLibrary::shared().clear();
  ASSERT_EQ(before.rgba.size(), after.rgba.size());
  EXPECT_GT(before.colours(0, 0, before.width, before.height), 200u);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.rgba.size(); ++i) differing += before.rgba[i] != after.rgba[i];
  EXPECT_EQ(differing, 0u);
  if (!std::getenv("WB_KEEP_PICTURES")) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace wb::test
