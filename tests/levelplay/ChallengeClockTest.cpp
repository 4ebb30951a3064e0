/*
 * Drives a ChallengeClock frame by frame through its lead-in of "3", "2", "1" and "START", its
 * countdown and its time-up, and checks what holds, ends or restarts it. The fixture gives the
 * clock a runner, two panels with labels, a score and hooks, and the tests read the results from
 * those. RunLeadIn is the common way into a running countdown, and leaves it about 0.1 s old,
 * which the later run times allow for. The hold tests run once for each kind of hold, with Set
 * hiding how that kind is switched on.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "foundation/ZintBehaviour.h"
#include "levelplay/ChallengeClock.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

// The component a clock runs its tweens and its wait on, as the level controller does.
class ClockRunner : public ZintBehaviour {
 public:
  bool WantsFrameUpdates() const override { return false; }
};

// A clock of `seconds` on panels of its own, with a popup flag the test sets by hand.
class ChallengeClockTest : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    runner = &Make("Runner").AddComponent<ClockRunner>();
    waitPanel = &Make("Wait");
    timerPanel = &Make("Timer");
    waitText = &MakeLabel("WaitLabel", *waitPanel);
    timeText = &MakeLabel("TimeLabel", *timerPanel);
    waitPanel->SetActive(false);
    timerPanel->SetActive(false);
    // Records the value of each call in order, so a second told twice or skipped shows up in the
    // list.
    onSecond.AddListener(nullptr, [this](int n) { seconds.push_back(n); });
    // The hooks read the fixture's fields when they are called, so a test may change `time` or
    // `popupOpen` after SetUp. The clock writes to `score`, which therefore has to outlive it.
    clock = std::make_unique<ChallengeClock>(
        *runner, ChallengeClock::Panels{waitPanel, waitText, timerPanel, timeText}, score, onSecond,
        ChallengeClock::Hooks{[this] { return time; }, [this] { return popupOpen; },
                              [this] { ++timeUps; }});
  }
  void TearDown() override {
    // The clock works on the runner and panels of this world, so it goes before the world is torn
    // down.
    clock.reset();
    PlayWorld::TearDown();
  }

  engine::Label& MakeLabel(const std::string& name, engine::GameObject& parent) {
    engine::GameObject& o = Make(name, &parent.transform());
    o.AddComponent<engine::RectTransform>();
    return o.AddComponent<engine::Label>();
  }

  // There is no tween before the first countdown or after End, hence the null check.
  bool Running() const { return clock->CountdownTween() && clock->CountdownTween()->IsPlaying(); }
  // From the lead-in's start to the countdown's: 3, 2, 1 and a second on "START".
  void RunLeadIn() {
    clock->StartLeadIn();
    // Four steps of one second and a margin of 0.1 s, so the countdown has just begun.
    RunFor(4.1f);
    ASSERT_TRUE(Running());
  }

  float time = 5;
  bool popupOpen = false;
  int timeUps = 0;
  int32_t score = 99;
  engine::Action<int> onSecond;
  std::vector<int> seconds;
  ClockRunner* runner = nullptr;
  engine::Ref<engine::GameObject> waitPanel, timerPanel;
  engine::Ref<engine::Label> waitText, timeText;
  std::unique_ptr<ChallengeClock> clock;
};

TEST_F(ChallengeClockTest, LeadInThenCountdownToTheTimeUp) {
  clock->StartLeadIn();
  EXPECT_TRUE(timerPanel->activeSelf());
  EXPECT_EQ(timeText->text(), "5") << "the full time shows during the lead-in";
  EXPECT_TRUE(waitPanel->activeSelf());
  // Samples the label in the middle of each second, at 0.5, 1.5, 2.5 and 3.5 s. The last round
  // runs only 0.4 s on, which stops at 3.9 s with "START" still up; the 0.2 s after the loop then
  // cross the 4 s mark.
  for (const char* shown : {"3", "2", "1", "START"}) {
    RunFor(0.5f);
    EXPECT_EQ(waitText->text(), shown);
    RunFor(shown == std::string("START") ? 0.4f : 0.5f);
  }
  EXPECT_FALSE(Running()) << "a second on START first";
  RunFor(0.2f);
  EXPECT_FALSE(waitPanel->activeSelf());
  EXPECT_TRUE(Running());
  EXPECT_EQ(score, 5);
  EXPECT_FALSE(clock->IsTimeout());

  RunFor(5.2f);
  EXPECT_TRUE(clock->IsTimeout());
  EXPECT_EQ(timeUps, 1);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(timeText->text(), "0");
  EXPECT_EQ(seconds, (std::vector<int>{5, 4, 3, 2, 1, 0})) << "each second told once";
  RunFor(2);
  EXPECT_EQ(timeUps, 1);
}

// What holds the countdown, and whether the same holds the lead-in.
struct HoldCase {
  const char* name;
  ChallengeClock::Hold hold;  // 0: a popup on screen instead
  bool holdsLeadIn;
};
void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

class ChallengeClockHoldTest : public ChallengeClockTest,
                               public ::testing::WithParamInterface<HoldCase> {
 protected:
  void Set(bool held) {
    // The clock asks the hook whether a popup is open, so the flag must change before the clock is
    // told. The other holds are passed in directly.
    if (GetParam().hold == 0) {
      popupOpen = held;
      clock->OnPopupsChanged();
    } else {
      clock->SetHeld(GetParam().hold, held);
    }
  }
};

TEST_P(ChallengeClockHoldTest, StopsTheCountdownUntilReleased) {
  time = 10;
  RunLeadIn();
  Set(true);
  const int held = score;
  RunFor(3);
  EXPECT_EQ(score, held);
  EXPECT_FALSE(Running());
  Set(false);
  // With the 0.1 s from RunLeadIn, about 2.15 s of the 10 are spent, and the number shown has
  // dropped by two. The 3 s under the hold do not count.
  RunFor(2.05f);
  EXPECT_EQ(score, held - 2) << "the clock goes on from where it stood";
}

TEST_P(ChallengeClockHoldTest, HoldsTheLeadInOnlyForPopups) {
  clock->StartLeadIn();
  Set(true);
  RunFor(5);
  EXPECT_EQ(waitPanel->activeSelf(), GetParam().holdsLeadIn);
  Set(false);
  // A popup froze the lead-in at its start, so its full 4 s are still to run. For the other holds
  // the lead-in ended during the 5 s, and 4.2 s of the countdown's 5 pass here, so it still runs
  // in both cases.
  RunFor(4.2f);
  EXPECT_FALSE(waitPanel->activeSelf());
  EXPECT_TRUE(Running());
}

TEST_P(ChallengeClockHoldTest, ACountdownStartedUnderTheHoldWaitsForIt) {
  Set(true);
  clock->StartCountdown();
  RunFor(2);
  EXPECT_EQ(score, -1) << "not begun";
  EXPECT_FALSE(Running());
  Set(false);
  EXPECT_TRUE(Running());
  Step();
  EXPECT_EQ(score, 5) << "the full time, none of it spent under the hold";
}

INSTANTIATE_TEST_SUITE_P(Holds, ChallengeClockHoldTest,
                         ::testing::Values(HoldCase{"Tool", ChallengeClock::kHoldTool, false},
                                           HoldCase{"WinCheck", ChallengeClock::kHoldWinCheck,
                                                    false},
                                           HoldCase{"Popup", ChallengeClock::Hold{0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChallengeClockTest, EndStopsLeadInAndCountdownAndDropsTheHolds) {
  clock->StartLeadIn();
  RunFor(3.5f);  // on "START", its wait begun
  clock->End();
  EXPECT_FALSE(waitPanel->activeSelf());
  // Long enough for the rest of "START" and a whole countdown of 5 s, so a wait that survived End
  // would show as a time-up.
  RunFor(8);
  EXPECT_FALSE(clock->CountdownTween()) << "the lead-in's wait does not start one";
  EXPECT_EQ(timeUps, 0);

  RunLeadIn();
  clock->SetHeld(ChallengeClock::kHoldTool, true);
  clock->End();
  EXPECT_FALSE(clock->CountdownTween());
  EXPECT_FALSE(clock->IsTimeout());
  clock->StartCountdown();
  EXPECT_TRUE(Running()) << "the ended attempt's hold is gone";
  RunFor(6);
  EXPECT_EQ(timeUps, 1);
}

TEST_F(ChallengeClockTest, AFreshCountdownReplacesOneRunning) {
  RunLeadIn();
  RunFor(3.4f);
  EXPECT_EQ(score, 2);
  clock->StartCountdown();
  EXPECT_FALSE(clock->IsTimeout());
  // The old countdown had about 1.5 s left, so its end falls inside this run. The new one has 1.5
  // s left afterwards, and the next 2.2 s finish it.
  RunFor(3.5f);
  EXPECT_EQ(timeUps, 0) << "the old countdown's end does not time out the new";
  EXPECT_EQ(score, 2);
  RunFor(2.2f);
  EXPECT_EQ(timeUps, 1);
}

}  // namespace
}  // namespace play_test
