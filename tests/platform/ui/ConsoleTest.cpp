// The console commands of input, audio, UI and the screen as the headless executable has them:
// the whole platform installed, a small panel built in code, one command line at a time.
#include <gtest/gtest.h>

#include "Platform.h"
#include "UiFixture.h"
#include "audio/AudioSource.h"
#include "input/Input.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

// The fixture registers the platform's types and the test's own PanelHandler, then installs the
// platform headless with preferences kept in memory. line() runs one typed command and returns its
// answer, so the test reads like a console session: objects are built first, then commands change
// input and UI state, and later answers or direct reads show the effect. Input given by command is
// read after a frame has run.
class Console : public SceneFixture {
 protected:
  Console() {
    registerPlatformTypes();
    types::add(typeOf<PanelHandler>());
    PlatformOptions options;
    options.headless = true;
    options.inMemoryPrefs = true;
    installPlatform(engine(), options);
  }
  // Splits a line into words, as the console does, and runs it.
  std::string line(const std::string& text) {
    commands::Args words;
    std::string w;
    // The blank added at the end makes the last word finish inside the loop. Several blanks in a
    // row give no empty words, because a word is stored only when it has characters.
    for (char c : text + " ") {
      if (c != ' ') w += c;
      else if (!w.empty()) words.push_back(std::exchange(w, {}));
    }
    // The line must hold at least one word, or words[0] reads past the end.
    const commands::Handler* h = commands::find(words[0]);
    if (!h) return "no command " + words[0];
    return (*h)(commands::Args(words.begin() + 1, words.end()));
  }
};

TEST_F(Console, InputAudioAndUiCommandsAnswerAsPromised) {
  PanelHandler* handler = world().create("GameManager").add<PanelHandler>();
  SceneObject& panel = world().create("PausePanel");
  SceneObject& resume = world().create("Resume", &panel);
  Button* b = resume.add<Button>();
  NamedCall call;
  call.object = Ref<SceneObject>(&handler->object());
  call.component = "PanelHandler";
  call.operation = "PausePanel";
  call.argument = CallArgument::Int;
  call.intValue = 1;
  b->calls = {call};
  world().create("Label", &resume).add<Text>()->text = "Resume";
  AudioSource* click = world().create("Click").add<AudioSource>();
  ToneRecipe t;
  click->clip = AudioClip::tone("click", t);

  EXPECT_EQ(line("press Fire1"), "ok");
  frames(1);
  EXPECT_TRUE(Input::current()->pressed("Fire1"));
  EXPECT_EQ(line("input Mouse0 down"), "ok");
  // This splits into four words, yet the axis is read back as "Mouse X", so the command has to
  // join the words between its own name and the value.
  EXPECT_EQ(line("axis Mouse X -0.5"), "ok");
  frames(1);
  EXPECT_TRUE(Input::current()->keyHeld("Mouse0"));
  EXPECT_FLOAT_EQ(Input::current()->axis("Mouse X"), -0.5f);

  EXPECT_EQ(line("sounds"), "");
  click->play();
  click->playOnce(click->clip);
  // The same clip was started twice, and each playing sound is listed, even with equal names.
  EXPECT_EQ(line("sounds"), "click | click");

  EXPECT_EQ(line("text PausePanel/Resume"), "Resume");
  EXPECT_EQ(line("click PausePanel/Resume"), "ok");
  EXPECT_EQ(handler->heard, std::vector<std::string>{"PausePanel 1"});
  panel.setActive(false);
  EXPECT_EQ(line("click PausePanel/Resume"), "error: the button's object PausePanel/Resume is not active");
  EXPECT_EQ(handler->heard.size(), 1u);
  EXPECT_EQ(line("screen"), "1280 720 LandscapeLeft");
}

}  // namespace
}  // namespace wb::test
