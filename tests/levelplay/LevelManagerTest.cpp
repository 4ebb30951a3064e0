/*
 * Drives a LevelManager inside a started game and checks when a level counts as solved, how ball
 * counts move, what a restart or a challenge retry resets, and what follows a win. Tests start the
 * game, often with chosen save values, then call the manager or raise one of the static Events.
 * Step or RunFor lets the game react before popups, saved progress, logs and service records are
 * read. Popup templates are swapped on the manager after the start and before the event that opens
 * them. Levels in the save are 0-based, so saved level 6 is reported as level 7.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectPooler.h"
#include "levelplay/Ball.h"
#include "levelplay/BallPanel.h"
#include "levelplay/Events.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LineChecker.h"
#include "levelplay/TapToStartPanel.h"
#include "market/MarketManager.h"
#include "platform/AssetDatabase.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ReviewService.h"
#include "platform/services/ServiceEventLog.h"
#include "platform/ui/Button.h"
#include "tests/levelplay/LevelWorld.h"

namespace level_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Counts the line colour events the controller's check raises.
class CheckListener : public engine::Component {
 public:
  // Both counters run from Awake and are not reset, so a test interested in a later stretch has to
  // subtract an earlier reading.
  int valid = 0;
  int notValid = 0;
  bool WantsFrameUpdates() const override { return false; }
  void Awake() override {
    // The events are static and do not belong to this component, so OnDestroy removes the same
    // handlers; otherwise they could be called on a destroyed listener.
    Events::OnValid.Add(this, &CheckListener::OnValid);
    Events::OnNotValid.Add(this, &CheckListener::OnNotValid);
  }
  void OnDestroy() override {
    Events::OnValid.Remove(this, &CheckListener::OnValid);
    Events::OnNotValid.Remove(this, &CheckListener::OnNotValid);
  }
  void OnValid() { ++valid; }
  void OnNotValid() { ++notValid; }
};

class LevelManagerTest : public LevelWorld {
 protected:
  // A ball in play of radius `radius` whose centre is at height `y`; it has no body, so it
  // stays where it is put.
  Ball& PlaceBall(float y, float radius) {
    // Scale is a diameter, so a radius of 0.25 becomes a scale of 0.5. Size and position are set
    // before the spawn event, which is what makes the manager's check take the ball into account.
    engine::GameObject& o = Make("ProbeBall");
    o.transform().SetLocalScale(engine::Vector3(radius * 2));
    o.transform().SetPosition(engine::Vector3(0, y, 0));
    Ball& ball = o.AddComponent<Ball>();
    ball.Key = "Ball0";
    Events::OnBallSpawnAction(ball);
    return ball;
  }

  // Writes through references into the manager's own list. Spent counts are one half of being
  // solved; the other is that no active ball sticks out above the line.
  void SpendAllCounts() {
    for (auto& info : Manager()->ballInfos) info.SetCurrentAmount(0);
  }

  // An unset panel reference reads as not shown.
  static bool TapToStartShown() {
    TapToStartPanel* panel = Manager()->tapToStartPanel.Get();
    return panel && panel->gameObject().activeSelf();
  }
};

// ---------------------------------------------------------------------------------------------
// The validity check

struct CheckCase {
  // Also used as the suffix of the generated test name, so it has to be unique in the suite and
  // made of letters, digits or underscores.
  const char* name;
  bool withBall;
  float aboveLine;  // how far the ball's top sticks out above the line
  bool ballActive;
  bool solved;
};

class CheckValidTest : public LevelManagerTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckValidTest, SolvesOnlyWhenEveryActiveBallIsAtOrBelowTheLine) {
  const CheckCase& c = GetParam();
  StartGame();
  CheckListener& listener = Make("Listener").AddComponent<CheckListener>();
  Manager()->lineChecker->SetPosition(3.0f);
  SpendAllCounts();
  if (c.withBall) {
    // 2.75 + 0.25 is exactly 3 in floats, so "at the line" is tested exactly.
    Ball& ball = PlaceBall(2.75f + c.aboveLine, 0.25f);
    ball.gameObject().SetActive(c.ballActive);
  }

  // Ends halfway between two checks, so small timing errors do not decide whether the one due at
  // 0.5 s has run. Checks at 0, 0.1, ... 0.5 s make six, and the test asks for five to leave some
  // slack.
  RunFor(0.55f);

  const std::vector<std::string> popups = OpenPopups();
  if (c.solved) {
    EXPECT_THAT(popups, ElementsAre("PopupWinCheck"));
    EXPECT_FALSE(engine->timers().IsInvoking(*Manager(), nullptr)) << "the check stops once solved";
    EXPECT_FALSE(Manager()->restartButton->interactable());
    // Exactly one, because the first solved check ends the repetition; a second event would mean
    // that checks went on behind the popup.
    EXPECT_EQ(listener.valid, 1);
    EXPECT_EQ(listener.notValid, 0);
  } else {
    EXPECT_TRUE(popups.empty());
    // Ten checks a second: one at once and one every 0.1 s.
    EXPECT_GE(listener.notValid, 5);
    EXPECT_EQ(listener.valid, 0);
    EXPECT_TRUE(Manager()->restartButton->interactable());
  }
}

// With the line at 3, a ball raised by 1e-4 has its top at about 3.0001, far more than float
// rounding at that size, and must fail. The inactive ball's top is at 4, yet it is ignored.
// Without a ball, aboveLine and ballActive are not used.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheckValidTest,
    ::testing::Values(CheckCase{"NoBallAndCountsSpent", false, 0, true, true},
                      CheckCase{"TopExactlyAtTheLine", true, 0, true, true},
                      CheckCase{"TopAHairAboveTheLine", true, 1e-4f, true, false},
                      CheckCase{"InactiveBallAboveTheLine", true, 1.0f, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelManagerTest, UnspentCountsKeepTheCheckGoingAndReenableTheButtons) {
  StartGame();
  CheckListener& listener = Make("Listener").AddComponent<CheckListener>();
  // Turned off by hand so that finding it live afterwards proves the running check switched it
  // back on.
  Manager()->restartButton->SetInteractable(false);
  // With no counts left and no ball in play the first check would call the level solved, and the
  // test would no longer cover unspent counts.
  ASSERT_GT(Manager()->GetCurrentBallAmount(0), 0);

  RunFor(0.55f);

  EXPECT_TRUE(OpenPopups().empty());
  // A valid line alone does not win: the event is raised on each check while balls remain to be
  // dropped, but no popup opens.
  EXPECT_GE(listener.valid, 5);
  EXPECT_TRUE(Manager()->restartButton->interactable());
}

TEST_F(LevelManagerTest, ABallFallingOutDuringTheWinCheckResumesTheCheck) {
  StartGame();
  CheckListener& listener = Make("Listener").AddComponent<CheckListener>();
  SpendAllCounts();
  RunFor(0.3f);
  ASSERT_THAT(OpenPopups(), ElementsAre("PopupWinCheck"));

  // The ball goes back to its spawner, as a ball that reached the floor does.
  Manager()->OnIncreaseBallAmount(0);
  Events::OnBallSelectedAction("Ball2");
  // The solved check before the popup has already raised the event, so only the rise from here on
  // counts. Half a second gives about five checks, of which four are asked for.
  const int before = listener.valid;
  RunFor(0.5f);

  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_TRUE(engine->timers().IsInvoking(*Manager(), nullptr));
  EXPECT_GE(listener.valid - before, 4);
  EXPECT_EQ(User()->CurrentLevel(), 0) << "an aborted check wins nothing";
}

// ---------------------------------------------------------------------------------------------
// Ball counts

TEST_F(LevelManagerTest, CountsNeverGoBelowZeroButMayRiseAboveTheLevelsAmount) {
  StartGame();
  Manager()->InitLevel({});  // replaced below by a level of two kinds
  LevelTable::BallItem a{engine::TemplateRef(engine->assets().GetTemplate("balls/Ball0")), 2};
  LevelTable::BallItem b{engine::TemplateRef(engine->assets().GetTemplate("balls/Ball1")), 0};
  // Kinds are addressed by their place in this list: index 0 starts with 2 balls, index 1 with
  // none.
  Manager()->InitLevel({a, b});

  // Three decreases on a count of 2 go 1, 0, 0, and the kind that starts at 0 stays there.
  for (int i = 0; i < 3; ++i) Manager()->OnDecreaseBallAmount(0);
  Manager()->OnDecreaseBallAmount(1);
  EXPECT_EQ(Manager()->GetCurrentBallAmount(0), 0);
  EXPECT_EQ(Manager()->GetCurrentBallAmount(1), 0);
  EXPECT_FALSE(Manager()->CanMakeBall(0));

  // From 0 the count climbs to 3, past the level's 2. GetBallAmount keeps giving the level's own
  // figure, which is what a restart refills to.
  for (int i = 0; i < 3; ++i) Manager()->OnIncreaseBallAmount(0);
  EXPECT_EQ(Manager()->GetCurrentBallAmount(0), 3);
  EXPECT_EQ(Manager()->GetBallAmount(0), 2);
  EXPECT_TRUE(Manager()->CanMakeBall(0));
}

TEST_F(LevelManagerTest, AnIndexOutsideTheLevelIsReportedAndChangesNothing) {
  StartGame();
  // With n kinds the valid indices are 0 to n-1, so n and -1 are the nearest misses on either
  // side. Queries with such an index answer 0 or false.
  const int kinds = static_cast<int>(Manager()->ballInfos.size());
  Manager()->OnDecreaseBallAmount(kinds);
  Manager()->OnIncreaseBallAmount(-1);
  EXPECT_FALSE(Manager()->CanMakeBall(kinds));
  EXPECT_EQ(Manager()->GetCurrentBallAmount(-1), 0);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no ball kind at index"));
}

// ---------------------------------------------------------------------------------------------
// Restart

TEST_F(LevelManagerTest, RestartRefillsTheCountsAndReportsTheReplayedLevel) {
  TempFolder save("replay");
  // Giving the save a real path also puts analytics.jsonl beside it, which is read back below.
  StartGame({{UserDataManager::CurrentLevelKey, 6}}, (save.path() / "save.db").string());
  const int full = Manager()->GetBallAmount(0);
  Manager()->OnDecreaseBallAmount(0);

  Manager()->Restart();

  EXPECT_EQ(Manager()->GetCurrentBallAmount(0), full);
  const engine::ServiceEvent* event = engine::AnalyticsService::Current().Last("replay_level");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->parameters.at("level"), engine::EventValue(7))
      << "the 1-based level, an integer";

  // The log holds one JSON object per line, so the last line read is the latest event. It is read
  // while the game is still running, so the event must have reached the file by the time Restart
  // returns.
  std::ifstream file(save.path() / "analytics.jsonl");
  std::string line, last;
  while (std::getline(file, line)) last = line;
  const engine::Json json = engine::Json::parse(last);
  EXPECT_EQ(json["service"], "analytics");
  EXPECT_EQ(json["name"], "replay_level");
  EXPECT_EQ(json["parameters"]["level"], 7);
  // Checked separately because JSON numbers compare by value: 7.0 would also equal 7.
  EXPECT_TRUE(json["parameters"]["level"].is_number_integer());
}

// A boom belongs to the try it was asked for: a restart ends it, armed or not, and restarts.
TEST_F(LevelManagerTest, RestartDuringABoomEndsItAndRestarts) {
  StartGame();
  Manager()->OnDecreaseBallAmount(0);
  // The flags are set directly instead of playing a boom, which puts the manager in the armed
  // state without needing a bomb or a tap.
  Manager()->isBoomMode = true;
  Manager()->isBoomWait = true;

  Manager()->Restart();

  EXPECT_FALSE(Manager()->isBoomMode);
  EXPECT_FALSE(Manager()->isBoomWait);
  EXPECT_EQ(Manager()->GetCurrentBallAmount(0), Manager()->GetBallAmount(0));
  EXPECT_EQ(engine::AnalyticsService::Current().Count("replay_level"), 1);
}

TEST_F(LevelManagerTest, RestartInAChallengeReportsNothing) {
  StartGame();
  // The challenge flag alone separates this from an ordinary restart: the counts are refilled in
  // the same way, but no replay event is sent.
  Manager()->SetIsChallenge(true);
  Manager()->OnDecreaseBallAmount(0);

  Manager()->Restart();

  EXPECT_EQ(Manager()->GetCurrentBallAmount(0), Manager()->GetBallAmount(0));
  EXPECT_EQ(engine::AnalyticsService::Current().Count("replay_level"), 0);
}

// A challenge's retry after a video takes the restart's steps and then starts a full countdown;
// a boom left running does not keep the paid retry from starting.
struct RetryCase {
  const char* name;
  bool boomArmed;
};

class ChallengeRetryTest : public LevelManagerTest,
                           public ::testing::WithParamInterface<RetryCase> {};

TEST_P(ChallengeRetryTest, RefillsTheCountsAndStartsAFreshCountdown) {
  const RetryCase& c = GetParam();
  StartGame();
  Manager()->SetIsChallenge(true);
  // One ball is used up so that the refill can be seen.
  Manager()->OnDecreaseBallAmount(0);
  Manager()->isBoomMode = c.boomArmed;
  Manager()->isBoomWait = c.boomArmed;

  Manager()->OnRestartChallenge();

  EXPECT_FALSE(Manager()->isBoomMode);
  EXPECT_FALSE(Manager()->isBoomWait);
  EXPECT_EQ(Manager()->GetCurrentBallAmount(0), Manager()->GetBallAmount(0));
  // Asserted first because the next check goes through the tween.
  ASSERT_TRUE(Manager()->CountdownTween()) << "a new countdown runs";
  EXPECT_TRUE(Manager()->CountdownTween()->IsPlaying());
  EXPECT_EQ(Manager()->score, -1);
  EXPECT_EQ(engine::AnalyticsService::Current().Count("replay_level"), 0);
}

INSTANTIATE_TEST_SUITE_P(Retries, ChallengeRetryTest,
                         ::testing::Values(RetryCase{"Retried", false},
                                           RetryCase{"BoomArmed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelManagerTest, AnEmptiedLevelThatCouldNotBeBuiltAgainIsNotWon) {
  StartGame();
  // A challenge without a level table: the clean-up empties the level and builds nothing.
  Manager()->SetIsChallenge(true);

  Manager()->CleanLevel();
  // An emptied level has no counts and no balls, the same state that the NoBallAndCountsSpent case
  // treats as solved. If the check were still running, it would open the win popup within this
  // time.
  RunFor(0.5f);

  EXPECT_FALSE(Manager()->IsInvoking(LevelManager::kCheckValid));
  EXPECT_TRUE(OpenPopups().empty()) << "no win check for a level without balls or counts";
}

// ---------------------------------------------------------------------------------------------
// Winning: the review prompt and the chest

struct ReviewCase {
  // The prompt goes by this number, not by the one after the win: winning at 3 asks for a review
  // and saves 4, while winning at 4 does not ask.
  int levelWon;  // 0-based, before the win
  bool prompted;
};

class ReviewPromptTest : public LevelManagerTest,
                         public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(ReviewPromptTest, RunsOnlyAtItsLevels) {
  const ReviewCase& c = GetParam();
  StartGame({{UserDataManager::CurrentLevelKey, c.levelWon}});

  // Raising the event directly stands for a win check that ran to its end, so no balls have to be
  // played.
  Events::OnFinishCheckAction();
  Step(2);

  const auto& review = engine::ReviewService::Current();
  EXPECT_EQ(review.requestCount(), c.prompted ? 1 : 0);
  EXPECT_EQ(review.launched().size(), c.prompted ? 1u : 0u);
  EXPECT_FALSE(Manager()->IsReviewPending());
  EXPECT_EQ(User()->CurrentLevel(), c.levelWon + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ReviewPromptTest,
    ::testing::Values(ReviewCase{3, true}, ReviewCase{4, false}, ReviewCase{8, true},
                      ReviewCase{15, true}, ReviewCase{23, true}, ReviewCase{30, true},
                      ReviewCase{40, true}, ReviewCase{0, false}, ReviewCase{41, false}),
    [](const auto& info) { return "Level" + std::to_string(info.param.levelWon); });

TEST_F(LevelManagerTest, AFailedReviewRequestLaunchesNothing) {
  StartGame({{UserDataManager::CurrentLevelKey, 3}});
  engine::ReviewService::Current().SetRequestError("no store on this device");

  Events::OnFinishCheckAction();
  Step(2);

  // The failed request still counts as made, and the pending flag must be cleared as well, as it
  // is after a success.
  EXPECT_EQ(engine::ReviewService::Current().requestCount(), 1);
  EXPECT_TRUE(engine::ReviewService::Current().launched().empty());
  EXPECT_FALSE(Manager()->IsReviewPending());
}

// Progress goes up by one per win and wraps from 3 to 0. The wrap opens a chest only if the new
// level is above 5: from progress 3, winning level 4 leads to level 5 and resets without a chest,
// while winning level 5 leads to level 6 and opens one. At progress 2, even a win at level 11 just
// moves it to 3.
struct ChestCase {
  int progress;
  int levelWon;
  bool chest;
  int progressAfter;
};

class ChestDecisionTest : public LevelManagerTest,
                          public ::testing::WithParamInterface<ChestCase> {};

TEST_P(ChestDecisionTest, OpensTheChestBeforeTheWinPopupWhenDue) {
  const ChestCase& c = GetParam();
  StartGame({{UserDataManager::CurrentLevelKey, c.levelWon},
             {UserDataManager::ChessProgressKey, c.progress}});
  // Replaced before the event so that the popups opened by the win can be told apart by name.
  Manager()->popupChessTemplate = PopupTemplate("TestChest");
  Manager()->popupWinTemplate = PopupTemplate("TestWin");

  Events::OnFinishCheckAction();
  Step();

  EXPECT_EQ(User()->ChessProgress(), c.progressAfter);
  if (!c.chest) {
    EXPECT_THAT(OpenPopups(), ElementsAre("TestWin"));
    return;
  }
  // The chest must be alone on screen here; the win popup opens after it closes. The assert also
  // guards the FindPopup call that follows.
  ASSERT_THAT(OpenPopups(), ElementsAre("TestChest"));
  FindPopup("TestChest")->Close(0);
  Step();
  EXPECT_THAT(OpenPopups(), ElementsAre("TestWin"));
}

INSTANTIATE_TEST_SUITE_P(Progress, ChestDecisionTest,
                         ::testing::Values(ChestCase{3, 4, false, 0},  // new level 5 is not above 5
                                           ChestCase{3, 5, true,
                                                     0},  // new level 6: the first chance
                                           ChestCase{3, 11, true, 0}, ChestCase{2, 11, false, 3},
                                           ChestCase{0, 0, false, 1}),
                         [](const auto& info) {
                           return "Progress" + std::to_string(info.param.progress) + "Level" +
                                  std::to_string(info.param.levelWon);
                         });

TEST_F(LevelManagerTest, WithoutAWinPopupTheNextLevelIsBuiltAtOnce) {
  StartGame();
  Manager()->popupWinTemplate = {};
  // The game starts at level 0, so index 1 is the level due after one win. The pointer is compared
  // below, which shows that this very table was built.
  const LevelTable* second = Creator()->StartList()->GetLevelTable(1);
  // Hidden by hand, so that seeing it again proves that building the next level brought it back.
  Manager()->tapToStartPanel->gameObject().SetActive(false);

  Events::OnFinishCheckAction();
  Step(2);

  EXPECT_EQ(User()->CurrentLevel(), 1);
  EXPECT_EQ(Creator()->Level(), second);
  EXPECT_TRUE(TapToStartShown());
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "no win popup template"));
}

// ---------------------------------------------------------------------------------------------
// After the win popup: the skin offer

struct OfferCase {
  // An offer needs progress 1, a level of at least 5 and a video skin still locked; each refused
  // case breaks one of these. No win happens here, so the level is used as saved.
  const char* name;
  int progress;
  int level;
  bool everySkinUnlocked;
  bool offered;
};

class SkinOfferTest : public LevelManagerTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SkinOfferTest, OffersAVideoSkinBeforeTheTapToStartPanel) {
  const OfferCase& c = GetParam();
  // The challenges these levels unlock were offered before, so none is offered in the skin's
  // place.
  StartGame({{UserDataManager::CurrentLevelKey, c.level},
             {UserDataManager::ChessProgressKey, c.progress},
             {"challengeState1", 1},
             {"challengeState2", 1}});
  if (c.everySkinUnlocked) MarketManager::Instance()->UnlockAll();
  Manager()->popupSkinUnlockedTemplate = PopupTemplate("TestSkin");
  std::vector<const BallType*> offered;
  // Records the skin handed to the popup, which lets the test check both that there was a single
  // offer and which kind of skin it was.
  LevelManager::SetupSkinUnlockedPopup = [&](ZintGames::Popup::PopupBase&, const BallType& t) {
    offered.push_back(&t);
  };
  Manager()->tapToStartPanel->gameObject().SetActive(false);

  Manager()->CleanLevel();
  Step();

  EXPECT_EQ(Creator()->Level(), Creator()->LevelTableFor(c.level)) << "the next level is built";
  if (!c.offered) {
    EXPECT_TRUE(OpenPopups().empty());
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(TapToStartShown());
    return;
  }
  ASSERT_THAT(OpenPopups(), ElementsAre("TestSkin"));
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0]->UnlockType, UnlockType::Video);
  EXPECT_FALSE(TapToStartShown()) << "the panel waits for the offer to close";

  // Closing the offer is what releases the tap-to-start panel, so the level can still be started
  // after an offer is declined.
  FindPopup("TestSkin")->Close(0);
  Step();
  EXPECT_TRUE(TapToStartShown());
}

INSTANTIATE_TEST_SUITE_P(Offers, SkinOfferTest,
                         ::testing::Values(OfferCase{"FirstChance", 1, 5, false, true},
                                           OfferCase{"TooEarly", 1, 4, false, false},
                                           OfferCase{"WrongProgress", 2, 9, false, false},
                                           OfferCase{"NoVideoSkinLeft", 1, 9, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Start of play

TEST_F(LevelManagerTest, TheStartScreenShowsTheLineAndTapToStartThePanels) {
  StartGame();
  ASSERT_FALSE(Manager()->ballPanel()->gameObject().activeSelf()) << "hidden once built";
  EXPECT_TRUE(Manager()->lineChecker->meshRenderer()->enabled()) << "the line over the pod";

  // Raised in place of a real tap; the ball and game panels, hidden on the start screen, come on
  // within a frame.
  Events::OnTapToStartAction();
  Step();
  EXPECT_TRUE(Manager()->ballPanel()->gameObject().activeSelf());
  EXPECT_TRUE(Manager()->gamePanel->gameObject().activeSelf());
  RunFor(0.9f);
  EXPECT_TRUE(Manager()->lineChecker->meshRenderer()->enabled());

  // Every level's start screen: the next one is built with its own line shown.
  Manager()->CleanLevel();
  Step();
  EXPECT_TRUE(Manager()->tapToStartPanel->gameObject().activeSelf());
  EXPECT_TRUE(Manager()->lineChecker->meshRenderer()->enabled());
  // The height must come from the newly built level's data and not be left over from the level
  // before.
  EXPECT_FLOAT_EQ(Manager()->lineChecker->Position(), Creator()->Level()->lineData.Position);
}

}  // namespace
}  // namespace level_test
