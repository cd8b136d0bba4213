// Buttons and texts as a person and the console meet them: a click runs the configured calls
// only when the button can be pressed, pointer presses click on release over the button, and
// `text` and `click` answer as the console promises.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Pointer.h"
#include "ui/Text.h"

namespace wb::test {
namespace {

// The tests place buttons, texts and images at fixed pixel areas and give the buttons calls whose
// arrival shows up in heard(), in the order they ran. A press comes in one of three ways: click()
// on the button, the console's click command, or a PointerRouter that is fed down, move and up for
// a numbered pointer. The list from heard() keeps growing, so a test that needs a fresh one after
// an earlier press clears it first.
class Buttons : public UiFixture {};

TEST_F(Buttons, AClickRunsEachCallWithItsConfiguredArgument) {
  Button& b = widgetAt<Button>("PauseButton", 0, 0, 100, 50);
  // The CallArgument picks which value field goes along with the call: Int sends intValue and Text
  // sends textValue. Continue is built without one and is heard as the bare name.
  NamedCall pause = callTo("PausePanel", CallArgument::Int);
  pause.intValue = 3;
  NamedCall link = callTo("OpenLink", CallArgument::Text);
  link.textValue = "https://example.org/game";
  b.calls = {pause, callTo("Continue"), link};
  // An empty answer means the click went through.
  EXPECT_EQ(b.click(), "");
  EXPECT_EQ(heard(), (std::vector<std::string>{"PausePanel 3", "Continue", "OpenLink https://example.org/game"}));
}

TEST_F(Buttons, AButtonThatCannotBePressedDoesNothingAndSaysWhy) {
  SceneObject& panel = world().create("PausePanel");
  Button& b = widgetAt<Button>("Resume", 0, 0, 100, 50, &panel);
  NamedCall call = callTo("PausePanel", CallArgument::Int);
  call.intValue = 1;
  b.calls = {call};
  struct Case {
    const char* what;
    // The lambdas capture nothing, so a plain function pointer can hold them. Called with false
    // they make the button unpressable, and with true they undo it.
    void (*set)(Button&, SceneObject&, bool);
    const char* answer;
  };
  // The first two cases share one answer: a hidden parent makes the button inactive just as hiding
  // the button does, and the message names the button both times.
  for (const Case& c : {
           Case{"its panel hidden", [](Button&, SceneObject& p, bool on) { p.setActive(on); },
                "error: the button's object PausePanel/Resume is not active"},
           Case{"itself hidden", [](Button& b, SceneObject&, bool on) { b.object().setActive(on); },
                "error: the button's object PausePanel/Resume is not active"},
           Case{"not interactable", [](Button& b, SceneObject&, bool on) { b.interactable = on; },
                "error: the button PausePanel/Resume is not interactable"},
           Case{"disabled", [](Button& b, SceneObject&, bool on) { b.setEnabled(on); },
                "error: the Button on PausePanel/Resume is disabled"}}) {
    c.set(b, panel, false);
    EXPECT_EQ(run("click", {"PausePanel/Resume"}), c.answer) << c.what;
    EXPECT_TRUE(heard().empty()) << c.what;
    // Undoing the one condition and clicking again proves that this condition alone caused the
    // refusal, and it leaves the button pressable for the next case.
    c.set(b, panel, true);
    EXPECT_EQ(run("click", {"PausePanel/Resume"}), "ok") << c.what;
    EXPECT_EQ(heard(), std::vector<std::string>{"PausePanel 1"}) << c.what;
    // Otherwise the next case would find this call in the list and fail its check for an empty
    // one.
    heard().clear();
  }
}

TEST_F(Buttons, ClickAndTextExplainWhatTheyCannotFind) {
  world().create("Plain");
  EXPECT_EQ(run("click", {"Nobody"}), "error: no object Nobody");
  EXPECT_EQ(run("click", {"Plain"}), "error: no Button on Plain");
  EXPECT_EQ(run("text", {"Plain"}), "error: no Text on Plain");
  EXPECT_EQ(run("click", {}), "error: usage: click <object>");
}

TEST_F(Buttons, TextAnswersTheTextOnOneLine) {
  Text& t = widgetAt<Text>("timeTxt", 0, 0, 100, 40);
  t.text = "03:00";
  EXPECT_EQ(run("text", {"timeTxt"}), "03:00");
  t.text = "You doing great,  \n GOOD LUCK";
  // The line break comes back as a backslash and an n, which keeps the answer on one line. The
  // blanks around it are kept as they are.
  EXPECT_EQ(run("text", {"timeTxt"}), "You doing great,  \\n GOOD LUCK");
  // A button's label is found below the button's object.
  Button& b = widgetAt<Button>("BuyButton", 0, 100, 100, 40);
  widgetAt<Text>("Label", 0, 100, 100, 40, &b.object()).text = "Buy";
  EXPECT_EQ(run("text", {"BuyButton"}), "Buy");
}

TEST_F(Buttons, APointerClicksOnReleaseOverTheButtonOnly) {
  Button& b = widgetAt<Button>("Continue", 100, 100, 200, 80);
  b.calls = {callTo("Continue")};
  PointerRouter pointers;
  EXPECT_TRUE(pointers.down(1, {150, 120}));
  EXPECT_TRUE(b.pressed());
  EXPECT_TRUE(heard().empty());  // nothing on the way down
  // Ten pixels from where it went down, but still inside the button's 100 to 300 by 100 to 180, so
  // it counts as a click.
  pointers.up(1, {160, 130});
  EXPECT_EQ(heard(), std::vector<std::string>{"Continue"});

  heard().clear();
  pointers.down(1, {150, 120});
  pointers.move(1, {600, 600});
  pointers.up(1, {600, 600});  // slid off: a change of mind
  EXPECT_TRUE(heard().empty());
  EXPECT_FALSE(b.pressed());
}

TEST_F(Buttons, APressOnTheButtonsIconReachesTheButton) {
  Button& b = widgetAt<Button>("Pause", 0, 0, 100, 100);
  b.calls = {callTo("Continue")};
  // The icon covers 25 to 75 on both axes, so a press at 50, 50 lands on the image. It works only
  // if the press is passed up to the button that is the image's parent.
  widgetAt<Image>("Icon", 25, 25, 50, 50, &b.object());
  PointerRouter pointers;
  pointers.down(1, {50, 50});
  pointers.up(1, {50, 50});
  EXPECT_EQ(heard(), std::vector<std::string>{"Continue"});
}

TEST_F(Buttons, APressOnACoveredOrUnpressableButtonDoesNothing) {
  Button& covered = widgetAt<Button>("Behind", 0, 0, 100, 100);
  covered.calls = {callTo("Continue")};
  widgetAt<Image>("Overlay", 0, 0, 1280, 720);
  Button& locked = widgetAt<Button>("Locked", 300, 0, 100, 100);
  locked.calls = {callTo("Continue")};
  locked.interactable = false;
  PointerRouter pointers;
  // Widgets made later lie in front. The first point therefore hits the overlay and not Behind,
  // while the second hits Locked, which lies over the overlay and is refused only because it is
  // not interactable.
  for (glm::vec2 at : {glm::vec2{50, 50}, glm::vec2{350, 50}}) {
    pointers.down(1, at);
    pointers.up(1, at);
  }
  EXPECT_TRUE(heard().empty());
}

TEST_F(Buttons, AButtonDeactivatedWhileHeldDoesNotClickOnRelease) {
  Button& b = widgetAt<Button>("Pause", 0, 0, 100, 100);
  b.calls = {callTo("Continue")};
  PointerRouter pointers;
  pointers.down(1, {50, 50});
  b.object().setActive(false);
  // This has to run while the button is inactive, for that is when the press is forgotten. The
  // button is active again before the release, so a press still remembered would click.
  pointers.dropStale();
  b.object().setActive(true);
  pointers.up(1, {50, 50});
  EXPECT_TRUE(heard().empty());
}

TEST_F(Buttons, ACallToAMissingTargetSkipsAndTheRestStillRun) {
  Button& b = widgetAt<Button>("Pause", 0, 0, 100, 100);
  NamedCall nowhere = callTo("Continue");
  nowhere.object.reset();
  NamedCall wrongComponent = callTo("Continue");
  wrongComponent.component = "NoSuchComponent";
  NamedCall unknownOperation = callTo("NoSuchOperation");
  NamedCall broadcast = callTo("Continue");
  broadcast.component.clear();
  // The first three fail in different ways: no object, a component name the object does not have,
  // and an operation the component does not have. The last names no component and is still
  // delivered, so it accounts for the single entry heard below.
  b.calls = {nowhere, wrongComponent, unknownOperation, broadcast};
  EXPECT_EQ(b.click(), "");
  EXPECT_EQ(heard(), std::vector<std::string>{"Continue"});
}

}  // namespace
}  // namespace wb::test
