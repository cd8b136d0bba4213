// On-screen controls and the mouse's left button as pointers: what they drive, when they let
// go, and that a press the UI takes never reaches the game as a mouse-button attack.
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "input/TouchControls.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Pointer.h"

namespace wb::test {
namespace {

using K = InputEvent::Kind;

// Adds nothing to the input fixture. The tests place controls with widgetAt, queue pointer events
// and then run a frame, since results show only after a poll. The pointer id carries meaning: 0 is
// the mouse's left button, while 1 and 2 are fingers, and a control may treat the two differently.
class TouchControls : public InputFixture {};

TEST_F(TouchControls, AButtonHoldsItsInputWhileAFingerIsOnIt) {
  // The input is left at its default, which the checks below show to be "RB". The box runs from
  // (1000, 500) to (1100, 600), so the finger lands at its centre.
  TouchButton& rb = widgetAt<TouchButton>("RB button", 1000, 500, 100, 100);
  pointer(K::PointerDown, 1, {1050, 550});
  frames(1);
  EXPECT_TRUE(input().pressed("RB"));
  pointer(K::PointerMove, 1, {1300, 700});  // sliding off keeps the press, as a thumb does
  frames(2);
  EXPECT_TRUE(input().held("RB"));
  EXPECT_TRUE(rb.held());
  pointer(K::PointerUp, 1, {1300, 700});
  frames(1);
  EXPECT_TRUE(input().released("RB"));
  EXPECT_FALSE(rb.held());
}

TEST_F(TouchControls, AButtonHiddenWhileHeldLetsGo) {
  TouchButton& rb = widgetAt<TouchButton>("RB button", 0, 0, 100, 100);
  pointer(K::PointerDown, 1, {50, 50});
  frames(1);
  ASSERT_TRUE(input().held("RB"));
  // No lift is ever sent for the finger, so hiding the control has to release the input by itself,
  // or it would stay down for good.
  rb.object().setActive(false);
  frames(1);
  EXPECT_TRUE(input().released("RB"));
  // The finger is dropped as well, not just the input it was holding.
  EXPECT_EQ(input().pointers().heldCount(), 0u);
}

TEST_F(TouchControls, ATapOnAButtonIsOnePressAndOneRelease) {
  widgetAt<TouchButton>("T button", 0, 0, 100, 100).input = "T";
  // One call stands for landing and lifting; the two edges are still spread over two frames so
  // that game code can see both.
  input().tap({50, 50});
  frames(1);
  EXPECT_TRUE(input().pressed("T"));
  frames(1);
  EXPECT_TRUE(input().released("T"));
}

TEST_F(TouchControls, AFingerThatLandsAndLiftsBetweenTwoFramesStillPresses) {
  widgetAt<TouchButton>("T button", 0, 0, 100, 100).input = "T";
  pointer(K::PointerDown, 1, {50, 50});
  pointer(K::PointerUp, 1, {50, 50});
  frames(1);
  EXPECT_TRUE(input().pressed("T"));
  frames(1);
  EXPECT_TRUE(input().released("T"));
  frames(1);
  // A third frame shows that the late release has really ended the hold and nothing stays stuck.
  EXPECT_FALSE(input().held("T"));
}

TEST_F(TouchControls, TwoFingersOnTwoButtonsHoldBoth) {
  widgetAt<TouchButton>("RB button", 0, 0, 100, 100);
  widgetAt<TouchButton>("T button", 200, 0, 100, 100).input = "T";
  pointer(K::PointerDown, 1, {50, 50});
  pointer(K::PointerDown, 2, {250, 50});
  frames(1);
  EXPECT_TRUE(input().held("RB"));
  EXPECT_TRUE(input().held("T"));
  pointer(K::PointerUp, 2, {250, 50});
  frames(1);
  EXPECT_TRUE(input().held("RB"));
  // Holds are tracked by pointer id: lifting finger 2 ends only the press that finger 2 began.
  EXPECT_FALSE(input().held("T"));
}

TEST_F(TouchControls, TheStickDrivesMovementWithinItsRadius) {
  TouchStick& stick = widgetAt<TouchStick>("stick", 100, 400, 200, 200);  // centre (200, 500)
  stick.radius = 100;
  struct Case {
    glm::vec2 at;
    float horizontal, vertical;
  };
  // The finger lands once at the centre and then only moves. Each expected value follows from the
  // present position alone, so a stick that added up its moves would fail from the second case on.
  pointer(K::PointerDown, 1, {200, 500});
  for (const Case& c : {Case{{250, 500}, 0.5f, 0.f},
                        Case{{200, 400}, 0.f, 1.f},   // up the screen is forward
                        Case{{500, 500}, 1.f, 0.f},   // beyond the radius: full deflection only
                        Case{{205, 500}, 0.f, 0.f}}) {  // inside the dead zone
    pointer(K::PointerMove, 1, c.at);
    frames(1);
    // With a radius of 100, an offset of 50 gives 0.5 exactly, so values past the dead zone are
    // not rescaled as the gamepad's are. An offset of 5 would be 0.05 and reads as 0.
    EXPECT_NEAR(input().axis("Horizontal"), c.horizontal, 1e-5) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(input().axis("Vertical"), c.vertical, 1e-5) << c.at.x << "," << c.at.y;
  }
  pointer(K::PointerMove, 1, {300, 500});
  // The move and the lift reach the same poll. The lift has to win, or full deflection would
  // remain after the finger is gone.
  pointer(K::PointerUp, 1, {300, 500});
  frames(1);
  EXPECT_FLOAT_EQ(input().axis("Horizontal"), 0.f);
  EXPECT_EQ(stick.deflection(), glm::vec2(0.f));
}

TEST_F(TouchControls, TheLookAreaGivesMotionOnlyInFramesTheFingerMoves) {
  widgetAt<TouchLookArea>("look", 640, 0, 640, 720);
  pointer(K::PointerDown, 1, {900, 300});
  pointer(K::PointerMove, 1, {910, 290});
  frames(1);
  // Motion counts from the landing point even within the landing frame: (10, -10) scaled by 0.1,
  // with y turned round, gives 1 on both axes.
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 1.f);
  EXPECT_FLOAT_EQ(input().axis("Mouse Y"), 1.f);
  frames(1);  // the finger rests
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0.f);
  EXPECT_FLOAT_EQ(input().axis("Mouse Y"), 0.f);
}

TEST_F(TouchControls, TheLookAreaTakesFingersButTheMouseButtonStrikesThroughIt) {
  widgetAt<TouchLookArea>("look", 0, 0, 1280, 720);
  pointer(K::PointerDown, 0, {600, 400});
  frames(1);
  EXPECT_TRUE(input().keyPressed("Mouse0"));
  // The area covers the whole click position and still leaves pointer 0 to the game, so attacking
  // with the mouse works on a screen that has touch controls.
  EXPECT_FALSE(input().pointers().takenByUi(0));
  pointer(K::PointerUp, 0, {600, 400});
  pointer(K::PointerDown, 1, {600, 400});
  frames(1);
  EXPECT_TRUE(input().pointers().takenByUi(1));
}

TEST_F(TouchControls, TheMouseButtonOnTheUiIsNotAnAttack) {
  Button& pause = widgetAt<Button>("pause", 0, 0, 100, 100);
  pointer(K::PointerDown, 0, {50, 50});
  frames(1);
  EXPECT_FALSE(input().keyPressed("Mouse0"));
  // Mouse0 feeds Fire1 through the bindings, so a press kept from the key must not reach the named
  // input by that way either.
  EXPECT_FALSE(input().pressed("Fire1"));
  EXPECT_TRUE(pause.pressed());
  pointer(K::PointerUp, 0, {50, 50});
  // Lifting and pressing again happen before one poll. Where the new press lands decides who gets
  // it; the earlier press on the button must not keep the pointer with the UI.
  pointer(K::PointerDown, 0, {600, 400});  // on the scene
  frames(1);
  EXPECT_TRUE(input().keyPressed("Mouse0"));
  EXPECT_TRUE(input().pressed("Fire1"));
  pointer(K::PointerUp, 0, {600, 400});
  frames(1);
  EXPECT_TRUE(input().keyReleased("Mouse0"));
}

TEST_F(TouchControls, APanelInFrontKeepsPressesFromTheControlsBehindIt) {
  widgetAt<TouchButton>("RB button", 0, 0, 100, 100);
  widgetAt<Image>("pause panel", 0, 0, 1280, 720);  // created later: drawn on top
  pointer(K::PointerDown, 1, {50, 50});
  frames(1);
  // The finger is inside the button's box too, but the panel lies in front and takes the press,
  // although it drives no input itself.
  EXPECT_FALSE(input().held("RB"));
}

}  // namespace
}  // namespace wb::test
