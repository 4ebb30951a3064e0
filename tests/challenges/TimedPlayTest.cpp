#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelplay/Ball.h"
#include "levelplay/CountdownWarning.h"
#include "levelplay/ShakeButton.h"
#include "platform/physics/Rigidbody.h"
#include "tests/challenges/ChallengeWorld.h"

namespace challenges_test {
namespace {

using engine::AdMode;

// The cup challenge: 30 seconds, unlocked from level 3.
class TimedPlayTest : public ChallengeWorld {
 protected:
  void StartCup(AdMode mode = AdMode::FailLoad, Prefs prefs = {}) {
    // Stored level 2 is level 3, where the cup unlocks. The list is taken by value so that this
    // entry can be added to whatever the test passes.
    prefs.emplace_back(UserDataManager::CurrentLevelKey, 2);
    StartGame(mode, prefs);
    PlayFromList(1);
  }
  // Runs until the time is up and the failed popup has popped up in full.
  bool TimeOut(float seconds = 36) {
    // The default of 36 seconds covers the whole attempt: 4 for the lead-in and 30 on the clock,
    // with 2 to spare.
    if (!RunUntil([this] { return Open<PopupFailedChallenge>() != nullptr; }, seconds))
      return false;
    RunFor(0.5f);
    return true;
  }
  void TapFailed(const char* button) {
    Tap(*engine::GameObject::Find(std::string("Canvas/PopupLayer/PopupFailedChallenge/Panel/") +
                                  button));
  }
};

TEST_F(TimedPlayTest, CountsThreeTwoOneStartThenRunsTheCountdownToTheFailedPopup) {
  StartCup();
  EXPECT_TRUE(Level().IsChallenge());
  EXPECT_EQ(Open<PopupChallenge>(), nullptr) << "the list closes";
  EXPECT_EQ(Stored(StateKey(1)), 3) << "an attempt counts as failed from its start";
  EXPECT_TRUE(Level().timerPanel->activeSelf());
  EXPECT_EQ(TimeText(), "30");
  EXPECT_GT(Remaining(), 0) << "the challenge's own level is built and playable";
  const char* expected[] = {"3", "2", "1", "START"};
  for (const char* shown : expected) {
    // Each word stands for a second and is looked at in its middle, at 0.5, 1.5, 2.5 and 3.5
    // seconds. After START only 0.4 more is run, which stops at 3.9, just before the lead-in ends;
    // the 0.2 after the loop then crosses the 4 second mark.
    RunFor(0.5f);
    EXPECT_EQ(WaitText(), shown);
    EXPECT_TRUE(Level().waitPanel->activeSelf());
    RunFor(shown == expected[3] ? 0.4f : 0.5f);
  }
  EXPECT_FALSE(CountdownRunning());
  EXPECT_TRUE(Level().waitPanel->activeSelf());
  RunFor(0.2f);
  EXPECT_FALSE(Level().waitPanel->activeSelf()) << "the lead-in ends 4 seconds in";
  EXPECT_TRUE(CountdownRunning());
  EXPECT_EQ(TimeText(), "30");
  EXPECT_EQ(Level().score, 30);

  // About 0.1 seconds of the countdown had already run, so some 9.9 are left here and the label
  // reads 10. The 11 seconds allowed below are enough for the rest.
  RunFor(20);
  EXPECT_EQ(TimeText(), "10");
  EXPECT_EQ(Open<PopupFailedChallenge>(), nullptr);
  ASSERT_TRUE(RunUntil([this] { return Open<PopupFailedChallenge>() != nullptr; }, 11));
  EXPECT_EQ(TimeText(), "0");
  EXPECT_EQ(Level().score, 0);
  EXPECT_TRUE(Level().IsTimeout());
  const auto failed = EventsNamed("failed_challenge");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].parameters.at("id"), engine::EventValue(1));
  EXPECT_EQ(Stored(StateKey(1)), 3);
  EXPECT_EQ(Stored(ScoreKey(1)), 0) << "only a win stores a best time";
}

// The last five seconds pulse red, a pulse a second, and stay red at 0; the retry's fresh
// countdown is white again. Under a popup the countdown and its pulse stand still.
TEST_F(TimedPlayTest, TheLastFiveSecondsPulseRed) {
  StartCup(AdMode::Watch);
  ASSERT_TRUE(LeadInOver());
  engine::GameObject& panel = *Level().timerPanel;
  const auto* warning = panel.GetComponent<CountdownWarning>();
  ASSERT_NE(warning, nullptr);
  const engine::Vector3 rest = panel.transform().localScale();
  const auto red = [&] { return Level().timeText->color() == warning->warnColor; };
  ASSERT_TRUE(RunUntil([this] { return Level().score == 6; }, 30));
  RunFor(0.5f);
  EXPECT_FALSE(warning->Warning());
  EXPECT_EQ(panel.transform().localScale(), rest) << "no pulse before the last five";
  for (int second = 5; second >= 1; --second) {
    SCOPED_TRACE(second);
    ASSERT_TRUE(RunUntil([&] { return Level().score == second; }, 1.1f));
    EXPECT_TRUE(warning->Warning());
    EXPECT_TRUE(red());
    RunFor(0.15f);
    EXPECT_GT(panel.transform().localScale().x, rest.x * 1.1f) << "it swells";
    if (second == 3) {
      Tap("Canvas/GamePanel/Top/Settings");  // the countdown and its pulse stand still under the
                                             // settings
      const engine::Vector3 held = panel.transform().localScale();
      RunFor(2);
      EXPECT_EQ(Level().score, 3);
      EXPECT_EQ(panel.transform().localScale(), held);
      Tap("Canvas/PopupLayer/PopupSettings/Panel/Close");
    }
    RunFor(0.3f);
    EXPECT_EQ(panel.transform().localScale(), rest) << "and settles before the next";
  }
  ASSERT_TRUE(TimeOut(2));
  EXPECT_TRUE(red()) << "the time is up";

  ASSERT_TRUE(WaitForVideo());
  TapFailed("Retry");
  WatchVideo();
  ASSERT_TRUE(CountdownRunning());
  RunFor(0.1f);
  EXPECT_FALSE(warning->Warning());
  EXPECT_FALSE(red());
}

TEST_F(TimedPlayTest, ARetryAfterAVideoStartsAFullCountdownOnTheSameLevelWithTheBallsBack) {
  StartCup(AdMode::Watch);
  ASSERT_TRUE(LeadInOver());
  // Kept to compare by address after the retry: the same table means that the level stayed in
  // place.
  const LevelTable* level = LevelCreator::Instance()->Level();
  BallSpawner* spawner = engine->FindObjectsOfType<BallSpawner>().front();
  Tap(spawner->gameObject());
  RunFor(0.5f);
  Tap(spawner->gameObject());
  ASSERT_TRUE(TimeOut());
  // Seven balls less the two dropped above.
  EXPECT_EQ(Remaining(), 5);
  // The video must be loaded before the tap, since a retry without one leaves the popup standing.
  ASSERT_TRUE(WaitForVideo());

  TapFailed("Retry");
  WatchVideo();
  EXPECT_EQ(Open<PopupFailedChallenge>(), nullptr);
  EXPECT_TRUE(Level().IsChallenge());
  EXPECT_FALSE(Level().waitPanel->activeSelf()) << "no lead-in";
  EXPECT_FALSE(Level().IsTimeout());
  EXPECT_TRUE(CountdownRunning());
  EXPECT_EQ(TimeText(), "30");
  EXPECT_EQ(Remaining(), 7) << "every count is full again";
  EXPECT_FALSE(Level().CheckHasActiveBall());
  EXPECT_EQ(LevelCreator::Instance()->Level(), level) << "the level is not rebuilt";
  EXPECT_EQ(Stored(StateKey(1)), 3);
  EXPECT_TRUE(EventsNamed("video_ads_watch").empty()) << "this retry reports no placement";

  // Letting the time run out again shows that the new countdown is a complete one that ends in the
  // failed popup like the first.
  ASSERT_TRUE(TimeOut());
  EXPECT_EQ(EventsNamed("failed_challenge").size(), 2u) << "each opening reports it";
}

TEST_F(TimedPlayTest, ARetryWithoutAVideoLeavesTheFailedPopup) {
  StartCup(AdMode::FailLoad);
  ASSERT_TRUE(TimeOut());
  TapFailed("Retry");
  // Gives a late video or countdown a second to show up before the popup is checked.
  RunFor(1);
  EXPECT_NE(Open<PopupFailedChallenge>(), nullptr);
  EXPECT_FALSE(CountdownRunning());
}

TEST_F(TimedPlayTest, GivingUpReturnsToTheNormalLevelWithoutTheTimer) {
  StartCup();
  ASSERT_TRUE(TimeOut());
  TapFailed("GiveUp");
  EXPECT_EQ(Open<PopupFailedChallenge>(), nullptr);
  EXPECT_FALSE(Level().IsChallenge());
  EXPECT_FALSE(Level().timerPanel->activeSelf());
  // A challenge does not move the stored level, so giving up leads back to the table for the same
  // 2.
  EXPECT_EQ(LevelCreator::Instance()->Level(), LevelCreator::Instance()->LevelTableFor(2));
  EXPECT_TRUE(TapToStartShown());
  EXPECT_EQ(Stored(StateKey(1)), 3);
}

TEST_F(TimedPlayTest, APassedChallengeStaysPassedWhenItsTimeRunsOut) {
  StartCup(AdMode::FailLoad, {{"challengeState1", 2}, {"challengeScore1", 12}});
  ASSERT_TRUE(TimeOut());
  // Both the start and the timeout count as failure, yet neither replaces the stored pass, and the
  // best time of 12 stays because only a win writes it.
  EXPECT_EQ(Stored(StateKey(1)), 2);
  EXPECT_EQ(Stored(ScoreKey(1)), 12);
}

// A ball that falls out during the win check aborts it; the countdown that the check paused
// runs on with the check, so the attempt can still time out.
TEST_F(TimedPlayTest, AWinCheckAbortedByAFallingBallLetsTheCountdownRunOn) {
  StartCup();
  ASSERT_TRUE(LeadInOver());
  // Spends every count, after which the check is expected to open within 8 seconds.
  DropAll();
  ASSERT_TRUE(RunUntil([this] { return engine->FindObjectOfType<PopupWinCheck>() != nullptr; }, 8));
  EXPECT_FALSE(CountdownRunning()) << "the check pauses the clock";
  const int paused = Level().score;
  RunFor(0.3f);
  EXPECT_EQ(Level().score, paused);

  Ball* ball = nullptr;
  for (const auto& b : Level().ActiveBallList()) {
    // The list may hold empty handles and inactive balls, so only an active one is picked to fall
    // out.
    if (b && b->gameObject().activeSelf()) ball = b.Get();
  }
  ASSERT_NE(ball, nullptr);
  ball->physicsBody()->MovePosition({6, -0.4f, ball->GetPosition().z});  // just above the floor
  ASSERT_TRUE(RunUntil([this] { return engine->FindObjectOfType<PopupWinCheck>() == nullptr; }, 3));
  EXPECT_TRUE(CountdownRunning());
  // The score moves in whole seconds, so a little over two are run to be sure that it has dropped.
  RunFor(2.1f);
  EXPECT_LT(Level().score, paused);
  ASSERT_TRUE(TimeOut()) << "with a count left to drop, the time runs out";
}

// A full-screen video suspends the game: the countdown, the balls and the game's clock stand
// still under it and go on where they were; the video's screen and the frames keep running.
TEST_F(TimedPlayTest, TheGameStandsStillUnderAShakeVideo) {
  StartCup(AdMode::Watch, {{"ShakeButtonFree", 1}});
  ASSERT_TRUE(LeadInOver());
  ASSERT_TRUE(WaitForVideo());
  BallSpawner* spawner = engine->FindObjectsOfType<BallSpawner>().front();
  Tap(spawner->gameObject());
  RunFor(0.2f);  // the ball is on its way down
  Ball* falling = Level().ActiveBallList().front().Get();
  ASSERT_NE(falling, nullptr);
  ShakeButton* shake = engine->FindObjectOfType<ShakeButton>();
  Tap(shake->gameObject());
  Step(2);
  ASSERT_TRUE(Network().showing());
  const int score = Level().score;
  const double gameTime = engine->time();
  const engine::Vector3 at = falling->GetPosition();
  const int64_t frames = engine->frameCount();
  RunFor(3);
  EXPECT_TRUE(Network().showing());
  EXPECT_EQ(engine->frameCount(), frames + 180) << "the frames go on";
  EXPECT_EQ(engine->time(), gameTime) << "the game's clock does not";
  EXPECT_EQ(falling->GetPosition(), at) << "nor do the balls";
  EXPECT_EQ(Level().score, score) << "nor does the countdown";
  WatchVideo(30);
  EXPECT_LT(engine->time() - gameTime, 0.2) << "no more than the frames around the video";
  EXPECT_TRUE(CountdownRunning());
  EXPECT_GE(Level().score, score - 1);
  EXPECT_TRUE(shake->IsReadyToUse()) << "the video granted the shake";
  EXPECT_TRUE(shake->IsPulsing()) << "the waiting shake shows itself";
  Tap(shake->gameObject());
  EXPECT_FALSE(shake->IsPulsing());
  EXPECT_FALSE(shake->IsReadyToUse());
}

// A video that cannot be shown buys nothing and holds nothing: the countdown runs on and the
// button goes back to waiting for a video.
TEST_F(TimedPlayTest, AVideoThatFailsToShowLeavesTheCountdownRunning) {
  StartCup(AdMode::FailShow, {{"ShakeButtonFree", 1}});
  ASSERT_TRUE(LeadInOver());
  ASSERT_TRUE(WaitForVideo());
  ShakeButton* shake = engine->FindObjectOfType<ShakeButton>();
  Tap(shake->gameObject());
  Step(2);
  EXPECT_FALSE(Network().showing());
  const int score = Level().score;
  RunFor(3);
  EXPECT_TRUE(CountdownRunning());
  EXPECT_LE(Level().score, score - 2) << "the countdown went on";
  EXPECT_FALSE(shake->IsReadyToUse()) << "no shake for a video not watched";
  EXPECT_TRUE(shake->IsInvoking("CheckButtonReady")) << "the button waits for the next video";
}

// The shake is paid for around the drop that solves the pod: the video is answered while the
// balls are where they were at the press, so the challenge is won after it, and nothing starts
// the countdown again under the won popup: no failed popup over it, one reward, one event.
TEST_F(TimedPlayTest, AShakeVideoAroundTheWinningDropLeavesTheWonChallengeAlone) {
  StartCup(AdMode::Watch, {{"ShakeButtonFree", 1}});
  ASSERT_TRUE(LeadInOver());
  ASSERT_TRUE(WaitForVideo());
  const int before = Balance();
  for (int left = Remaining(); left > 1; left = Remaining()) {
    for (BallSpawner* s : engine->FindObjectsOfType<BallSpawner>()) {
      if (Level().GetCurrentBallAmount(s->index) <= 0) continue;
      Tap(s->gameObject());
      RunFor(0.5f);
      break;
    }
  }
  for (BallSpawner* s : engine->FindObjectsOfType<BallSpawner>()) {
    if (Level().GetCurrentBallAmount(s->index) > 0) Tap(s->gameObject());
  }
  ASSERT_EQ(Remaining(), 0);
  Tap(engine->FindObjectOfType<ShakeButton>()->gameObject());
  Step(2);
  ASSERT_TRUE(Network().showing()) << "the shake asked for its video before the pod settled";
  WatchVideo(30);
  EXPECT_EQ(Open<PopupWinChallenge>(), nullptr) << "nothing was won under the video";
  ASSERT_TRUE(RunUntil([this] { return Open<PopupWinChallenge>() != nullptr; }, 10));
  RunFor(40);  // longer than the whole countdown
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"PopupWinChallenge"});
  EXPECT_FALSE(CountdownRunning());
  EXPECT_FALSE(Level().IsTimeout());
  Tap(*engine::GameObject::Find("Canvas/PopupLayer/PopupWinChallenge/Panel/Claim"));
  RunFor(0.5f);
  EXPECT_EQ(Balance(), before + Challenge(1).coin);
  EXPECT_EQ(EventsNamed("win_challenge").size(), 1u);
  EXPECT_TRUE(EventsNamed("failed_challenge").empty());
  EXPECT_EQ(Stored(StateKey(1)), 2) << "passed";
}

TEST_F(TimedPlayTest, NoNewlyUnlockedChallengeOffersNothing) {
  // No level is seeded, so no challenge is newly unlocked; the call must return false and open
  // nothing.
  StartGame(AdMode::FailLoad);
  EXPECT_FALSE(Level().OpenPlayChallengePopup());
  EXPECT_TRUE(OpenPopups().empty());
}

}  // namespace
}  // namespace challenges_test
