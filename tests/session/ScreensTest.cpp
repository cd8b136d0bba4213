// The level's screens and their buttons, scene changes behind the loading panel, sensitivity,
// checkpoints with their variants, the wave fade and the arrow.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "audio/AudioSource.h"
#include "character/CharacterInput.h"
#include "core/Engine.h"
#include "enemies/EnemyAI_2.h"
#include "menu/Widgets.h"
#include "prefs/Prefs.h"
#include "scenes/SceneDirector.h"
#include "physics/Collider.h"
#include "physics/RigidBody.h"
#include "session/CheckPointScript.h"
#include "session/arrowScript.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

using Screens = LevelFixture;

// The pause works through the time scale, so the clock needs no stop of its own: five seconds at
// scale 0 leave remainingTime as it was.
TEST_F(Screens, PausingStopsGameTimeAndTheClockAndResumingMarksTheCameraPause) {
  startLevel(1);
  game().IntroductionPanel(1);
  EXPECT_TRUE(game().isGame);
  EXPECT_FALSE(shown("UI/Intro"));
  step(2);
  game().GamePlayPanel(1);
  EXPECT_TRUE(shown("UI/Pause"));
  EXPECT_EQ(engine().clock().timeScale(), 0);
  const int left = game().remainingTime();
  step(5);
  EXPECT_EQ(game().remainingTime(), left);
  game().PausePanel(1);
  EXPECT_EQ(engine().clock().timeScale(), 1);
  EXPECT_TRUE(game().isPassued);
  EXPECT_TRUE(shown("UI/GamePlay"));
  // Just over one second of game time, enough for exactly one tick after the resume.
  step(1.05);
  EXPECT_EQ(game().remainingTime(), left - 1);
}

TEST_F(Screens, ResumeAndTheMenuReachedThroughHomeRestoreTheVolumeSoundAsksFor) {
  // A stored sound of 0 means full volume and 1 means muted, so resuming must look at the
  // preference and not simply set the volume to 1.
  for (auto [sound, volume] : {std::pair{0, 1.f}, std::pair{1, 0.f}}) {
    SCOPED_TRACE("sound " + std::to_string(sound));
    prefs().setInt("sound", sound);
    startLevel(1);
    game().IntroductionPanel(1);
    game().GamePlayPanel(1);
    EXPECT_EQ(AudioListener::globalVolume(), 0.f) << "paused";
    game().PausePanel(1);
    EXPECT_EQ(AudioListener::globalVolume(), volume) << "resumed";
    game().GamePlayPanel(1);
    // Leaves for the menu from a paused game. The volume is 0 at this moment and has to be put
    // right on the way, or the menu would stay silent.
    game().PausePanel(3);
    frames(2);
    find("UI/Loading")->get<Loading>()->LoadScene();
    frames(2);
    ASSERT_EQ(scenes().activeName(), "MainMenu");
    EXPECT_EQ(AudioListener::globalVolume(), volume) << "at the menu";
  }
}

TEST_F(Screens, SensitivityButtonsStoreTheValueMarkTheImageAndSetThePlayer) {
  startLevel(1);
  for (auto [btn, value] : {std::pair{1, 0.3f}, std::pair{2, 0.5f}, std::pair{3, 1.0f}}) {
    game().Sensitivity(btn);
    EXPECT_FLOAT_EQ(prefs().getFloat("Sensitivity"), value);
    EXPECT_FLOAT_EQ(game().player->get<CharacterInput>()->Sensitivity, value);
    const char* images[] = {"UI/Low", "UI/Medium", "UI/High"};
    for (int i = 0; i < 3; ++i) {
      // Only the pressed button's image carries the "on" sprite; the other two are put back to
      // "off" each time.
      EXPECT_EQ(find(images[i])->get<Image>()->sprite->id(), i == btn - 1 ? "sprites/on" : "sprites/off");
    }
  }
  // The loop ended on button 3, so an ignored number must leave its 1.0 in place.
  game().Sensitivity(7);
  EXPECT_FLOAT_EQ(prefs().getFloat("Sensitivity"), 1.0f) << "other numbers do nothing";
}

TEST_F(Screens, SceneChangesWaitForTheLoadingDisplayThenArrive) {
  startLevel(1);
  game().LevelComplete();
  // Stores which menu panel to open before the scene changes, since the value has to outlive this
  // level.
  game().LevelCompletePanel(3);
  EXPECT_EQ(prefs().getString("panel"), "Character");
  frames(10);
  EXPECT_TRUE(shown("UI/Loading"));
  EXPECT_EQ(scenes().activeName(), "Level") << "held until the loading display releases it";
  // The change is released by this call, made by hand here. Without it the level stays the active
  // scene, as the ten frames above show.
  find("UI/Loading")->get<Loading>()->LoadScene();
  frames(1);
  EXPECT_EQ(scenes().activeName(), "MainMenu");
}

TEST_F(Screens, RetryReloadsTheSameSceneAndTheRateButtonsEndOnTheCompletePanel) {
  startLevel(2);
  // Button 2 goes on to the complete panel without storing rateDone; button 1 stores it, which
  // ends the later rating offers.
  game().RateUsPanel(2);
  EXPECT_TRUE(shown("UI/Complete"));
  EXPECT_FALSE(prefs().has("rateDone"));
  game().RateUsPanel(1);
  EXPECT_EQ(prefs().getInt("rateDone"), 1);
  game().LevelFailedPanel(2);
  frames(5);
  find("UI/Loading")->get<Loading>()->LoadScene();
  frames(1);
  EXPECT_EQ(scenes().activeName(), "Level");
  EXPECT_EQ(scenes().activeIndex(), 2);
  // The old scene had this panel open, so finding it closed proves a reload, which the unchanged
  // name and index could not.
  EXPECT_FALSE(shown("UI/Complete")) << "a fresh copy of the level";
}

TEST_F(Screens, TheLevelPaysOutOnceHoweverManyEndingsFire) {
  startLevel(1, 1);
  game().isGame = true;
  game().InvokeLevelComplete();
  game().LevelComplete();  // the victory pose's clip, say
  // Runs past the five-second delay, so the completion queued first fires after the direct one and
  // must add neither cash nor count.
  step(6);
  EXPECT_EQ(prefs().getInt("Cash"), 200);
  EXPECT_EQ(prefs().getInt("rate"), 1);
}

TEST_F(Screens, ACheckpointClosesTheFenceWakesTheWaveAndDisappears) {
  startLevel(1);
  fight();
  killWave(0);
  ASSERT_TRUE(shown("Layout1/Points/Point0"));
  SceneObject& fenceObj = world().create("NewFence");
  fenceObj.setActive(false);
  // The test puts in its own closed fence, so that its opening can only be the checkpoint's work.
  find("Layout1/Points/Point0")->get<CheckPointScript>()->fence = Ref<SceneObject>(fenceObj);
  auto* brain = find("Layout1/Enemies/Group1/E1")->get<EnemyAI_2>();
  // The group is already active after the first wave, but its enemies stand still until the
  // checkpoint enables their brains.
  EXPECT_FALSE(brain->enabled());
  game().player->setPosition(find("Layout1/Points/Point0")->position());
  step(0.2);
  EXPECT_TRUE(fenceObj.activeSelf());
  EXPECT_TRUE(brain->enabled());
  EXPECT_FALSE(shown("Arrow"));
  // find() also returns inactive objects, so null means the checkpoint was removed and not just
  // hidden.
  EXPECT_EQ(find("Layout1/Points/Point0"), nullptr);
}

TEST_F(Screens, OnlyThePlayerCountsAtACheckpoint) {
  startLevel(1);
  fight();
  killWave(0);
  SceneObject& rock = world().create("Rock");
  rock.add<SphereCollider>();
  // Without gravity the rock stays inside the checkpoint for the whole step. It has a collider and
  // a body like the player but is not the player.
  rock.add<RigidBody>()->useGravity = false;
  rock.setPosition(find("Layout1/Points/Point0")->position());
  step(0.2);
  EXPECT_NE(find("Layout1/Points/Point0"), nullptr);
}

// The group stays hidden at 1.2 s after the player is moved, is there by 1.7 s, and the fade panel
// is gone by 3.2 s. The swap is thus covered by the dark screen.
TEST_F(Screens, InSceneIndexOneTheFadeBringsTheWaveInAtItsDarkestMoment) {
  startLevel(1, 1);
  fight();
  killWave(0);
  game().player->setPosition(find("Layout1/Points/Point0")->position());
  step(0.2);
  EXPECT_TRUE(shown("UI/Fade"));
  step(1.0);
  EXPECT_FALSE(shown("Layout1/Enemies/Group1")) << "still darkening, then 0.3 s dark";
  step(0.5);
  EXPECT_TRUE(shown("Layout1/Enemies/Group1"));
  step(1.5);
  EXPECT_FALSE(shown("UI/Fade"));
}

TEST_F(Screens, TheArrowStandsAtThePlayerAndPointsAlongTheGround) {
  startLevel(1);
  fight();
  killWave(0);
  frames(2);
  SceneObject* arrow = find("Arrow");
  EXPECT_EQ(arrow->position(), game().player->position());
  // The arrow ignores height, so the direction is flattened to x and z before comparing. A dot
  // product of 1 means it points at the checkpoint; -1 would mean away from it.
  const glm::vec3 to = find("Layout1/Points/Point0")->position() - arrow->position();
  const glm::vec3 f = arrow->forward();
  EXPECT_NEAR(f.y, 0.f, 1e-5f);
  EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(to.x, 0, to.z)), f), 1.f, 1e-4f);
}

}  // namespace
}  // namespace wb::test
