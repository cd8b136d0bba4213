// The count-up number: its doubling, its end exactly on the value (far above 2^30 too), the text
// read at its first frame rather than when shown, texts that are no number, and its sound.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "audio/AudioSource.h"
#include "content/AssetLibrary.h"
#include "menu/Widgets.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

class CountUp : public MenuFixture {
 protected:
  // A hidden text holding `value`, with the count-up number and a playing counting sound.
  SceneObject& number(const std::string& value) {
    SceneObject& o = world().create("Score");
    o.setActive(false);
    o.add<Text>()->text = value;
    auto* sound = o.add<AudioSource>();
    sound->clip = AssetLibrary::shared().get<AudioClip>("clips/counting");
    sound->loop = true;
    o.add<NumberEffect>();
    return o;
  }
  std::string text(SceneObject& o) { return o.get<Text>()->text; }
  // The texts shown, each once, over `seconds`.
  std::vector<std::string> watch(SceneObject& o, double seconds) {
    std::vector<std::string> seen{text(o)};
    for (int i = 0; i < int(seconds / frameTime); ++i) {
      frames(1);
      if (text(o) != seen.back()) seen.push_back(text(o));
    }
    return seen;
  }
};

TEST_F(CountUp, DoublesFromOneAndEndsExactlyOnTheValue) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"100", {"1", "2", "4", "8", "16", "32", "64", "100"}},
      {"3", {"1", "2", "3"}},
      {"2", {"1", "2"}},
      {"1", {"1"}},
      {"0", {"1", "0"}},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    SceneObject& o = number(value);
    o.setActive(true);
    frames(1);
    EXPECT_EQ(watch(o, 1.0), expected);
    EXPECT_EQ(o.get<NumberEffect>()->actualValue, std::stoi(value));
  }
}

TEST_F(CountUp, AValueAboveTwoToTheThirtyEndsOnItselfWithoutOverflow) {
  for (const std::string value : {"2147483647", "1500000000", "1073741825"}) {
    SCOPED_TRACE(value);
    SceneObject& o = number(value);
    o.setActive(true);
    frames(1);
    const auto seen = watch(o, 3.0);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "1073741824");
    EXPECT_EQ(seen.back(), value);
  }
}

TEST_F(CountUp, ReadsTheTextAtItsFirstFrameSoATextWrittenAfterShowingCounts) {
  // A complete screen is shown first and its texts are written after, in the same call.
  SceneObject& o = number("0");
  o.setActive(true);
  o.get<Text>()->text = "274";
  frames(1);
  EXPECT_EQ(text(o), "1");
  EXPECT_EQ(watch(o, 1.0).back(), "274");
  EXPECT_EQ(o.get<NumberEffect>()->actualValue, 274);
}

TEST_F(CountUp, ATextThatIsNoNumberStaysAsItIs) {
  for (const std::string value : {"abc", " 12", "12x", ""}) {
    SCOPED_TRACE("\"" + value + "\"");
    SceneObject& o = number(value);
    o.setActive(true);
    EXPECT_EQ(watch(o, 0.5), std::vector<std::string>{value});
  }
}

TEST_F(CountUp, TheCountingSoundStopsAfterTheFirstStepsWaitAndOnlyWhenTheCountGoesOn) {
  SceneObject& counted = number("100");
  SceneObject& quick = number("2");
  counted.setActive(true);
  quick.setActive(true);
  counted.get<AudioSource>()->play();
  quick.get<AudioSource>()->play();
  frames(1);
  step(0.5);
  EXPECT_TRUE(counted.get<AudioSource>()->isPlaying());
  step(0.1);
  EXPECT_FALSE(counted.get<AudioSource>()->isPlaying()) << "stopped 0.57 s after the start";
  step(1.0);
  EXPECT_TRUE(quick.get<AudioSource>()->isPlaying()) << "a count over at once schedules no stop";
}

TEST_F(CountUp, ShowingItAgainDoesNotCountAgain) {
  SceneObject& o = number("8");
  o.setActive(true);
  frames(1);
  step(1.0);
  o.setActive(false);
  o.setActive(true);
  EXPECT_EQ(watch(o, 1.0), std::vector<std::string>{"8"});
}

}  // namespace
}  // namespace wb::test
