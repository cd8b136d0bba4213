// Loading the shipped main menu.
#include "MenuFixture.h"

#include "GameComponents.h"
#include "Platform.h"
#include "audio/AudioSystem.h"
#include "scenes/SceneDirector.h"

namespace wb::test {

void MenuFixture::SetUpTestSuite() {
  registerPlatformTypes();
  game::registerGameTypes();
}

MenuFixture::MenuFixture() {
  PlatformOptions options;
  options.inMemoryPrefs = true;
  installPlatform(engine(), options);
}

void MenuFixture::openMenu() {
  // A failed ASSERT returns from openMenu alone and the test body carries on, so menu() is valid
  // only once these checks have passed.
  ASSERT_TRUE(scenes().load("MainMenu"));
  frames(1);
  ASSERT_EQ(scenes().activeName(), "MainMenu");
  ASSERT_TRUE(MainMenuManager::Instance);
  // Drops the clips played while loading, so a test's first sounds() call returns only later ones.
  sounds();
}

std::vector<std::string> MenuFixture::sounds() {
  AudioSystem* audio = AudioSystem::current();
  return audio ? audio->takePlayed() : std::vector<std::string>{};
}

// Null entries and those under an inactive parent are skipped.
std::vector<int> MenuFixture::shownCharacters() {
  std::vector<int> out;
  for (std::size_t i = 0; i < menu().characters.size(); ++i) {
    if (shown(menu().characters[i])) out.push_back(int(i));
  }
  return out;
}

}  // namespace wb::test
