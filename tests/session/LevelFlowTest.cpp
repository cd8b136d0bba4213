// How a level goes on and ends: stages opened as waves are cleared in each variant, completion
// with stars, texts, cash, unlock key and the rate-us count, failure, and the continue offer.
#include <gtest/gtest.h>

#include <climits>

#include "LevelFixture.h"
#include "player/PlayerHealth.h"
#include "prefs/Prefs.h"
#include "session/LastMove.h"
#include "session/TimeScript.h"

namespace wb::test {
namespace {

using LevelFlow = LevelFixture;

// Level 1 has one wave in its table row, so only one stage can open after group 0. Clearing it
// raises wave to 1, lowers Fence0 and shows Point0, Group1 and the arrow. Clearing group 1 then
// leaves wave at 1.
TEST_F(LevelFlow, TheStageFlowOpensTheNextStageWhenTheWaveIsGone) {
  startLevel(1);  // one more wave after the first
  fight();
  // With the fight on but enemies standing, a few frames must pass without a stage opening.
  // Otherwise the arrow seen after killWave could have come from the fight merely starting.
  frames(3);
  EXPECT_FALSE(shown("Arrow")) << "enemies still live";
  EXPECT_EQ(game().wave, 0);
  killWave(0);
  EXPECT_TRUE(shown("Arrow"));
  EXPECT_EQ(game().wave, 1);
  EXPECT_TRUE(shown("Layout1/Points/Point0"));
  EXPECT_FALSE(shown("Layout1/Fence/Fence0"));
  EXPECT_TRUE(shown("Layout1/Enemies/Group1"));
  EXPECT_EQ(world().countWithTag("Enemy"), 2u);
  // The arrow is hidden when the checkpoint is reached; clearing the last wave opens nothing more.
  find("Arrow")->setActive(false);
  // The arrow was hidden by hand above, so if it showed now it could only come from this second
  // clearing.
  killWave(1);
  EXPECT_EQ(game().wave, 1);
  EXPECT_FALSE(shown("Arrow"));
}

TEST_F(LevelFlow, WithoutCheckpointsLeftTheClosingCutSceneStarts) {
  // The layout is written inside startLevel, so the count has to be changed before that call.
  checkpoints = 0;
  startLevel(1);
  // The cut scene and its marker are created after startLevel, because loading the scene would
  // otherwise replace them.
  SceneObject& cut = world().create("Cutscene");
  cut.setActive(false);
  SceneObject& marker = world().create("Last");
  LastMove::instance = Ref<LastMove>(marker.add<LastMove>());
  LastMove::instance->lastCutsceneObj = Ref<SceneObject>(cut);
  fight();
  killWave(0);
  EXPECT_TRUE(cut.activeSelf());
  EXPECT_FALSE(shown("UI/GamePlay"));
  EXPECT_FALSE(shown("Arrow"));
}

// Here the marker wakes only with the last stage. Group 0's clearing must therefore open group 1
// and leave the cut scene off, and group 1's clearing must start it.
TEST_F(LevelFlow, TheStageFlowClosesAfterTheLastStageOfAMarkedLevel) {
  startLevel(1);  // one checkpoint: every group gets a stage of its own
  SceneObject& cut = world().create("Cutscene");
  cut.setActive(false);
  SceneObject& marker = world().create("Last");
  // The marker is switched off before LastMove is added, so that it cannot count while the first
  // wave is being cleared.
  marker.setActive(false);
  marker.add<LastMove>()->lastCutsceneObj = Ref<SceneObject>(cut);
  fight();
  killWave(0);
  EXPECT_FALSE(cut.activeSelf()) << "the last stage is opened first";
  EXPECT_TRUE(shown("Layout1/Enemies/Group1"));
  marker.setActive(true);  // the last group's marker comes with it
  // The closing step depends on lastObject, so the test stops here if waking the marker did not
  // leave it set.
  ASSERT_TRUE(game().lastObject);
  find("Arrow")->setActive(false);  // the checkpoint is reached
  killWave(1);
  EXPECT_TRUE(cut.activeSelf());
  EXPECT_FALSE(shown("UI/GamePlay"));
}

// fight() is left out on purpose. The group is gone, yet without isGame neither the arrow nor the
// wave count may move.
TEST_F(LevelFlow, NothingProgressesBeforeTheFightStarts) {
  startLevel(1);
  killWave(0);
  EXPECT_FALSE(shown("Arrow"));
  EXPECT_EQ(game().wave, 0);
}

// Build index 3 opens no further stage: clearing group 0 completes the level and pays level 1's
// score of 200.
TEST_F(LevelFlow, TheSingleArenaCompletesOnceWhenNoEnemyIsLeft) {
  startLevel(1, 3);
  fight();
  killWave(0);
  EXPECT_TRUE(shown("UI/Complete"));
  EXPECT_EQ(prefs().getInt("Cash"), 200);
  // The arena stays empty for these frames, so a completion repeated per frame would push the cash
  // past 200.
  frames(30);
  EXPECT_EQ(prefs().getInt("Cash"), 200) << "completes once";
}

TEST_F(LevelFlow, SceneIndexOneShowsTheArrowAndPlaysTheVictoryPoseOnceTheLastStageIsArmed) {
  startLevel(1, 1);
  fight();
  killWave(0);
  EXPECT_TRUE(shown("Arrow"));
  EXPECT_FALSE(shown("Layout1/Enemies/Group1")) << "the checkpoint fade brings the next group";
  // Set by hand to arm the last stage. With no enemy left, the next frame ends the fight and swaps
  // the play panel for the startup camera.
  game().lastMove = true;
  frames(1);
  EXPECT_FALSE(game().isGame);
  EXPECT_TRUE(shown("StartupCamera"));
  EXPECT_FALSE(shown("UI/GamePlay"));
}

// Saved values at the edge of int (a hand-edited store, a crafted recording) stop there.
TEST_F(LevelFlow, APayOutToCashAtTheTopOfItsRangeStaysThereAndTheCounterDoesNotWrap) {
  // Adding the score of 200, or one more completion, to INT_MAX would overflow a signed int, which
  // C++ leaves undefined. Both sums must be limited before they are stored.
  prefs().setInt("Cash", INT_MAX);
  prefs().setInt("rate", INT_MAX);
  startLevel(1, 3);
  fight();
  killWave(0);
  EXPECT_EQ(prefs().getInt("Cash"), INT_MAX);
  EXPECT_EQ(prefs().getInt("rate"), INT_MAX);
}

// Cash, the unlock key and the rate counter in separate commits would let a crash between them
// leave the next level open and the cash unpaid.
TEST_F(LevelFlow, ALevelsResultReachesTheStoreInOneCommit) {
  startLevel(1, 3);
  fight();
  frames(1);
  // Commits are compared as a difference, so those made while the level was loading do not count.
  const long long before = prefs().commits();
  killWave(0);
  // The commit count means nothing unless the level really completed, hence the assertion that
  // stops the test.
  ASSERT_TRUE(shown("UI/Complete"));
  EXPECT_EQ(prefs().commits() - before, 1);
  EXPECT_EQ(prefs().getInt("Cash"), 200);
  EXPECT_EQ(prefs().getInt("level0"), 1);
}

// One row of the star table. Star1 is expected in every case, so stars runs from 1 to 3.
struct StarCase {
  int used;  // seconds of clock time used out of 180
  int stars;
};

// GoogleTest builds a new fixture for each parameter, so no case inherits the clock or panels of
// another.
class Stars : public LevelFixture, public ::testing::WithParamInterface<StarCase> {};

TEST_P(Stars, CompletionShowsStarsForTheTimeLeftAndPaysTheScore) {
  startLevel(1);
  fight();
  // The extra half second puts the completion between two clock ticks: 59 used means 59.5 s run
  // and exactly 59 ticks counted.
  step(GetParam().used + 0.5);
  // Called directly with the enemies still standing, so the result depends on the clock alone and
  // not on the wave flow.
  game().LevelComplete();
  EXPECT_EQ(game().remainingTime(), 180 - GetParam().used);
  EXPECT_TRUE(shown("UI/Complete/Star1"));
  EXPECT_EQ(shown("UI/Complete/Star2"), GetParam().stars >= 2);
  EXPECT_EQ(shown("UI/Complete/Star3"), GetParam().stars == 3);
  const int left = 180 - GetParam().used;
  EXPECT_EQ(text("UI/Complete/Score"), "200");
  // Each second left is worth 2. With 59 used, 121 are left, giving a bonus of 242 and a total of
  // 442.
  EXPECT_EQ(text("UI/Complete/Bonus"), std::to_string(2 * left));
  EXPECT_EQ(text("UI/Complete/Total"), std::to_string(200 + 2 * left));
  EXPECT_EQ(prefs().getInt("Cash"), 200) << "the score, not the total";
  EXPECT_EQ(prefs().getInt("level0"), 1);
  EXPECT_FALSE(game().isGame);
  EXPECT_FALSE(shown("UI/GamePlay"));
}

// The cases sit on both sides of each limit. 121 s left gives three stars and 120 gives two; 61
// still gives two and 60 gives one.
INSTANTIATE_TEST_SUITE_P(TimeLeft, Stars,
                         ::testing::Values(StarCase{59, 3}, StarCase{60, 2}, StarCase{119, 2}, StarCase{120, 1},
                                           StarCase{170, 1}));

// The rate count goes from 0 to 1 on the first completion. The second one shows the rating panel
// in place of the complete panel and sets the count back to 0.
TEST_F(LevelFlow, EverySecondCompletionOffersTheRatingInsteadUntilItIsDone) {
  startLevel(5);
  game().LevelComplete();
  EXPECT_TRUE(shown("UI/Complete"));
  EXPECT_EQ(prefs().getInt("rate"), 1);
  EXPECT_EQ(prefs().getInt("level4"), 1);
  // Loading again gives fresh panels, while the stored count of 1 carries over and makes this the
  // second completion.
  startLevel(5);
  game().LevelComplete();
  EXPECT_TRUE(shown("UI/RateUs"));
  EXPECT_FALSE(shown("UI/Complete"));
  EXPECT_EQ(prefs().getInt("rate"), 0);
  prefs().setInt("rateDone", 1);
  // Three rounds are more than one full period of two, so a rating that was still due would
  // appear.
  for (int i = 0; i < 3; ++i) {
    startLevel(5);
    game().LevelComplete();
    EXPECT_EQ(prefs().getInt("rate"), 0);
    EXPECT_TRUE(shown("UI/Complete"));
  }
}

// The key is built from the level number less one without limiting it, even though level 0 plays
// the first layout.
TEST_F(LevelFlow, CompletingWithLevelZeroStoresTheMinusOneKey) {
  startLevel(0, 3);
  game().LevelComplete();
  EXPECT_EQ(prefs().getInt("level-1"), 1);
}

TEST_F(LevelFlow, InvokedCompletionComesFiveSecondsLaterExceptInSceneIndexTwo) {
  startLevel(1, 1);
  fight();
  game().InvokeLevelComplete();
  EXPECT_FALSE(game().isGame);
  // The two steps straddle the delay: nothing at 4.9 s, the panel by 5.1 s.
  step(4.9);
  EXPECT_FALSE(shown("UI/Complete"));
  step(0.2);
  EXPECT_TRUE(shown("UI/Complete"));
}

TEST_F(LevelFlow, InvokedCompletionDoesNothingInSceneIndexTwo) {
  startLevel(1, 2);
  fight();
  game().InvokeLevelComplete();
  EXPECT_TRUE(game().isGame);
  // Longer than the five-second delay used at the other index, so a completion queued by mistake
  // would have fired.
  step(6);
  EXPECT_FALSE(shown("UI/Complete"));
}

struct EndingCase {
  // Becomes the suffix of the test's name, so it must be unique and hold no spaces or punctuation.
  const char* name;
  bool completeFirst;
};

class Endings : public LevelFixture, public ::testing::WithParamInterface<EndingCase> {};

// Level 3 pays 100 and unlocks under "level2". When the failure comes first, cash, key and rate
// count must all stay untouched by the completion that follows.
TEST_P(Endings, TheFirstEndingOfALevelWinsAndALaterOneDoesNothing) {
  startLevel(3);
  fight();
  step(2.5);
  if (GetParam().completeFirst) {
    game().LevelComplete();
    game().LevelFailed();
  } else {
    game().LevelFailed();
    game().LevelComplete();
  }
  // Gives anything the second ending might have started a second to show itself.
  step(1);
  EXPECT_EQ(shown("UI/Complete"), GetParam().completeFirst);
  EXPECT_EQ(shown("UI/Failed"), !GetParam().completeFirst);
  EXPECT_EQ(prefs().getInt("Cash"), GetParam().completeFirst ? 100 : 0);
  EXPECT_EQ(prefs().has("level2"), GetParam().completeFirst) << "no unlock after a failure";
  EXPECT_EQ(prefs().getInt("rate"), GetParam().completeFirst ? 1 : 0);
  EXPECT_FALSE(game().isGame);
}

INSTANTIATE_TEST_SUITE_P(Order, Endings,
                         ::testing::Values(EndingCase{"CompleteThenFailed", true}, EndingCase{"FailedThenComplete", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFlow, TheIntroductionButtonNeverRevivesAFighterWhoIsDown) {
  startLevel(1);
  game().IntroductionPanel(1);  // the start: the fight runs
  ASSERT_TRUE(game().isGame);
  game().player->get<PlayerHealth>()->health = 0;
  game().isGame = false;  // down, the continue offer on its way
  // The same call that started the fight above must leave isGame false while health is 0.
  game().IntroductionPanel(1);  // a last-stage fade ending now
  EXPECT_FALSE(game().isGame);
  // Restores health and sets isGame, so the next IntroductionPanel call no longer meets a fighter
  // at 0.
  game().RewardPlayer();
  game().IntroductionPanel(1);  // with the fight running again it resumes as before
  EXPECT_TRUE(game().isGame);
  EXPECT_TRUE(shown("UI/GamePlay"));
}

// Accepting the offer brings the fighter back with 50 health and resumes the fight; skipping it
// fails the level.
TEST_F(LevelFlow, TheContinueOfferRewardsOrFails) {
  startLevel(1);
  fight();
  auto* health = game().player->get<PlayerHealth>();
  health->health = 0;
  game().isGame = false;
  game().ShowRewardPanel();
  EXPECT_TRUE(shown("UI/Reward"));
  game().RewardPlayer();
  EXPECT_TRUE(game().isGame);
  EXPECT_EQ(health->health, 50);

  game().OnAdSkiped();
  EXPECT_TRUE(shown("UI/Failed"));
  EXPECT_FALSE(game().isGame);
}

TEST_F(LevelFlow, TheContinueCountdownFailsTheLevelAfterSixSecondsWhenNoVideoIsWatched) {
  startLevel(1);
  fight();
  game().isGame = false;
  game().ShowRewardPanel();
  frames(1);
  find("UI/Reward/Countdown")->get<TimeScript>()->StartTime();
  EXPECT_EQ(text("UI/Reward/Countdown"), "00 : 04");
  find("UI/Reward/Countdown")->get<TimeScript>()->OnButtonClick();  // no video is ready: only a click
  // The display counts from 04 to 00 in four one-second steps, and the 0.05 s carries it just past
  // the last. Reaching 00 does not fail the level yet: that comes within the next two seconds,
  // about six in all.
  step(4.05);
  EXPECT_EQ(text("UI/Reward/Countdown"), "00 : 00");
  EXPECT_FALSE(shown("UI/Failed"));
  step(2);
  EXPECT_TRUE(shown("UI/Failed"));
}

}  // namespace
}  // namespace wb::test
