// Writing the ad tests' content and starting it.
#include "AdsFixture.h"

#include <cstdio>

#include "GameComponents.h"
#include "Platform.h"
#include "content/AssetLibrary.h"
#include "core/Log.h"
#include "scenes/SceneDirector.h"

namespace wb::test {

// Builds the world the ad tests run in. The constructor writes the scene file, and start() writes
// one settings file per network, installs the platform and loads that scene through reload().
// Tests then change outcomes with set(), put the player into the continue offer with die(), and
// read results through failed(), log() and shown(). The component types must be registered once
// before any scene names them.
void AdsFixture::SetUpTestSuite() {
  registerPlatformTypes();
  game::registerGameTypes();
}

AdsFixture::AdsFixture() {
  folder.write("scenes/MainMenu.json", R"({"objects": []})");
  folder.write("scenes/Ads.json", R"({"objects": [
    {"name": "AdManager", "components": {
      "AdManager": {},
      "GoogleAds": {"bannerId": "banner", "intrestitialId": "interstitial", "rewardedId": "rewarded",
                    "testDeviceId": "0123456789abcdef0123456789ABCDEF", "rewardedTimeOut": 3},
      "FacebookAds": {"FB_BannerID": "banner", "FB_IntrestitialID": "interstitial"},
      "UnityAds": {"gameId": "game", "videoPlacement": "video", "RewardVideoPlacement": "rewardedVideo",
                   "rewardedTimeOut": 3}}},
    {"name": "Hero", "tag": "Player", "components": {"PlayerHealth": {}}},
    {"name": "UI", "children": [
      {"name": "Health", "components": {"Text": {}}},
      {"name": "Failed", "active": false},
      {"name": "Reward", "active": false, "children": [{"name": "Panel"}]},
      {"name": "BG"}]},
    {"name": "GameManager", "components": {"GameManager": {
      "player": "Hero", "levelFailedPanel": "UI/Failed", "rewardedVideoPanel": "UI/Reward",
      "rewardedVideoBG": "UI/BG", "playerHealthPercentageTxt": "UI/Health"}}}
  ]})");
}

void AdsFixture::start(float googleFill, float audienceFill, float unityFill) {
  const char* form = R"({"kind": "AdNetworkSettings", "fill": %g, "latency": 0.1, "showSeconds": 0.5,
    "skipSeconds": 0.2, "lateSeconds": 0.3, "placements": ["video", "rewardedVideo"],
    "rewardedPlacements": ["rewardedVideo"]})";
  // The filled-in form takes a little over 200 characters. snprintf would cut a longer one off and
  // leave broken JSON.
  char text[400];
  for (auto [name, fill] : {std::pair{"google", googleFill}, {"audience", audienceFill}, {"unity", unityFill}}) {
    std::snprintf(text, sizeof text, form, double(fill));
    folder.write(std::string("ads/") + name + ".json", text);
  }
  // The settings are rewritten under the same names, so copies cached by an earlier start must go
  // before the platform is installed.
  AssetLibrary::shared().clear();
  // The first start uses the engine the fixture came with; later ones in the same test need a new
  // one.
  if (installed_) renewEngine();
  PlatformOptions options;
  options.inMemoryPrefs = true;
  installPlatform(engine(), options);
  installed_ = true;
  reload();
  // Five times the 0.1 s load latency.
  step(0.5);  // every load has come back
  log();
  shown();
}

void AdsFixture::reload() {
  // A failed assertion leaves only this function; start() would carry on.
  ASSERT_TRUE(scenes().load("Ads"));
  frames(1);
  // A test may write its own scene without a level controller.
  if (!GameManager::instance) return;
  // No level manager here: give the clock time enough that a revived fight does not run out.
  game().type().field("time")->set(fieldTarget(game()), Value(std::int64_t(9999)));
  // Nor the end-of-level interstitial: a failed level here shows only what a test asks for.
  game().isadshow = false;
}

// Acts on the live settings, so it holds across reload() but not across start(). Leaving out the
// fault clears an earlier one.
void AdsFixture::set(ads::Network n, ads::AdOutcome outcome, ads::AdFault fault) {
  networks().settings(n).outcome = outcome;
  networks().settings(n).fault = fault;
}

PlayerHealth& AdsFixture::player() { return *world().find("Hero")->get<PlayerHealth>(); }

// Sets the state directly instead of dealing damage, so the test itself decides which video is
// asked for. Hiding the failed screen makes failed() report only what happens afterwards.
void AdsFixture::die() {
  game().isGame = false;
  player().health = 0;
  world().find("UI/Failed")->setActive(false);
}

bool AdsFixture::failed() { return world().find("UI/Failed")->activeSelf(); }

std::vector<std::string> AdsFixture::log() { return log::takeRecent(); }

// Joins the showings with " | " in order, and gives an empty string when there were none.
std::string AdsFixture::shown() {
  std::string out;
  for (const std::string& s : networks().takeShown()) out += (out.empty() ? "" : " | ") + s;
  return out;
}

}  // namespace wb::test
