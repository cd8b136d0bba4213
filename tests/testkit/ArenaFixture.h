// An arena for fight tests: a floor with a nav mesh, the player at the centre (on the real
// controller, animator and health), the registry (with the shipped unarmed, sword and bat/torch
// player controllers, so that equipping a weapon plays its real moves), the session controller
// with the player's and enemies' displays, and enemies described by the test, loaded as the level
// scene at a build index.
#pragma once

#include <string>

#include "enemies/EnemyAI_2.h"
#include "enemies/EnemyHealth.h"
#include "enemies/EnemySettings.h"
#include "player/MeleeCombatInput.h"
#include "TestKit.h"

namespace wb::test {

class ArenaFixture : public SceneFixture {
 protected:
  static void SetUpTestSuite();
  ArenaFixture();

  // An enemy object's JSON: name, type, position and extra components.
  // `extra` adds components: `"Boss": {}`.
  static std::string enemy(const std::string& name, const std::string& type, float x, float z,
                           const std::string& brain = R"({"enabled": true})", const std::string& extra = "");
  // An enemy made from a shipped template of content/templates/enemies (`kind` "Sword", "Bunt"...),
  // facing the player's start (-z); `components` overrides the template's fields: `"SwordAI": {}`.
  static std::string shipped(const std::string& kind, const std::string& name, float x, float z,
                             const std::string& components = "");
  void load(const std::string& enemies, int sceneIndex = 2);
  // The registry's controllers for sword and bat fighters (before load): tests of those fighters
  // name the shipped ones, "animators/EnemySword" and "animators/EnemyBunt".
  std::string swordAnimator = "animators/Fighter";
  std::string buntAnimator = "animators/Fighter";
  // The player object's name (before load): "Player2Rig..." fighters hit lighter, "scifi..." are female.
  std::string playerName = "Hero";

  SceneObject* object(const std::string& name) { return world().find(name); }
  EnemyAI_2* brain(const std::string& name) { return object(name)->get<EnemyAI_2>(); }
  EnemySettings* settings(const std::string& name) { return object(name)->get<EnemySettings>(); }
  EnemyHealth* health(const std::string& name) { return object(name)->get<EnemyHealth>(); }
  MeleeCombatInput& player() { return *MeleeCombatInput::instance; }
  std::string state(const std::string& name) { return object(name)->get<Animator>()->sample(0).name(); }

  ContentFolder folder;
};

}  // namespace wb::test
