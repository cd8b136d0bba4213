// The lock-on camera in a real fight: the built-in player plays level 1 of the game's own content
// and the third-person camera is watched frame by frame while it is locked on an enemy.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "GameComponents.h"
#include "Platform.h"
#include "bot/Bot.h"
#include "bot/Controls.h"
#include "character/ThirdPersonCamera.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "player/MeleeCombatInput.h"
#include "scenes/SceneDirector.h"
#include "session/GameManager.h"

namespace wb::test {
namespace {

float yawOf(const SceneObject& o) {
  const glm::vec3 f = o.rotation() * glm::vec3(0, 0, 1);
  return glm::degrees(std::atan2(f.x, f.z));
}

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.f, v.z}; }

float angleBetween(glm::vec3 a, glm::vec3 b) {
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
}

TEST(LockOnFight, TheYawNeverJumpsAndTheTargetStaysInViewBesideThePlayerAndTheCameraInsideTheArena) {
  log::setEcho(false);
  registerPlatformTypes();
  game::registerGameTypes();
  Engine engine;
  PlatformOptions platform;
  platform.inMemoryPrefs = true;
  installPlatform(engine, platform);
  scenes().load(0);
  engine.frame(1.0 / 60);

  app::Bot bot(7, {1});
  app::Controls controls;
  int locked = 0, worstFrame = -1;
  float worstTurn = 0, closestBeside = 180, widestOff = 0;
  float lastYaw = 0;
  const SceneObject* lastTarget = nullptr;
  int sinceSwitch = 0;
  bool hadLast = false;
  for (int frame = 0; frame < 60 * 150 && locked < 1200; ++frame) {
    if (!bot.beforeFrame(controls)) break;
    engine.frame(1.0 / 60);
    GameManager* game = GameManager::instance.get();
    MeleeCombatInput* player = MeleeCombatInput::instance.get();
    auto* cam = engine.world().findFirst<ThirdPersonCamera>();
    auto* lock = cam ? cam->object().get<LockOn>() : nullptr;
    const bool fighting = game && game->isGame && player && lock && lock->currentTarget &&
                          game->gamePlayPanel && game->gamePlayPanel->activeInHierarchy();
    if (!fighting) {
      hadLast = false;
      continue;
    }
    const SceneObject& view = cam->object();
    const float yaw = yawOf(view);
    if (hadLast) {
      const float turn = std::abs(std::remainder(yaw - lastYaw, 360.f));
      if (turn > worstTurn) {
        worstTurn = turn;
        worstFrame = locked;
      }
    }
    lastYaw = yaw;
    hadLast = true;
    ++locked;

    const glm::vec3 c = view.position();
    const glm::vec3 forward = view.rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 me = player->object().position() + glm::vec3(0, 1.1f, 0);
    const glm::vec3 foe = lock->currentTarget->position() + glm::vec3(0, 1.1f, 0);
    // In view: inside a 16:9 picture (46 degrees either side of the middle at the camera's 60
    // degree vertical field of view) with room to spare, once the camera has had half a second
    // to turn to a newly chosen target.
    if (lock->currentTarget.get() != lastTarget) {
      lastTarget = lock->currentTarget.get();
      sinceSwitch = 0;
    }
    // The yaw is the lock's to keep; how high the view looks is the player's (and a fighter
    // thrown up in the air leaves it), so the angle is measured across the ground.
    if (++sinceSwitch > 30) widestOff = std::max(widestOff, angleBetween(flat(forward), flat(foe - c)));
    // Not behind the player: a target farther off than the player must be seen beside the
    // player's body (0.35 m either side of its middle), not through it. Two fighters pressed
    // into each other (closer than their two bodies' widths, as when one is shoved against a
    // wall) cannot be shown side by side from any side, so those frames are left out.
    const bool apart = glm::length(flat(foe - me)) >= 0.7f;
    if (apart && glm::distance(foe, c) > glm::distance(me, c)) {
      const float body = glm::degrees(std::atan(0.35f / glm::distance(me, c)));
      closestBeside = std::min(closestBeside, angleBetween(me - c, foe - c) - body);
    }
    // Inside the arena of level 1 (14 m wide, its back wall at z = -12): never through a wall.
    EXPECT_LT(std::abs(c.x), 7.f) << "frame " << locked;
    EXPECT_GT(c.z, -12.f) << "frame " << locked;
  }
  ASSERT_GE(locked, 1200) << "the bot fought locked on for only " << locked << " frames";
  EXPECT_LE(worstTurn, 15.f) << "the view turned " << worstTurn << " degrees in one frame at locked frame " << worstFrame;
  EXPECT_LT(widestOff, 36.f);
  EXPECT_GT(closestBeside, 0.f) << "the target was hidden behind the player";
}

}  // namespace
}  // namespace wb::test
