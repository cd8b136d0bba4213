// The lock-on fight seen in the window's pictures: the built-in player fights level 1 locked on
// an enemy, in a real X window on a private Xvfb when there is one (else Mesa's offscreen
// driver), and at sample frames the picture shows the target, not the player's body in front
// of it. What the target shows is read from the pictures themselves: drawn with and without the
// target, the pixels that differ are the target's; with and without the player too, the target's
// whole picture, so their ratio is the share of the target the player leaves in sight.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "../../e2e/RealDisplay.h"
#include "GameComponents.h"
#include "Platform.h"
#include "RenderFixture.h"
#include "bot/Bot.h"
#include "bot/Controls.h"
#include "character/ThirdPersonCamera.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "physics/Raycast.h"
#include "render/Camera.h"
#include "player/MeleeCombatInput.h"
#include "render/Renderer.h"
#include "render/Screenshot.h"
#include "render/Window.h"
#include "scenes/SceneDirector.h"
#include "services/Screen.h"
#include "session/GameManager.h"
#include "ui/Layout.h"

namespace wb::test {
namespace {

constexpr int kWidth = 640, kHeight = 360;

// Pixels whose colour differs between two pictures of the same frame.
int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int n = 0;
  for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
    n += std::abs(int(a[i]) - int(b[i])) + std::abs(int(a[i + 1]) - int(b[i + 1])) + std::abs(int(a[i + 2]) - int(b[i + 2])) > 6;
  }
  return n;
}

bool within(const SceneObject* o, const SceneObject& root) {
  for (; o; o = o->parent()) {
    if (o == &root) return true;
  }
  return false;
}

// Whether something other than the two fighters stands on the line from the camera to the
// target's chest.
bool propBetween(const ThirdPersonCamera& rig, const SceneObject& target, const SceneObject& player) {
  const Camera* camera = rig.object().getInChildren<Camera>(true);
  const glm::vec3 eye = camera ? camera->object().position() : rig.object().position();
  const glm::vec3 to = target.position() + glm::vec3(0.f, 1.f, 0.f) - eye;
  for (const RayHit& hit : castRayAll(eye, to, glm::length(to))) {
    const SceneObject* o = hit.object();
    if (o && !within(o, target) && !within(o, player)) return true;
  }
  return false;
}

TEST(LockOnPicture, OverALockedOnFightThePicturesShowTheTargetBesideThePlayerNotBehindIt) {
  std::optional<e2e::VirtualDisplay> display;
  if (e2e::haveProgram("Xvfb")) {
    display.emplace(kWidth, kHeight);
    ASSERT_TRUE(display->ok()) << "Xvfb did not start";
    setenv("DISPLAY", display->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
  } else {
    useOffscreenVideo();
  }
  WindowSettings settings;
  settings.width = kWidth;
  settings.height = kHeight;
  settings.resizable = false;
  settings.vsync = false;
  settings.hidden = !display;  // an unmapped X window's pixels are undefined: on Xvfb it shows
  std::string why;
  std::unique_ptr<Window> window = Window::open(settings, &why);
  ASSERT_TRUE(window) << why;
  std::unique_ptr<Renderer> renderer = Renderer::create(&Window::procAddress, &why);
  ASSERT_TRUE(renderer) << why;

  log::setEcho(false);
  registerPlatformTypes();
  game::registerGameTypes();
  Engine engine;
  PlatformOptions platform;
  platform.inMemoryPrefs = true;
  installPlatform(engine, platform);
  const ui::Canvas canvas = ui::canvasFor(window->drawableWidth(), window->drawableHeight());
  Screen::current()->setSize(int(std::lround(canvas.width)), int(std::lround(canvas.height)));
  const FrameSize size{window->drawableWidth(), window->drawableHeight(), canvas.scale};
  scenes().load(0);
  engine.frame(1.0 / 60);

  auto picture = [&](std::vector<HandleId> leftOut) {
    renderer->leaveOut(std::move(leftOut));
    renderer->draw(engine.world(), engine.clock().time(), size);
    std::vector<std::uint8_t> rgba = renderer->readPixels(size.width, size.height);
    renderer->leaveOut({});
    return rgba;
  };

  app::Bot bot(7, {1});
  app::Controls controls;
  int locked = 0, sinceSwitch = 0, samples = 0, behindProps = 0, worstSample = -1;
  float worstShare = 1.f;
  const SceneObject* lastTarget = nullptr;
  for (int frame = 0; frame < 60 * 150 && locked < 1200; ++frame) {
    if (!bot.beforeFrame(controls)) break;
    engine.frame(1.0 / 60);
    GameManager* game = GameManager::instance.get();
    MeleeCombatInput* player = MeleeCombatInput::instance.get();
    auto* cam = engine.world().findFirst<ThirdPersonCamera>();
    auto* lock = cam ? cam->object().get<LockOn>() : nullptr;
    if (!(game && game->isGame && player && lock && lock->currentTarget && game->gamePlayPanel &&
          game->gamePlayPanel->activeInHierarchy())) {
      continue;
    }
    ++locked;
    const SceneObject* target = lock->currentTarget.get();
    if (target != lastTarget) {
      lastTarget = target;
      sinceSwitch = 0;
    }
    // Half a second after a new target is chosen (the camera's turn to it), every half second.
    if (++sinceSwitch <= 30 || locked % 30 != 0) continue;
    // Two fighters pressed into each other cannot be shown side by side from anywhere.
    glm::vec3 apart = target->position() - player->object().position();
    apart.y = 0;
    if (glm::length(apart) < 0.7f) continue;

    const HandleId me = player->object().handle(), foe = target->handle();
    const int seen = differing(picture({}), picture({foe}));
    const int whole = differing(picture({me}), picture({me, foe}));
    // A pillar between the camera and the target can hide all of it; otherwise it must show.
    if (whole <= 50 && propBetween(*cam, *target, player->object())) {
      ++behindProps;
      continue;
    }
    ASSERT_GT(whole, 50) << "the target is not in the picture at locked frame " << locked;
    // A fighter at fighting distance covers some 4,000 pixels of this picture. Where the arena's
    // props hide most of the target, what little is left says nothing of the player's place.
    if (whole < 1000) {
      ++behindProps;
      continue;
    }
    const float share = float(seen) / float(whole);
    if (share < worstShare) {
      worstShare = share;
      worstSample = locked;
      if (share < 0.5f) {
        writePng(testing::TempDir() + "lock-on-hidden.png", size.width, size.height, picture({}), nullptr);
      }
    }
    ++samples;
  }
  ASSERT_GE(locked, 1200) << "the bot fought locked on for only " << locked << " frames";
  EXPECT_GE(samples, 20);
  std::printf("%d pictures, the least of the target the player left in sight %.0f %% (locked frame %d); %d more with "
              "the target mostly behind props\n", samples, 100 * worstShare, worstSample, behindProps);
  EXPECT_GE(worstShare, 0.5f) << "the player hid the target at locked frame " << worstSample << " (picture in "
                              << testing::TempDir() << "lock-on-hidden.png)";
}

}  // namespace
}  // namespace wb::test
