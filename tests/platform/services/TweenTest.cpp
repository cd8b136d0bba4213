// Tweens restarted by id: their values over game time, their end calls at exactly their end,
// and what pausing, real time and the end options do.
#include <gtest/gtest.h>

#include "core/Commands.h"
#include "services/ServicesSetup.h"
#include "services/Tween.h"
#include "ui/Layout.h"
#include "ui/UiSetup.h"
#include "TestKit.h"

namespace wb::test {
namespace {

// The Countdown component is the target for end calls and records the game time of each StartTime.
// The fixture registers the types, installs the services and creates that target; its helpers put
// a configured tween on an object and build the call to run at the end. A restarted tween puts its
// object at the start value at once and then moves as frames run, so tests restart, step time and
// read the object's scale, position or opacity.
class Countdown : public Component {
  WB_TYPE(Countdown, Component)
 public:
  std::vector<double> startedAt;
  void StartTime() { startedAt.push_back(clock().time()); }
  // The text given here is what a NamedCall must use as its operation to reach the method.
  static void describe(Describe<Countdown>& d) { d.op("StartTime", &Countdown::StartTime); }
};

class Tweens : public SceneFixture {
 protected:
  Tweens() {
    registerServicesTypes();
    registerUiTypes();
    // Countdown belongs to this test, so the two registrations above do not cover it.
    types::add(typeOf<Countdown>());
    installServices(engine());
    countdown_ = world().create("TimeText").add<Countdown>();
  }

  // Adds a new Tween on each call, so one object can carry several that differ by id. Linear
  // easing keeps expected values simple: half the duration gives half the way.
  Tween& tween(SceneObject& on, const char* id, TweenKind kind, glm::vec3 from, glm::vec3 to, float duration) {
    Tween* t = on.add<Tween>();
    t->id = id;
    t->kind = kind;
    t->from = from;
    t->to = to;
    t->duration = duration;
    t->ease = Ease::Linear;
    return *t;
  }
  NamedCall startCountdown() {
    NamedCall c;
    c.object = Ref<SceneObject>(&countdown_->object());
    c.component = "Countdown";
    c.operation = "StartTime";
    return c;
  }
  Countdown& countdown() { return *countdown_; }

 private:
  Countdown* countdown_ = nullptr;
};

TEST_F(Tweens, TheEndCallsRunAtTheTweensEndInGameTime) {
  SceneObject& bg = world().create("rewardedVideoBG");
  Tween& show = tween(bg, "show", TweenKind::Scale, glm::vec3(0), glm::vec3(1), 0.5f);
  show.whenDone = {startCountdown()};
  frames(3);
  // Read after a few frames, so the 0.5 s below are measured from the restart and not from the
  // clock's zero.
  const double start = engine().clock().time();
  EXPECT_EQ(Tween::restartById(bg, "show"), 1);
  EXPECT_EQ(bg.localScale(), glm::vec3(0));  // the start value at once
  step(0.25);
  EXPECT_NEAR(bg.localScale().x, 0.5f, 1e-4);
  // The step of 0.25 s was 15 frames, and 14 more make 29. At 60 frames a second that is about
  // 0.483 s, so the tween must still be playing.
  frames(14);  // 29 frames: one short of 0.5 s
  EXPECT_TRUE(countdown().startedAt.empty());
  EXPECT_TRUE(show.playing());
  frames(1);
  ASSERT_EQ(countdown().startedAt.size(), 1u);
  EXPECT_NEAR(countdown().startedAt[0] - start, 0.5, 1e-6);
  EXPECT_EQ(bg.localScale(), glm::vec3(1));
  EXPECT_FALSE(show.playing());
  step(1.0);
  EXPECT_EQ(countdown().startedAt.size(), 1u) << "once per restart";
}

TEST_F(Tweens, RestartingByIdTouchesOnlyThatIdOnThatObject) {
  SceneObject& panel = world().create("panel");
  SceneObject& other = world().create("other");
  Tween& show = tween(panel, "show", TweenKind::Scale, glm::vec3(0), glm::vec3(1), 0.3f);
  Tween& hide = tween(panel, "hide", TweenKind::Scale, glm::vec3(1), glm::vec3(0), 0.3f);
  Tween& elsewhere = tween(other, "hide", TweenKind::Scale, glm::vec3(1), glm::vec3(0), 0.3f);
  // Two tweens have the id hide, on different objects. The count of 1 is the number restarted, and
  // an id that no tween on the object has gives 0, as the last line shows.
  EXPECT_EQ(hide.restartById("hide"), 1);  // the component's own object
  EXPECT_TRUE(hide.playing());
  EXPECT_FALSE(show.playing());
  EXPECT_FALSE(elsewhere.playing());
  EXPECT_EQ(Tween::restartById(panel, "pulse"), 0);
}

TEST_F(Tweens, ARestartMidWayStartsOverAndEndsOnce) {
  SceneObject& panel = world().create("panel");
  Tween& show = tween(panel, "show", TweenKind::Move, glm::vec3(0, -100, 0), glm::vec3(0), 0.4f);
  show.whenDone = {startCountdown()};
  show.restart();
  step(0.3);
  show.restart();
  step(0.3);
  EXPECT_TRUE(countdown().startedAt.empty());
  // Counted from the first restart, 0.6 s have passed and the tween would be over. Counted from
  // the second it is 0.3 s into 0.4 s, so y is -100 + 100 * 0.75 = -25.
  EXPECT_NEAR(panel.localPosition().y, -25.f, 1e-3);
  step(0.1);
  EXPECT_EQ(countdown().startedAt.size(), 1u);
}

TEST_F(Tweens, AFadeChangesTheOpacityOfTheObjectsScreenArea) {
  SceneObject& overlay = world().create("fadeImage");
  Tween& fade = tween(overlay, "show", TweenKind::Fade, glm::vec3(0), glm::vec3(1), 1.0f);
  fade.restart();
  // The test adds no ScreenRect itself; the object must have one once the fade has started,
  // because the opacity is kept there.
  ASSERT_TRUE(overlay.get<ScreenRect>());
  EXPECT_FLOAT_EQ(overlay.get<ScreenRect>()->opacity, 0.f);
  step(0.5);
  EXPECT_NEAR(ui::opacityOf(overlay), 0.5f, 1e-4);
}

TEST_F(Tweens, APausedGameHoldsTweensUnlessTheyRunInRealTime) {
  SceneObject& a = world().create("game");
  SceneObject& b = world().create("menu");
  Tween& inGame = tween(a, "show", TweenKind::Scale, glm::vec3(0), glm::vec3(1), 0.5f);
  Tween& inMenu = tween(b, "show", TweenKind::Scale, glm::vec3(0), glm::vec3(1), 0.5f);
  inMenu.realTime = true;
  inGame.restart();
  inMenu.restart();
  // With a time scale of 0 frames still run but game time stands still. The step of 1 s is then
  // twice the menu tween's duration and nothing at all for the game tween.
  engine().clock().setTimeScale(0);
  step(1.0);
  EXPECT_TRUE(inGame.playing());
  EXPECT_EQ(a.localScale(), glm::vec3(0));
  EXPECT_FALSE(inMenu.playing());
  EXPECT_EQ(b.localScale(), glm::vec3(1));
}

TEST_F(Tweens, AHideTweenCanHideItsObjectAndAShowTweenCanPlayWhenShown) {
  SceneObject& panel = world().create("rewardedVideoPanel");
  Tween& hide = tween(panel, "hide", TweenKind::Scale, glm::vec3(1), glm::vec3(0), 0.2f);
  hide.deactivateWhenDone = true;
  Tween& show = tween(panel, "show", TweenKind::Scale, glm::vec3(0), glm::vec3(1), 0.2f);
  show.playOnEnable = true;
  // Both tweens drive the same scale, so show must not be running while hide plays.
  show.stop();
  hide.restart();
  step(0.2);
  EXPECT_FALSE(panel.activeSelf());
  // Activating the object enables its components again, which is what playOnEnable waits for. The
  // scale is 0 either way, since hide left it there, so playing() is the check that proves the
  // start.
  panel.setActive(true);
  EXPECT_TRUE(show.playing());
  EXPECT_EQ(panel.localScale(), glm::vec3(0));
}

TEST_F(Tweens, EasingsStartAtZeroAndEndAtOne) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack}) {
    EXPECT_NEAR(applyEase(e, 0.f), 0.f, 1e-5) << int(e);
    EXPECT_NEAR(applyEase(e, 1.f), 1.f, 1e-5) << int(e);
  }
  // Eased values can leave the range 0 to 1 on the way, so code that uses them must not count on
  // that range.
  EXPECT_GT(applyEase(Ease::OutBack, 0.7f), 1.f) << "the pop overshoots";
}

TEST_F(Tweens, ContentCanRestartATweenByName) {
  SceneObject& panel = world().create("levelKo");
  Tween& show = tween(panel, "show", TweenKind::Scale, glm::vec3(0), glm::vec3(1), 0.2f);
  show.invoke("Restart", std::string("show"));
  EXPECT_TRUE(show.playing());
  // No frame runs between this call and the check: Finish puts the end value on the object at
  // once.
  show.invoke("Finish");
  EXPECT_EQ(panel.localScale(), glm::vec3(1));
}

}  // namespace
}  // namespace wb::test
