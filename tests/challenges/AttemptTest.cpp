#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "challenges/PopupPauseChallenge.h"
#include "levelplay/BallPanel.h"
#include "tests/challenges/ChallengeWorld.h"

namespace challenges_test {
namespace {

using engine::AdMode;

// The cup challenge (30 seconds, 7 balls) played from the list: every attempt can be finished,
// paused, resumed and left.
class AttemptTest : public ChallengeWorld {
 protected:
  void StartCup(AdMode mode = AdMode::FailLoad) {
    StartGame(mode, {{UserDataManager::CurrentLevelKey, 2}});
    PlayFromList(1);
  }
  void TapPath(const std::string& path) { Tap(*engine::GameObject::Find(path)); }
  void Pause() {
    TapPath("Canvas/GamePanel/Pause");
    RunFor(0.4f);  // it pops up
    ASSERT_NE(Open<PopupPauseChallenge>(), nullptr);
  }
  void PausePopup(const char* button) {
    TapPath(std::string("Canvas/PopupLayer/PopupPauseChallenge/Panel/") + button);
  }
  int Spawners() const { return static_cast<int>(engine->FindObjectsOfType<BallSpawner>().size()); }
  // The attempt is over for good: normal play waits on its start panel and nothing of the
  // challenge comes back, however long one waits.
  void ExpectLeft() {
    EXPECT_FALSE(Level().IsChallenge());
    EXPECT_FALSE(Level().timerPanel->activeSelf());
    EXPECT_FALSE(Level().waitPanel->activeSelf());
    EXPECT_TRUE(TapToStartShown());
    EXPECT_TRUE(OpenPopups().empty());
    RunFor(40);
    EXPECT_TRUE(OpenPopups().empty()) << "no failed popup over normal play";
    EXPECT_FALSE(Level().CountdownTween() && Level().CountdownTween()->IsActive());
    EXPECT_TRUE(EventsNamed("failed_challenge").empty());
    EXPECT_EQ(Stored(StateKey(1)), 3) << "the attempt counts as failed";
  }
};

// The HUD's pause stops the clock behind its popup; RESUME lets it run on from where it stood.
TEST_F(AttemptTest, ThePauseStopsTheCountdownUntilResumed) {
  StartCup();
  EXPECT_FALSE(engine::GameObject::Find("Canvas/GamePanel/Challenges")) << "the list is put away";
  ASSERT_TRUE(LeadInOver());
  RunFor(3);
  ASSERT_NO_FATAL_FAILURE(Pause());
  const int score = Level().score;
  EXPECT_FALSE(CountdownRunning());
  RunFor(10);
  EXPECT_EQ(Level().score, score);
  PausePopup("Resume");
  EXPECT_EQ(Open<PopupPauseChallenge>(), nullptr);
  EXPECT_TRUE(CountdownRunning());
  RunFor(2);
  EXPECT_EQ(Level().score, score - 2);
}

// GIVE UP on the pause leaves the attempt for normal play for good.
TEST_F(AttemptTest, GivingUpFromThePauseLeavesTheAttempt) {
  StartCup();
  ASSERT_TRUE(LeadInOver());
  RunFor(5);
  ASSERT_NO_FATAL_FAILURE(Pause());
  PausePopup("GiveUp");
  EXPECT_EQ(LevelCreator::Instance()->Level(), LevelCreator::Instance()->LevelTableFor(2));
  ExpectLeft();
}

// The lead-in takes every tap, so no player's hand ends an attempt there; the controller's
// give-up still may, and it cancels the lead-in's tween and its wait on "START" with the attempt:
// no countdown starts in normal play.
class LeadInGiveUpTest : public AttemptTest, public ::testing::WithParamInterface<float> {};

TEST_P(LeadInGiveUpTest, GivingUpDuringTheLeadInCancelsIt) {
  StartCup();
  RunFor(GetParam());
  ASSERT_TRUE(Level().waitPanel->activeSelf());
  Level().GiveUpChallenge();
  ExpectLeft();
  EXPECT_FALSE(Level().LeadInTween() && Level().LeadInTween()->IsActive());
}

INSTANTIATE_TEST_SUITE_P(Moments, LeadInGiveUpTest, ::testing::Values(1.0f, 3.4f),
                         [](const auto& info) {
                           return std::string(info.param < 3 ? "DuringTheCount" : "OnStart");
                         });

// The countdown stands still under the settings and the market too.
class UnderPopupTest : public AttemptTest,
                       public ::testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(UnderPopupTest, TheCountdownStandsStillUnderThePopup) {
  const auto& paths = GetParam();  // the HUD's button, then the popup's close
  StartCup();
  ASSERT_TRUE(LeadInOver());
  RunFor(2);
  TapPath(paths[0]);
  RunFor(0.4f);
  const int score = Level().score;
  RunFor(8);
  EXPECT_EQ(Level().score, score);
  EXPECT_FALSE(CountdownRunning());
  TapPath(paths[1]);
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_TRUE(CountdownRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Popups, UnderPopupTest,
    ::testing::Values(std::vector<const char*>{"Canvas/GamePanel/Top/Settings",
                                               "Canvas/PopupLayer/PopupSettings/Panel/Close"},
                      std::vector<const char*>{"Canvas/GamePanel/Market",
                                               "Canvas/PopupLayer/PopupMarket/Panel/Close"}),
    [](const auto& info) { return std::string(info.index == 0 ? "Settings" : "Market"); });

// A boom that waits for its ball when a challenge is started from the list ends with the level
// it was asked for; the challenge's own level plays without it.
TEST_F(AttemptTest, AChallengeStartedDuringABoomEndsTheBoom) {
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 2}});
  Tap(Level().tapToStartPanel->gameObject());
  RunFor(1.5f);
  Tap(engine->FindObjectsOfType<BallSpawner>().front()->gameObject());
  RunFor(1);
  TapPath("Canvas/GamePanel/Boom");
  ASSERT_TRUE(Level().isBoomMode);
  PlayFromList(1);
  EXPECT_TRUE(Level().IsChallenge());
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_FALSE(Level().boomInstruction->activeSelf()) << "no hint over the challenge's spawners";
  ASSERT_TRUE(LeadInOver());
  EXPECT_TRUE(Level().ballPanel()->gameObject().activeSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BoomButtonFree", 0), 0) << "the free boom is kept";
}

// The last ball drops just before the time runs out: the pod is solved under the failed popup,
// where it cannot be won, and the paid retry finds the level whole: its spawners, its check, and
// a win at the end of it.
TEST_F(AttemptTest, APodSolvedAsTheTimeRunsOutLeavesTheRetryWinnable) {
  StartCup(AdMode::Watch);
  ASSERT_TRUE(LeadInOver());
  const int spawners = Spawners();
  ASSERT_GT(spawners, 0);
  while (Remaining() > 1) {
    for (BallSpawner* s : engine->FindObjectsOfType<BallSpawner>()) {
      if (Level().GetCurrentBallAmount(s->index) <= 0) continue;
      Tap(s->gameObject());
      RunFor(0.5f);
      break;
    }
  }
  ASSERT_TRUE(RunUntil([this] { return Level().score == 1; }, 40));
  RunFor(0.85f);
  for (BallSpawner* s : engine->FindObjectsOfType<BallSpawner>()) {
    if (Level().GetCurrentBallAmount(s->index) > 0) Tap(s->gameObject());
  }
  ASSERT_EQ(Remaining(), 0);
  ASSERT_TRUE(RunUntil([this] { return Open<PopupFailedChallenge>() != nullptr; }, 2))
      << ::testing::PrintToString(OpenPopups());
  RunFor(4);  // the pod settles, solved
  ASSERT_TRUE(Level().CheckHasActiveBall());
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"PopupFailedChallenge"})
      << "no win check under the failed popup";
  EXPECT_EQ(Spawners(), spawners);

  ASSERT_TRUE(WaitForVideo());
  Tap(*engine::GameObject::Find("Canvas/PopupLayer/PopupFailedChallenge/Panel/Retry"));
  WatchVideo();
  ASSERT_TRUE(OpenPopups().empty());
  EXPECT_TRUE(CountdownRunning());
  EXPECT_TRUE(Level().IsInvoking(LevelManager::kCheckValid)) << "the check runs";
  EXPECT_EQ(Spawners(), spawners);
  EXPECT_TRUE(Level().ballPanel()->gameObject().activeSelf());
  DropAll();
  ASSERT_TRUE(RunUntil([this] { return Open<PopupWinChallenge>() != nullptr; }, 10))
      << "the retry can be won";
}

}  // namespace
}  // namespace challenges_test
