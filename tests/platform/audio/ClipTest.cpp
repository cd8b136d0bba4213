// Clips made from content (tones, noises, WAV files), their faults, and the mixer that sums
// voices for the device, including the device opening on a machine without sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "audio/AudioClip.h"
#include "audio/AudioSetup.h"
#include "audio/AudioSystem.h"
#include "audio/Mixer.h"
#include "content/AssetLibrary.h"
#include "core/Log.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// Builds clips from tone and noise recipes or loads them through the shared asset library, and
// compares their length, samples, names and reported errors. The constructor registers the audio
// types so that content files can describe clips. The mixer is driven alone with four-sample
// clips, which lets its output be worked out by hand. Whether samples are kept is a global switch,
// so a test that turns it off has to turn it on again.
class Clips : public SceneFixture {
 protected:
  Clips() { registerAudioTypes(); }
  std::string loadErrors(const std::string& id) {
    // Emptying the log first makes the lines gathered below belong to this load alone. The clip
    // itself is dropped, and an empty result means nothing was logged.
    log::takeRecent();
    AssetLibrary::shared().get<AudioClip>(id);
    std::string out;
    for (const auto& l : log::takeRecent()) out += l + "\n";
    return out;
  }
};

int upwardCrossings(const std::vector<float>& s) {
  int n = 0;
  // Counts steps from below zero to zero or above, so a full wave counts once. Starting at 1 gives
  // 0 for an empty or one-sample list and leaves out a first sample that is already 0.
  for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0.f && s[i] >= 0.f;
  return n;
}

// A run without a sound device keeps no samples, but every clip keeps its length (voices last
// as long, the play log is the same).
TEST_F(Clips, ARunThatKeepsNoSamplesKeepsEachClipsLength) {
  ToneRecipe t;
  t.length = 0.5f;
  // The switch acts when a clip is built, so it is turned back on before the second clip and
  // before any check can fail.
  setAudioSamplesKept(false);
  auto bare = AudioClip::tone("beep", t);
  setAudioSamplesKept(true);
  auto full = AudioClip::tone("beep", t);
  EXPECT_TRUE(bare->samples().empty());
  EXPECT_FALSE(full->samples().empty());
  EXPECT_EQ(bare->frames(), full->frames());
  EXPECT_NEAR(bare->length(), 0.5, 1e-4);
}

TEST_F(Clips, AToneHasItsLengthPitchAndASoftEdge) {
  ToneRecipe t;
  t.frequency = 440;
  t.length = 0.5f;
  t.volume = 0.8f;
  auto c = AudioClip::tone("beep", t);
  EXPECT_NEAR(c->length(), 0.5, 1e-4);
  // 440 waves a second for 0.5 s make 220; the tolerance of 1 covers the first wave, which starts
  // at 0 and not below it.
  EXPECT_NEAR(upwardCrossings(c->samples()), 220, 1);
  EXPECT_FLOAT_EQ(c->samples().front(), 0.f);
  EXPECT_NEAR(c->samples().back(), 0.f, 1e-3);
  // The loudest sample must still reach the recipe's volume, so the soft edges may not lower the
  // middle of the tone.
  float peak = 0;
  for (float v : c->samples()) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.8f, 1e-3);
}

TEST_F(Clips, NoiseIsTheSameForTheSameSeed) {
  NoiseRecipe n;
  n.seed = 7;
  // The names differ on purpose: the seed decides the samples, the name plays no part.
  auto a = AudioClip::noise("a", n), b = AudioClip::noise("b", n);
  n.seed = 8;
  auto c = AudioClip::noise("c", n);
  EXPECT_EQ(a->samples(), b->samples());
  EXPECT_NE(a->samples(), c->samples());
}

TEST_F(Clips, ContentDescribesToneNoiseOrBothMixed) {
  ContentFolder content;
  content.write("clips/hit.json", R"({"kind": "AudioClip", "tone": {"frequency": 110, "length": 0.3, "wave": "Square"},
                                      "noise": {"length": 0.1, "smoothing": 0.5}})");
  auto hit = AssetLibrary::shared().get<AudioClip>("clips/hit");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->name(), "hit");
  // The mix lasts as long as its longer part, here the 0.3 s tone over the 0.1 s noise.
  EXPECT_NEAR(hit->length(), 0.3, 1e-4);
}

TEST_F(Clips, BadContentIsReportedWithItsPlace) {
  ContentFolder content;
  struct Case {
    const char* file;
    const char* text;
    const char* error;
  };
  // The cases use different ids because the library reports a faulty asset at its first load only.
  for (const Case& c : {
           Case{"clips/a", R"({"kind": "AudioClip"})", "clips/a.json: /: expected \"file\", \"tone\" or \"noise\""},
           Case{"clips/b", R"({"kind": "AudioClip", "tone": {"frequency": -5}})",
                "clips/b.json: /tone/frequency: expected a number from 1 to 20000"},
           Case{"clips/c", R"({"kind": "AudioClip", "tone": {"wave": "Piano"}})",
                "clips/c.json: /tone/wave: expected one of Sine, Square, Triangle, Saw"},
           Case{"clips/d", R"({"kind": "AudioClip", "file": "clips/missing.wav"})", "clips/d.json: /file: cannot read the WAV file"},
       }) {
    content.write(std::string(c.file) + ".json", c.text);
    const std::string errors = loadErrors(c.file);
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
  }
}

// A 16-bit mono PCM WAV of `frames` samples at `rate`, written by hand.
void writeWav(const std::string& path, int rate, int frames) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  // The RIFF size counts all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8
  // for the data chunk's header, then 2 bytes a sample. For 11025 frames that is 36 + 22050 =
  // 22086.
  u32(36 + std::uint32_t(frames) * 2);
  f.write("WAVEfmt ", 8);
  // The format chunk holds 16 bytes: PCM (1), one channel, the sample rate, bytes per second,
  // bytes per frame and bits per sample. The last three must agree: 16 bits on one channel make 2
  // bytes a frame.
  u32(16);
  u16(1);
  u16(1);
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(std::uint32_t(frames) * 2);
  // Going through int16_t keeps the two's complement bits of the negative samples when they are
  // written as unsigned.
  for (int i = 0; i < frames; ++i) u16(std::uint16_t(std::int16_t(i % 2 ? 8000 : -8000)));
}

TEST_F(Clips, AWavFileIsConvertedToTheMixersRate) {
  ContentFolder content;
  content.write("clips/drop.json", R"({"kind": "AudioClip", "name": "dropClip", "file": "clips/drop.wav"})");
  // 11025 samples at 22050 a second last 0.5 s, and the length must survive the change of rate.
  writeWav(content.root() + "/clips/drop.wav", 22050, 11025);  // half a second
  auto drop = AssetLibrary::shared().get<AudioClip>("clips/drop");
  ASSERT_TRUE(drop);
  EXPECT_EQ(drop->name(), "dropClip");
  EXPECT_NEAR(drop->length(), 0.5, 0.01);
}

TEST_F(Clips, EveryShippedClipLoadsCleanly) {
  namespace fs = std::filesystem;
  const std::string root = AssetLibrary::shared().root();
  int count = 0;
  for (const auto& entry : fs::directory_iterator(root + "/clips")) {
    if (entry.path().extension() != ".json") continue;
    const std::string id = "clips/" + entry.path().stem().string();
    // loadErrors has to come before the get below, since it is the first load that reports faults.
    EXPECT_EQ(loadErrors(id), "") << id;
    auto clip = AssetLibrary::shared().get<AudioClip>(id);
    ASSERT_TRUE(clip) << id;
    EXPECT_GT(clip->length(), 0.0) << id;
    ++count;
  }
  // Without this an empty folder would pass.
  EXPECT_GT(count, 0) << "no clips under " << root;
}

TEST(Mixer, SumsVoicesAtTheirGainsAndClamps) {
  auto ones = std::make_shared<AudioClip>("ones", std::vector<float>(4, 0.5f));
  Mixer m;
  m.start(1, ones, 1.f, 0.5f, false);
  m.start(2, ones, 1.f, 0.f, false);
  float out[8];
  m.mix(out, 4);
  // Output is interleaved left, right. Left is 0.5 * 1 + 0.5 * 1 = 1; right is 0.5 * 0.5 + 0.5 * 0
  // = 0.25.
  EXPECT_FLOAT_EQ(out[0], 1.f);
  EXPECT_FLOAT_EQ(out[1], 0.25f);
  m.setGains(2, 2.f, 0.f);
  m.stop(1);
  m.start(3, ones, 0.f, 1.f, true);
  m.mix(out, 4);
  EXPECT_FLOAT_EQ(out[0], 0.f) << "voice 2 is past its end";
  EXPECT_FLOAT_EQ(out[1], 0.5f) << "voice 3 plays";
  // Voice 3 has used its four samples, so this pass gives sound only if it starts over.
  m.mix(out, 4);
  EXPECT_FLOAT_EQ(out[7], 0.5f) << "a looping voice wraps";
  // 0.5 * 4 = 2 on the left is above full scale and must come out as 1.
  m.start(4, ones, 4.f, 4.f, true);
  m.mix(out, 1);
  EXPECT_FLOAT_EQ(out[0], 1.f) << "clamped";
  // Voices 2, 3 and 4 remain: a voice past its end still counts until it is stopped.
  EXPECT_EQ(m.voiceCount(), 3u);
  m.stopAll();
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST_F(Clips, AWindowedRunGetsADeviceEvenWithoutASoundCard) {
  // Passing true asks for a sound device; this system stands alone and is not installed on the
  // engine.
  AudioSystem sys(true);
  // A real device where there is one; otherwise the dummy driver, which still consumes sound.
  EXPECT_TRUE(sys.deviceOpen());
  EXPECT_FALSE(sys.driver().empty());
}

}  // namespace
}  // namespace wb::test
