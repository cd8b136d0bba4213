// The simulated networks: callbacks under each fault (how many, when, on which thread, in what
// order), the settings from content and the console, and the test-ad screen.
#include <gtest/gtest.h>

#include <thread>

#include "Platform.h"
#include "ads/AdNetworks.h"
#include "ads/AdsSetup.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "ui/Button.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "TestKit.h"

namespace wb::test {
namespace {

using ads::AdFault;
using ads::Network;

// The simulated ad networks run on the engine's clock, so tests queue callbacks or show ads and
// then step frames to see the result. The fixture installs the platform with its settings in a
// temporary content folder and records each delivery with its time and thread. Settings are
// returned by reference, so a test sets a fault by assigning to them before it raises callbacks.
// Ads on screen are ordinary scene objects under the root "Test ads", which exists while there is
// something to show.
class AdNetworksTest : public SceneFixture {
 protected:
  // Runs once, before the first fixture is constructed, so the types are registered when the
  // constructor installs the platform.
  static void SetUpTestSuite() { registerPlatformTypes(); }
  AdNetworksTest() {
    // Fixes the delay of the late fault at 1 s: a callback due after 0.5 s then arrives at 1.5 s.
    folder.write("ads/google.json", R"({"kind": "AdNetworkSettings", "lateSeconds": 1})");
    PlatformOptions options;
    // Keeps the saved values in memory, so tests neither read nor leave any stored state.
    options.inMemoryPrefs = true;
    installPlatform(engine(), options);
    // Empties the log of lines written during installation, since tests compare the recent lines
    // exactly.
    log::takeRecent();
  }
  ads::AdNetworks& ads() { return *ads::AdNetworks::current(); }

  struct Delivery {
    std::string what;
    double at;
    bool onMainThread;
  };
  // Raises an ordinary callback and the one that ends its exchange, 0.5 s from now.
  void raiseBoth() {
    for (auto [what, final] : {std::pair{"event", false}, {"final", true}}) {
      // The name gets its own copy in the callback, which runs long after this loop has ended. The
      // callback also writes to the fixture's list, so the fixture must outlive it.
      ads().raise(Network::google, 0.5, [this, what = std::string(what)] {
        got.push_back({what, engine().clock().unscaledTime(), std::this_thread::get_id() == mainThread});
      }, final);
    }
  }
  ContentFolder folder;
  std::vector<Delivery> got;
  std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(AdNetworksTest, EachFaultChangesHowCallbacksComeButTheyAllComeOnTheMainThread) {
  struct Case {
    AdFault fault;
    std::vector<std::string> order;
    double earliest, latest;
  };
  // With a callback due at 0.5 s, "twice" repeats each one next to its original, "never" withholds
  // just the one that ends the exchange, and "late" adds 1 s. "thread" comes slightly after 0.5 s
  // because the callback still has to be handed over to the main thread.
  const Case cases[] = {
      {AdFault::none, {"event", "final"}, 0.5, 0.52},
      {AdFault::twice, {"event", "event", "final", "final"}, 0.5, 0.52},
      {AdFault::never, {"event"}, 0.5, 0.52},
      {AdFault::late, {"event", "final"}, 1.5, 1.52},
      {AdFault::thread, {"event", "final"}, 0.51, 0.54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ads::enumTable(c.fault).nameOf(std::int64_t(c.fault)));
    got.clear();
    ads().settings(Network::google).fault = c.fault;
    // The cases share one running clock, so times are measured from the start of each case.
    const double from = engine().clock().unscaledTime();
    raiseBoth();
    // Longer than the latest expected delivery at 1.52 s, so nothing from one case spills into the
    // next.
    step(3);
    std::vector<std::string> order;
    for (const Delivery& d : got) {
      order.push_back(d.what);
      EXPECT_TRUE(d.onMainThread);
      // The small tolerance absorbs rounding in the subtraction of clock times.
      EXPECT_GE(d.at - from, c.earliest - 1e-6);
      EXPECT_LE(d.at - from, c.latest);
    }
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(AdNetworksTest, CallbacksFromOtherThreadsKeepTheOrderTheyWereRaisedIn) {
  ads().settings(Network::unity).fault = AdFault::thread;
  std::vector<int> order;
  // All fifty are due at the same moment, so the time can't decide their order; it must come from
  // the order of raising. Each callback holds its own copy of i.
  for (int i = 0; i < 50; ++i) ads().raise(Network::unity, 0.1, [&order, i] { order.push_back(i); });
  step(0.5);
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[std::size_t(i)], i);
}

TEST_F(AdNetworksTest, ACallbackThatThrowsIsLoggedOnceAndTheOthersStillCome) {
  int after = 0;
  // Both throw the same text, and the single line expected below shows that the repeat is not
  // logged.
  for (int i = 0; i < 2; ++i) ads().raise(Network::google, 0, [] { throw std::runtime_error("broken"); });
  ads().raise(Network::google, 0, [&after] { ++after; });
  frames(2);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(log::takeRecent(), std::vector<std::string>{"an ad network callback failed: broken"});
}

TEST_F(AdNetworksTest, SettingsOutOfRangeAreNamedWithTheirFileAndReplacedByTheDefault) {
  // Written before the first settings() call for this network, which is when the file is read. Two
  // values are out of range and the fault is valid, so each field has to be judged by itself.
  folder.write("ads/audience.json", R"({"kind": "AdNetworkSettings", "fill": 3, "latency": -1, "fault": "late"})");
  const auto& s = ads().settings(Network::audience);
  EXPECT_EQ(s.fill, 1.f);
  EXPECT_EQ(s.latency, 1.f);
  EXPECT_EQ(s.fault, AdFault::late);
  const auto lines = log::takeRecent();
  // Two lines for two bad fields: the valid fault gets none. The check must stop the test here
  // because both lines are indexed next.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("ads/audience.json: /fill: expected a number from 0 to 1, got 3; the default is used"),
            std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("/latency: expected seconds from 0 to 3600, got -1"), std::string::npos) << lines[1];
  ads().settings(Network::unity);  // no file
  const auto missing = log::takeRecent();
  ASSERT_FALSE(missing.empty());
  // Looks at the last line, because a missing file may be reported by other lines before it.
  EXPECT_EQ(missing.back(), "the unity ad network has no settings (content/ads/unity.json: /: no such asset file); it runs with the defaults");
}

TEST_F(AdNetworksTest, TheConsoleSetsEachSettingAndRefusesWhatDoesNotFit) {
  // "nan" parses as a number but compares false with both limits, so a range check that merely
  // looks for values outside would let it through.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"google", "fill", "0.25"}, "ok"},
      {{"audience", "latency", "4"}, "ok"},
      {{"unity", "outcome", "closed"}, "ok"},
      {{"unity", "fault", "thread"}, "ok"},
      {{"google", "fill", "1.5"}, "error: fill is a number from 0 to 1"},
      {{"google", "fill", "half"}, "error: fill is a number from 0 to 1"},
      {{"google", "latency", "nan"}, "error: latency is seconds from 0 to 3600"},
      {{"google", "outcome", "paid"}, "error: the outcomes are watched, skipped, closed and failed"},
      {{"google", "fault", "often"}, "error: the faults are none, twice, never, late and thread"},
      {{"admob", "fill", "1"}, "error: the networks are google, audience and unity"},
      {{"google", "volume", "1"}, "error: a network has fill, latency, outcome and fault"},
      {{"google", "fill"}, "error: usage: ads.set <google|audience|unity> <fill|latency|outcome|fault> <value>"},
  };
  for (const auto& [args, answer] : cases) EXPECT_EQ(ads::setCommand(args), answer) << args[0] << " " << args[1];
  // The refused values 1.5 and "half" came after 0.25, so this also shows that a refusal leaves
  // the setting as it was.
  EXPECT_EQ(ads().settings(Network::google).fill, 0.25f);
  EXPECT_EQ(ads().settings(Network::audience).latency, 4.f);
  EXPECT_EQ(ads().settings(Network::unity).outcome, ads::AdOutcome::closed);
  EXPECT_EQ(ads().settings(Network::unity).fault, AdFault::thread);
}

TEST_F(AdNetworksTest, AFullScreenAdCoversTheScreenCountsDownAndItsCloseButtonEndsItAsSkipped) {
  std::vector<ads::AdOutcome> ends;
  ASSERT_TRUE(ads().beginShowing(Network::google, "rewarded", [&ends](ads::AdOutcome o) { ends.push_back(o); }));
  // The refusal is told by the return value, so a caller has to check it before waiting for an
  // outcome.
  EXPECT_FALSE(ads().beginShowing(Network::unity, "interstitial", nullptr)) << "one full-screen ad at a time";
  frames(1);
  EXPECT_EQ(ads::shownCommand({}), "google rewarded");
  SceneObject* screen = world().find("Test ads/FullScreen");
  ASSERT_TRUE(screen && screen->activeInHierarchy());
  EXPECT_EQ(world().find("Test ads/FullScreen/Network")->get<Text>()->text, "google rewarded");
  // The remaining time is rounded up: just after the start it shows 5, and after about 1.5 s the
  // remaining 3.5 s show as 4.
  EXPECT_EQ(world().find("Test ads/FullScreen/Countdown")->get<Text>()->text, "Reward in 5");
  EXPECT_EQ(ui::hitTest(ui::screenArea().centre()), screen) << "the ad takes the presses";

  // A scene's UI made later would draw over the ad: the screen is made again above it.
  SceneObject& later = world().create("Later UI");
  later.add<ScreenRect>();
  step(1.5);
  // Roots made later are drawn on top, so the ad's root must again be the last one.
  ASSERT_EQ(world().roots().back()->name(), "Test ads");
  EXPECT_EQ(world().find("Test ads/FullScreen/Countdown")->get<Text>()->text, "Reward in 4");

  EXPECT_EQ(world().find("Test ads/FullScreen/Close")->get<Button>()->click(), "");
  // Closed before the countdown ended, the rewarded ad reports exactly one outcome, and it is
  // skipped rather than watched.
  EXPECT_EQ(ends, std::vector<ads::AdOutcome>{ads::AdOutcome::skipped});
  // The objects go with the next frame, not inside the click.
  frames(1);
  EXPECT_EQ(world().find("Test ads"), nullptr) << "nothing left to show";
}

TEST_F(AdNetworksTest, ABannerIsAStripAtItsPlaceThatLeavesThePressesToTheScreenBelow) {
  // The fourth value places the strip, 0 at the top and 1 at the bottom, and the last one is its
  // height of 50. The returned id is what moves or removes it.
  const std::uint64_t top = ads().addBanner({0, Network::google, 0.5f, 0.f, 0.f, 0.f, 50.f});
  const std::uint64_t bottom = ads().addBanner({0, Network::audience, 0.5f, 1.f, 0.f, 0.f, 50.f});
  frames(1);
  SceneObject* strips = world().find("Test ads/Banners");
  ASSERT_EQ(strips->childCount(), 2u);
  const ScreenArea screen = ui::screenArea();
  EXPECT_EQ(ui::areaOf(*strips->child(0)), (ScreenArea{0, 0, screen.width, 50}));
  EXPECT_EQ(ui::areaOf(*strips->child(1)), (ScreenArea{0, screen.height - 50, screen.width, 50}));
  // The point lies inside the top strip, yet nothing is hit, so a press there reaches whatever is
  // below.
  EXPECT_EQ(ui::hitTest({10, 10}), nullptr);
  ads().moveBanner(bottom, 0.f, 100.f);
  frames(1);
  EXPECT_EQ(ui::areaOf(*strips->child(1)).y, 100.f);
  ads().removeBanner(top);
  ads().removeBanner(bottom);
  frames(1);
  EXPECT_EQ(world().find("Test ads"), nullptr);
  // The answer lists what has been shown, in order, and keeps the banners after their removal.
  EXPECT_EQ(ads::shownCommand({}), "google banner | audience banner");
}

TEST_F(AdNetworksTest, AFullScreenAdIsDrawnOverTheBannersItsCloseButtonIncluded) {
  ads().addBanner({0, Network::google, 0.5f, 0.f, 0.f, 0.f, 50.f});
  ASSERT_TRUE(ads().beginShowing(Network::unity, "interstitial", nullptr));
  frames(1);
  SceneObject* close = world().find("Test ads/FullScreen/Close");
  ASSERT_TRUE(close);
  // Later elements are drawn on top: no banner may come after the close button it overlaps.
  bool closeDrawn = false;
  // The elements come in drawing order, so once the close button has been met, everything after it
  // is drawn above it.
  for (const ui::Element& e : ui::elements()) {
    if (e.object == close) closeDrawn = true;
    if (closeDrawn) {
      EXPECT_NE(e.object->name(), "Banner") << "a banner drawn over the full-screen ad";
    }
  }
  // Without this the loop would also pass if the close button were not drawn at all.
  EXPECT_TRUE(closeDrawn);
}

}  // namespace
}  // namespace wb::test
