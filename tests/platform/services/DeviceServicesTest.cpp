// Links, the share sheet and quitting: which links are refused, a link reaching its opener as
// exactly one argument that no shell ever reads, and the headless log-only behaviour.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/Log.h"
#include "services/DeviceServices.h"
#include "services/ServicesSetup.h"
#include "TestKit.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder with a small script in it that plays the opener and
// records the arguments it receives. Tests point a DeviceServices at a path in that folder, open
// links, and compare the recorded arguments, the device's own lists and the log with what they
// expect. Tests that search the log empty it first, so they see just the lines their own calls
// added. The last test goes through the engine instead, with the services installed on it.
class Device : public SceneFixture {
 protected:
  Device() {
    std::string pattern = (fs::temp_directory_path() / "wb-links-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters in the buffer it is given, which is
    // why the pattern is a named, mutable string.
    dir_ = mkdtemp(pattern.data());
    // A stand-in opener that writes down the arguments it was given, one per line.
    opener_ = dir_ + "/opener";
    // The script writes the argument count on the first line and then the arguments, so one
    // argument u gives "1\nu\n". It writes args.tmp first and renames it last, so a reader that
    // finds args finds it complete.
    std::ofstream(opener_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << dir_ << "/args.tmp'\nmv '" << dir_
                           << "/args.tmp' '" << dir_ << "/args'\n";
    // A file made by ofstream is not executable, so without this the opener could not be started.
    chmod(opener_.c_str(), 0755);
  }
  ~Device() override { fs::remove_all(dir_); }

  // The opener runs detached; wait for what it wrote (it takes milliseconds).
  std::string argsWritten() {
    // Waits at most 500 times 10 ms, about 5 seconds. If the file never comes, the result is an
    // empty string and the caller's comparison fails instead of hanging.
    for (int i = 0; i < 500 && !fs::exists(dir_ + "/args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir_ + "/args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Takes the lines away as it reads them, so a second call returns just what was logged in
  // between.
  static std::string logged() {
    std::string out;
    for (const auto& l : log::takeRecent()) out += l + "\n";
    return out;
  }

  std::string dir_;
  std::string opener_;
};

TEST_F(Device, OnlyWebAndStoreLinksAreOpened) {
  struct Case {
    std::string url;
    bool allowed;
  };
  // The length 22 keeps the zero byte and the x after it; taken from the literal alone, the string
  // would end after 20 characters and be an allowed link. The last case is 3020 characters of an
  // otherwise allowed kind, refused for its length.
  for (const Case& c : {Case{"https://example.org/game", true},
                        Case{"http://example.org", true},
                        Case{"HTTPS://EXAMPLE.ORG/", true},
                        Case{"market://details?id=com.example.game", true},
                        Case{"https://", false},
                        Case{"javascript:alert(1)", false},
                        Case{"file:///etc/passwd", false},
                        Case{"ftp://example.org", false},
                        Case{"-https://example.org", false},
                        Case{"xdg-open https://example.org", false},
                        Case{"https://example.org/a b", false},
                        Case{"https://example.org/\n--help", false},
                        Case{std::string("https://example.org/\0x", 22), false},
                        Case{"https://example.org/\xc3\xa9", false},
                        Case{"https://example.org/" + std::string(3000, 'a'), false}}) {
    std::string why;
    EXPECT_EQ(DeviceServices::linkAllowed(c.url, &why), c.allowed) << c.url;
    // A reason must be given exactly when the link is refused.
    EXPECT_EQ(why.empty(), c.allowed) << c.url;
  }
}

TEST_F(Device, ALinkReachesItsOpenerAsOneArgumentThatNoShellReads) {
  DeviceServices device(false);
  device.setOpener(opener_);
  // Were this ever put through a shell, the marker file would appear.
  const std::string url = "https://example.org/;touch${IFS}" + dir_ + "/PWNED;$(touch${IFS}" + dir_ +
                          "/PWNED)`touch${IFS}" + dir_ + "/PWNED`&x='|\"";
  // A refused link would never reach the opener, so this has to hold first. The url uses ${IFS}
  // where a shell command needs a blank, because a link with a space is refused.
  ASSERT_TRUE(DeviceServices::linkAllowed(url));
  EXPECT_TRUE(device.openLink(url));
  EXPECT_EQ(argsWritten(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir_ + "/PWNED"));
  EXPECT_EQ(device.openedLinks(), std::vector<std::string>{url});
}

TEST_F(Device, ARefusedLinkStartsNothingAndSaysWhy) {
  DeviceServices device(false);
  device.setOpener(opener_);
  log::takeRecent();
  EXPECT_FALSE(device.openLink("file:///etc/passwd"));
  EXPECT_NE(logged().find("link refused (only http, https and market links are opened): file:///etc/passwd"),
            std::string::npos);
  EXPECT_TRUE(device.openedLinks().empty());
  // A good link afterwards is the only one the opener ever sees.
  EXPECT_TRUE(device.openLink("https://example.org/privacy"));
  EXPECT_EQ(argsWritten(), "1\nhttps://example.org/privacy\n");
}

TEST_F(Device, HeadlessLinksAndSharesAreLoggedOnly) {
  DeviceServices device(true);
  device.setOpener(opener_);
  log::takeRecent();
  EXPECT_TRUE(device.openLink("https://example.org/more-games"));
  device.share("Wavebreaker", "market://details?id=com.example.game");
  const std::string lines = logged();
  EXPECT_NE(lines.find("open link: https://example.org/more-games\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("share: Wavebreaker | market://details?id=com.example.game"), std::string::npos) << lines;
  // Stops the test here if the list is empty, before the next line reads its first entry.
  ASSERT_EQ(device.shares().size(), 1u);
  EXPECT_EQ(device.shares()[0].title, "Wavebreaker");
}

TEST_F(Device, AMissingOpenerIsReportedNotFatal) {
  DeviceServices device(false);
  device.setOpener(dir_ + "/no-such-opener");
  log::takeRecent();
  EXPECT_FALSE(device.openLink("https://example.org"));
  EXPECT_NE(logged().find("is not installed"), std::string::npos);
}

TEST_F(Device, QuitAsksTheEngineToStop) {
  // device::quit takes no engine, so it depends on the services having been installed on this one.
  installServices(engine());
  EXPECT_FALSE(engine().quitRequested());
  device::quit();
  EXPECT_TRUE(engine().quitRequested());
}

}  // namespace
}  // namespace wb::test
