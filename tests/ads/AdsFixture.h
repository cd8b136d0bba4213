// A small scene for the ad tests: the ad object (facade and the three adapters, as the game's
// scenes hold it), a level controller with a player and the screens the continue offer uses,
// on simulated networks with short latencies and show times.
#pragma once

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdNetworks.h"
#include "ads/FacebookAds.h"
#include "ads/GoogleAds.h"
#include "ads/UnityAds.h"
#include "player/PlayerHealth.h"
#include "session/GameManager.h"
#include "TestKit.h"

namespace wb::test {

class AdsFixture : public SceneFixture {
 protected:
  static void SetUpTestSuite();
  AdsFixture();

  // Installs a fresh engine and loads the scene; fills (0 or 1) decide which networks load.
  void start(float googleFill = 1, float audienceFill = 1, float unityFill = 1);
  // Loads the scene again, as a retry does.
  void reload();

  ads::AdNetworks& networks() { return *ads::AdNetworks::current(); }
  void set(ads::Network n, ads::AdOutcome outcome, ads::AdFault fault = ads::AdFault::none);
  AdManager& facade() { return *AdManager::Instance; }
  GoogleAds& google() { return *GoogleAds::Instance; }
  FacebookAds& audience() { return *FacebookAds::Instance; }
  UnityAds& unity() { return *UnityAds::Instance; }
  GameManager& game() { return *GameManager::instance; }
  PlayerHealth& player();

  // The player has just died in the fight: the continue offer is up.
  void die();
  bool failed();
  // What happened since the last call: log lines, and what was shown.
  std::vector<std::string> log();
  std::string shown();

  ContentFolder folder;

 private:
  bool installed_ = false;
};

}  // namespace wb::test
