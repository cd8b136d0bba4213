// Sources, one-shots and the listener as the game uses them: playback lasting the clip's length
// in game time, one-shots beside the clip, voices ending with their object, the global volume,
// distance and pan, and the play log behind `sounds`.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioSetup.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "content/AssetLibrary.h"
#include "core/Commands.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Plays generated tones on audio sources in a test scene and checks what the audio system makes of
// them. The constructor registers the audio types, installs audio on the engine and then looks up
// the AudioSystem the tests ask about voices and played clips. A test makes a source on a new
// object, gives it a clip, starts it and moves time on with step or frames before it reads the
// result. Reading the play log empties it. The global volume is static state that belongs to no
// scene.
class Audio : public SceneFixture {
 protected:
  Audio() {
    registerAudioTypes();
    installAudio(engine());
    // This has to follow installAudio, because sys() dereferences the pointer without a check.
    sys_ = engine().find<AudioSystem>();
  }
  AudioSystem& sys() { return *sys_; }

  static std::shared_ptr<AudioClip> clip(const char* name, float seconds) {
    // Only the length is set; the other tone settings stay at their defaults, as these tests
    // measure time and gain, not pitch.
    ToneRecipe t;
    t.length = seconds;
    return AudioClip::tone(name, t);
  }
  AudioSource& source(const char* name = "speaker", glm::vec3 at = {0, 0, 0}) {
    // A further call makes a further object, even under the same name, and the returned reference
    // is good only while that object lives.
    SceneObject& o = world().create(name);
    o.setPosition(at);
    return *o.add<AudioSource>();
  }
  std::string sounds() { return (*commands::find("sounds"))({}); }

 private:
  AudioSystem* sys_ = nullptr;
};

TEST_F(Audio, AClipPlaysForItsLengthInGameTime) {
  AudioSource& s = source();
  s.clip = clip("punch", 0.5f);
  s.play();
  EXPECT_TRUE(s.isPlaying());
  // The two steps add up to the clip's 0.5 s: at 0.45 it must still play, at 0.5 it must be over.
  step(0.45);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.45, 1e-6);
  step(0.05);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, PlaybackStandsStillWhileGameTimeDoes) {
  AudioSource& s = source();
  s.clip = clip("music", 0.2f);
  s.play();
  engine().clock().setTimeScale(0);
  // Five seconds is 25 times the clip's length, so a voice that ran on real time would be long
  // finished here.
  step(5.0);
  EXPECT_TRUE(s.isPlaying());
  engine().clock().setTimeScale(1);
  step(0.2);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, ALoopingClipKeepsPlayingUntilStopped) {
  AudioSource& s = source();
  s.clip = clip("music", 0.1f);
  s.loop = true;
  s.play();
  // One second is ten rounds of the 0.1 s clip, so time() has to wrap to stay below 0.1.
  step(1.0);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_LT(s.time(), 0.1);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, OneShotsPlayBesideTheClipWithoutInterruptingIt) {
  AudioSource& s = source();
  s.clip = clip("typing", 1.0f);
  s.play();
  step(0.2);
  s.playOnce(clip("hurt1", 0.3f));
  s.playOnce(clip("hurt2", 0.3f));
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.2, 1e-6);
  EXPECT_EQ(s.onceCount(), 2u);
  // This ends both 0.3 s one-shots while the 1 s clip has reached just 0.5 s.
  step(0.3);
  EXPECT_EQ(s.onceCount(), 0u);
  EXPECT_TRUE(s.isPlaying());
  // Playing the clip again restarts it; stopping ends one-shots too.
  s.playOnce(clip("hurt3", 0.3f));
  // play() sets the clip back to 0 but leaves the one-shot started just before it, so the count
  // stays at 1.
  s.play();
  EXPECT_NEAR(s.time(), 0.0, 1e-9);
  EXPECT_EQ(s.onceCount(), 1u);
  s.stop();
  EXPECT_EQ(sys().voiceCount(s), 0u);
}

TEST_F(Audio, AVoiceEndsWithItsObject) {
  AudioSource& destroyed = source("temporary");
  destroyed.clip = clip("hit", 2.f);
  destroyed.play();
  AudioSource& hidden = source("panel");
  hidden.clip = clip("music", 2.f);
  hidden.play();
  ASSERT_EQ(sys().voiceCount(), 2u);
  // Both clips last 2 s, so after one frame their voices can be gone only because one object was
  // destroyed and the other hidden. The destroyed source is not touched again after this.
  world().destroy(destroyed.object());
  hidden.object().setActive(false);
  frames(1);
  EXPECT_EQ(sys().voiceCount(), 0u);
  EXPECT_FALSE(hidden.isPlaying());
}

TEST_F(Audio, NothingPlaysWithoutAClipOrWhileInactive) {
  AudioSource& s = source();
  s.play();
  // A null clip is accepted and starts nothing; the empty log at the end shows that it is not
  // recorded either.
  s.playOnce(nullptr);
  EXPECT_FALSE(s.isPlaying());
  s.clip = clip("click", 0.1f);
  s.object().setActive(false);
  s.play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(sounds(), "");
}

TEST_F(Audio, ASourceSetToPlayOnEnableStartsWhenShown) {
  SceneObject& o = world().create("menu music");
  // The object is hidden before the source is added, so the source is first enabled with its clip
  // and playOnEnable already set.
  o.setActive(false);
  AudioSource* s = o.add<AudioSource>();
  s->clip = clip("theme", 5.f);
  s->playOnEnable = true;
  EXPECT_FALSE(s->isPlaying());
  o.setActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(Audio, SoundsListsTheClipsPlayedSinceItWasLastAsked) {
  ContentFolder content;
  content.write("clips/punchHit1.json", R"({"kind": "AudioClip", "tone": {"frequency": 220, "length": 0.1}})");
  content.write("clips/w.json", R"({"kind": "AudioClip", "name": "whooshAudio", "noise": {"length": 0.1}})");
  AudioSource& s = source();
  EXPECT_EQ(sounds(), "");
  s.playOnce(AssetLibrary::shared().get<AudioClip>("clips/punchHit1"));
  s.playOnce(AssetLibrary::shared().get<AudioClip>("clips/w"));
  // A clip started by play() is logged like a one-shot, and a repeat is listed again, not merged
  // with the earlier entry.
  s.clip = AssetLibrary::shared().get<AudioClip>("clips/punchHit1");
  s.play();
  // The id's last part, or the configured name.
  EXPECT_EQ(sounds(), "punchHit1 | whooshAudio | punchHit1");
  EXPECT_EQ(sounds(), "");
}

// A game nobody asks `sounds` of (every bot run, every desktop game) plays thousands of clips.
TEST_F(Audio, TheClipsPlayedUnaskedAreKeptNewestFirstWithinABound) {
  AudioSource& s = source();
  const std::size_t started = 10 * AudioSystem::keptPlayed;
  for (std::size_t i = 0; i < started; ++i) s.playOnce(clip(("c" + std::to_string(i)).c_str(), 0.1f));
  const std::vector<std::string> played = sys().takePlayed();
  ASSERT_GE(played.size(), AudioSystem::keptPlayed);
  EXPECT_LE(played.size(), 2 * AudioSystem::keptPlayed);
  // The list runs from the oldest kept to the newest: with 1000 started and 150 kept, the front is
  // c850 and the back c999.
  EXPECT_EQ(played.back(), "c" + std::to_string(started - 1));
  EXPECT_EQ(played.front(), "c" + std::to_string(started - played.size())) << "the newest, in order";
}

TEST_F(Audio, TheGlobalVolumeSilencesEverythingAndOutlastsScenes) {
  AudioSource& s = source();
  s.clip = clip("music", 5.f);
  s.volume = 0.5f;
  s.play();
  // Flat sound: both ears get the source's volume.
  auto gains = [&] { return s.gains(); };
  EXPECT_NEAR(gains().x, 0.5f, 1e-5);
  EXPECT_NEAR(gains().y, 0.5f, 1e-5);
  AudioListener::setGlobalVolume(0.f);
  EXPECT_FLOAT_EQ(AudioListener::globalVolume(), 0.f);
  EXPECT_FLOAT_EQ(gains().x, 0.f);
  step(1.0);
  EXPECT_TRUE(s.isPlaying()) << "a muted clip still runs its course";
  // Clearing the scene ends the source's life, so from here on only the static volume is read.
  world().clearScene();
  EXPECT_FLOAT_EQ(AudioListener::globalVolume(), 0.f);
  // Values above 1 are cut to 1, which also leaves full volume behind for whatever runs next in
  // the process.
  AudioListener::setGlobalVolume(3.f);
  EXPECT_FLOAT_EQ(AudioListener::globalVolume(), 1.f);
}

TEST_F(Audio, PositionalSoundFadesWithDistanceAndPansToItsSide) {
  world().create("camera").add<AudioListener>();
  struct Case {
    glm::vec3 at;
    float loudness;  // left^2 + right^2 / 2, equal-power
    int side;        // -1 left, 0 middle, 1 right
  };
  // Between minDistance 1 and maxDistance 21 the gain falls in a straight line, and loudness is
  // its square: at 11 m (21 - 11) / 20 = 0.5 gives 0.25, at 6 m 15 / 20 = 0.75 gives 0.5625.
  // Nearer than 1 m it stays 1, and beyond 21 m it is 0.
  for (const Case& c : {Case{{0, 0, 0.5f}, 1.f, 0}, Case{{11, 0, 0}, 0.25f, 1}, Case{{-6, 0, 0}, 0.5625f, -1},
                        Case{{0, 0, 40}, 0.f, 0}}) {
    AudioSource& s = source("hit", c.at);
    s.clip = clip("hit", 1.f);
    s.spatial = 1.f;
    s.minDistance = 1.f;
    s.maxDistance = 21.f;
    s.play();
    const glm::vec2 g = s.gains();
    EXPECT_NEAR((g.x * g.x + g.y * g.y) / 2.f, c.loudness, 1e-3) << c.at.x << "," << c.at.z;
    // x is the left ear's gain and y the right's. At 40 m both are 0, which passes as the middle.
    if (c.side > 0) {
      EXPECT_GT(g.y, g.x);
    } else if (c.side < 0) {
      EXPECT_GT(g.x, g.y);
    } else {
      EXPECT_NEAR(g.x, g.y, 1e-4);
    }
  }
}

TEST_F(Audio, HeadlessAudioOpensNoDevice) {
  EXPECT_FALSE(sys().deviceOpen());
  EXPECT_EQ(sys().driver(), "");
}

}  // namespace
}  // namespace wb::test
