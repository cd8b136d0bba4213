// Sounds at a position, the persistent sound owner, the sound preference and timed removal.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "audio/AudioSource.h"
#include "cameras/DestroyByTime.h"
#include "content/AssetLibrary.h"
#include "prefs/Prefs.h"
#include "session/SoundManager.h"

namespace wb::test {
namespace {

using Sounds = LevelFixture;

TEST_F(Sounds, EachSoundAtAPositionPlaysOnItsOwnObjectThatGoesWithTheClip) {
  startLevel(1);
  auto clip = AssetLibrary::shared().get<AudioClip>("clips/beep");
  ASSERT_NE(clip, nullptr);
  // Two calls with the same clip and position must give two holders, so that neither sound cuts
  // the other off.
  game().AddAudio({1, 2, 3}, clip);
  game().AddAudio({1, 2, 3}, clip);
  auto holders = world().findAll<AudioSource>();
  int playing = 0;
  for (AudioSource* s : holders) {
    if (s->object().name() == "One shot audio") {
      EXPECT_TRUE(s->isPlaying());
      EXPECT_EQ(s->object().position(), glm::vec3(1, 2, 3));
      ++playing;
    }
  }
  EXPECT_EQ(playing, 2);
  // Waits just past the clip's end, after which no holder may be left behind in the scene.
  step(clip->length() + 0.05);
  for (AudioSource* s : world().findAll<AudioSource>()) EXPECT_NE(s->object().name(), "One shot audio");
}

// The preference is applied when a level starts, so the change back to 0 is followed by a second
// startLevel.
TEST_F(Sounds, TheSoundPreferenceMutesTheLevel) {
  prefs().setInt("sound", 1);
  startLevel(1);
  EXPECT_EQ(AudioListener::globalVolume(), 0.f);
  prefs().setInt("sound", 0);
  startLevel(1);
  EXPECT_EQ(AudioListener::globalVolume(), 1.f);
}

TEST_F(Sounds, OnlyTheFirstSoundManagerSurvivesAndItOutlivesScenes) {
  startLevel(1);
  // The instance is static and may already be set, so it is cleared to make the next manager the
  // first one.
  SoundManager::Instance.reset();
  SceneObject& first = world().create("SoundManager");
  first.add<SoundManager>();
  // Held through a Ref because the object is destroyed while its component is being added; a plain
  // reference would dangle, whereas the Ref turns false.
  Ref<SceneObject> second(world().create("SoundManager"));
  second->add<SoundManager>();
  EXPECT_FALSE(second) << "destroyed at once";
  startLevel(2);
  EXPECT_TRUE(SoundManager::Instance);
  EXPECT_EQ(&SoundManager::Instance->object(), &first);
}

TEST_F(Sounds, ATimedObjectGoesWhenItsLifetimeRunsOut) {
  startLevel(1);
  Ref<SceneObject> now(world().create("spark"));
  // The lifetime is set after add(), so the component has to read it later than its creation. At 0
  // the object is gone within two frames.
  now->add<DestroyByTime>()->lifetime = 0;
  Ref<SceneObject> later(world().create("dust"));
  later->add<DestroyByTime>()->lifetime = 0.5f;
  frames(2);
  EXPECT_FALSE(now);
  EXPECT_TRUE(later);
  step(0.5);
  EXPECT_FALSE(later);
}

}  // namespace
}  // namespace wb::test
