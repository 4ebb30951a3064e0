/*
 * Drives LevelTools through a boom's life and a shake, with the fixture's own fields standing in
 * for the level. The tools, the HUD links and the challenge clock are wired to those fields, so a
 * test sets a flag, calls the tools, then reads back flags, hint, ball panel and bombs. A boom
 * runs from StartBoom to PlaceBomb, and CancelBoom may end it at either stage. Nothing here taps a
 * ball, so the tests set isBoomWait themselves before PlaceBomb.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/ZintBehaviour.h"
#include "levelplay/BallPanel.h"
#include "levelplay/Boom.h"
#include "levelplay/ChallengeClock.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LevelHudLinks.h"
#include "levelplay/LevelTools.h"
#include "levelplay/LineChecker.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

// A bare behaviour that the clock is given as its runner; it has no frame work of its own, so it
// turns frame updates off.
class ToolsRunner : public ZintBehaviour {
 public:
  bool WantsFrameUpdates() const override { return false; }
};

// The tools on a hint and a ball panel of their own, in a level whose state the test sets.
class LevelToolsTest : public PlayWorld {
 protected:
  // Order matters: the hint and the ball panel must exist before the HUD links take them, and the
  // links and the clock before the tools, which are handed both by dereferencing.
  void SetUp() override {
    PlayWorld::SetUp();
    runner = &Make("Runner").AddComponent<ToolsRunner>();
    hint = &Make("Hint");
    // A size other than 1, so that a breath starting from a fixed scale of 1 instead of the hint's
    // own size would be noticed.
    hint->transform().SetLocalScale(engine::Vector3(2));
    hint->SetActive(false);
    ballPanel = &Make("Panel").AddComponent<BallPanel>();
    boomTemplate = engine::TemplateRef(TemplateNamed("effects/Bomb"));
    // Keeps each call's value in order, so a test can check both how often the listeners were told
    // and what they heard.
    onCancelled.AddListener(nullptr, [this](bool chosen) { cancels.push_back(chosen); });
    hud = std::make_unique<LevelHudLinks>(
        LevelHudLinks::Refs{lineChecker, ballPanel, tapToStart, gamePanel, hint, restart, boom,
                            waitPanel, waitText, timerPanel, timeText},
        paths);
    // The first hook gives a limit of 30, which is why the tests run 30.2 seconds to be just past
    // the time-out.
    clock = std::make_unique<ChallengeClock>(
        *runner, ChallengeClock::Panels{waitPanel, waitText, timerPanel, timeText}, score, onSecond,
        ChallengeClock::Hooks{[] { return 30.0f; }, [] { return false; }, {}});
    // The level's state is read through lambdas at the moment of each call, so a test can flip
    // challenge, hasBall or checking between two calls without building the tools again.
    tools = std::make_unique<LevelTools>(
        LevelTools::Boom{isBoomMode, isBoomWait, boomTemplate, hint, onCancelled}, *hud, *clock,
        LevelTools::Level{[this] { return challenge; }, [this] { return hasBall; },
                          [this] { return checking; }, [this] { ++shakes; }});
  }
  // Taken down in the reverse of the order they were built: the tools were given the links and the
  // clock, and all three work on objects of the world that the base class ends last.
  void TearDown() override {
    tools.reset();
    clock.reset();
    hud.reset();
    PlayWorld::TearDown();
  }

  int Bombs() const { return static_cast<int>(engine->FindObjectsOfType<Boom>().size()); }

  bool isBoomMode = false, isBoomWait = false;
  // The defaults describe a level where a boom is allowed, so a test changes only what it is
  // about.
  bool challenge = false, hasBall = true, checking = true;
  int shakes = 0;
  int32_t score = 0;
  std::vector<bool> cancels;
  engine::Action<bool> onCancelled;
  engine::Action<int> onSecond;
  engine::TemplateRef boomTemplate;
  ToolsRunner* runner = nullptr;
  engine::Ref<LineChecker> lineChecker;
  engine::Ref<BallPanel> ballPanel;
  engine::Ref<TapToStartPanel> tapToStart;
  engine::Ref<GamePanel> gamePanel;
  engine::Ref<engine::GameObject> hint, waitPanel, timerPanel;
  engine::Ref<engine::Button> restart, boom;
  engine::Ref<engine::Label> waitText, timeText;
  LevelHudLinks::Paths paths;
  std::unique_ptr<LevelHudLinks> hud;
  std::unique_ptr<ChallengeClock> clock;
  std::unique_ptr<LevelTools> tools;
};

// When a boom is refused: nothing changes.
struct RefusedCase {
  // The rows below fill these fields by position, so a new or moved flag means changing each row.
  const char* name;
  bool hasBall, checking, challenge, timedOut, boomMode, boomWait;
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct; without it a failure would print raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class LevelToolsRefusedTest : public LevelToolsTest,
                              public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(LevelToolsRefusedTest, RefusesTheBoomAndChangesNothing) {
  const RefusedCase& c = GetParam();
  hasBall = c.hasBall;
  checking = c.checking;
  challenge = c.challenge;
  // The time-out is not a flag of the fixture, so the real clock is run past its 30 seconds to
  // reach it.
  if (c.timedOut) {
    clock->StartCountdown();
    RunFor(30.2f);
    ASSERT_TRUE(clock->IsTimeout());
  }
  isBoomMode = c.boomMode;
  isBoomWait = c.boomWait;
  EXPECT_FALSE(tools->StartBoom());
  // Compared with the row's values, not with false: BombCountingDown starts with both flags set
  // and must keep both.
  EXPECT_EQ(isBoomMode, c.boomMode);
  EXPECT_EQ(isBoomWait, c.boomWait);
  EXPECT_TRUE(ballPanel->gameObject().activeSelf());
  EXPECT_FALSE(hint->activeSelf());
}

// The first three rows each break one condition for a boom, and the last two start with a boom
// already under way. The names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelToolsRefusedTest,
    ::testing::Values(RefusedCase{"NoBallInPlay", false, true, false, false, false, false},
                      RefusedCase{"CheckStopped", true, false, false, false, false, false},
                      RefusedCase{"ChallengeTimedOut", true, true, true, true, false, false},
                      RefusedCase{"BoomWaitingForABall", true, true, false, false, true, false},
                      RefusedCase{"BombCountingDown", true, true, false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The clock stays timed out after the first check that fails, so switching challenge off alone
// must allow the tools again.
TEST_F(LevelToolsTest, CanUseOnlyInPlayWithNoBoomAndTimeLeft) {
  EXPECT_TRUE(tools->CanUse());
  challenge = true;
  EXPECT_TRUE(tools->CanUse()) << "a challenge with time left";
  clock->StartCountdown();
  RunFor(30.2f);
  EXPECT_FALSE(tools->CanUse());
  challenge = false;
  EXPECT_TRUE(tools->CanUse()) << "a time-out counts only in a challenge";
  checking = false;
  EXPECT_FALSE(tools->CanUse());
}

TEST_F(LevelToolsTest, BoomShowsItsHintWaitsForABallAndPlacesTheBomb) {
  ASSERT_TRUE(tools->StartBoom());
  EXPECT_TRUE(isBoomMode);
  EXPECT_FALSE(ballPanel->gameObject().activeSelf()) << "no dropping while choosing";
  EXPECT_TRUE(hint->activeSelf());
  RunFor(0.25f);
  EXPECT_GT(hint->transform().localScale().x, 2.0f) << "the hint breathes";

  const engine::Vector3 at(1, 2, 0);
  isBoomWait = true;  // the tapped ball says so
  tools->PlaceBomb(at);
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(engine::NamedTween::Count(*hint), 0);
  ASSERT_EQ(Bombs(), 1);
  EXPECT_EQ(engine->FindObjectOfType<Boom>()->transform().position(), at);
}

// The check halfway makes sure the first boom really left the hint off size; if it still stood at
// 2, the last line would prove nothing.
TEST_F(LevelToolsTest, EveryBoomBreathesFromTheHintsOwnSize) {
  ASSERT_TRUE(tools->StartBoom());
  RunFor(0.3f);
  tools->CancelBoom();
  ASSERT_NE(hint->transform().localScale().x, 2.0f) << "stopped mid-breath";
  ASSERT_TRUE(tools->StartBoom());
  EXPECT_EQ(hint->transform().localScale().x, 2.0f);
}

// Cancelling at each stage of a boom: the hint and the bomb go, the panel comes back, the
// listeners learn whether a ball had been chosen, and a challenge's clock goes on.
struct CancelCase {
  const char* name;
  bool chooseBall;
  bool challenge;
};
void PrintTo(const CancelCase& c, std::ostream* os) {
  *os << c.name;
}

class LevelToolsCancelTest : public LevelToolsTest,
                             public ::testing::WithParamInterface<CancelCase> {};

// The countdown starts and is held in all four rows, challenge or not, so whether it plays after
// the cancel shows who released the hold.
TEST_P(LevelToolsCancelTest, EndsTheBoomAndGivesBackWhatItHeld) {
  challenge = GetParam().challenge;
  clock->StartCountdown();
  ASSERT_TRUE(tools->StartBoom());
  clock->SetHeld(ChallengeClock::kHoldTool, true);  // as the boom button does for its press
  if (GetParam().chooseBall) {
    isBoomWait = true;
    tools->PlaceBomb({0, 1, 0});
    ASSERT_EQ(Bombs(), 1);
  }
  RunFor(0.5f);
  tools->CancelBoom();
  EXPECT_FALSE(isBoomMode);
  EXPECT_FALSE(isBoomWait);
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(engine::NamedTween::Count(*hint), 0);
  EXPECT_TRUE(ballPanel->gameObject().activeSelf());
  EXPECT_EQ(cancels, std::vector<bool>{GetParam().chooseBall});
  Step();
  EXPECT_EQ(Bombs(), 0);
  EXPECT_EQ(clock->CountdownTween()->IsPlaying(), GetParam().challenge)
      << "only a challenge's boom lets go of its clock";
  RunFor(2.5f);
  EXPECT_EQ(Bombs(), 0) << "no blast after all";

  // The first cancel cleared the boom mode, so a second must not tell the listeners again.
  tools->CancelBoom();
  EXPECT_EQ(cancels.size(), 1u) << "no boom, nothing to cancel";
}

INSTANTIATE_TEST_SUITE_P(Stages, LevelToolsCancelTest,
                         ::testing::Values(CancelCase{"ChoosingABall", false, false},
                                           CancelCase{"BombPlaced", true, false},
                                           CancelCase{"ChoosingInAChallenge", false, true},
                                           CancelCase{"BombPlacedInAChallenge", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The template is emptied after the tools were built, which works because they refer to the
// fixture's field and do not keep a copy.
TEST_F(LevelToolsTest, WithoutABombTemplateTheChoiceIsSkippedWithAWarning) {
  boomTemplate = engine::TemplateRef();
  ASSERT_TRUE(tools->StartBoom());
  tools->PlaceBomb({0, 1, 0});
  EXPECT_EQ(Bombs(), 0);
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_TRUE(
      engine::Log::Contains(engine::LogLevel::Warning, "LevelManager: no boom template; skipped"));
}

TEST_F(LevelToolsTest, ShakeJoltsThePodWithoutTouchingTheBoom) {
  tools->Shake();
  EXPECT_EQ(shakes, 1);
  EXPECT_FALSE(isBoomMode);
  EXPECT_TRUE(tools->CanUse());
}

}  // namespace
}  // namespace play_test
