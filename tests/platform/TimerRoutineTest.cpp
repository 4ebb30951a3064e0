/*
 * Checks timers scheduled by method name and the waits of coroutines, using a small probe
 * component and one simulated frame at a time. Setup clears a shared event list and adds a fresh
 * probe; the tests then schedule work, advance frames and compare the probe's counters or the
 * events. Several event texts carry the frame number, so they show when something ran as well as
 * in what order.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/Register.h"
#include "tests/support/TestWorld.h"

namespace {

std::vector<std::string> events;

class Clock : public engine::Component {
 public:
  template <class F>
  static void Fields(F& f) {
    // Invoke is given these strings, so a timer method must be listed here under the name the
    // tests use; "Missing" is not listed and gets an error.
    f.Method("Ring", &Clock::Ring);
    f.Method("Again", &Clock::Again);
  }
  void Ring() {
    ++rings;
    events.push_back("ring@" + std::to_string(engine::Time::frameCount()));
  }
  // Restarting a zero-delay timer from inside a timer must wait for the next frame.
  void Again() {
    ++rings;
    // Started with Invoke, this fires in frames 1, 2 and 3. The calls that leave rings at 1 and 2
    // schedule another; the third does not, so the chain ends by itself.
    if (rings < 3) Invoke("Again", 0);
  }
  int rings = 0;

  engine::Routine Sequence() {
    events.push_back("begin");
    co_await engine::WaitForSeconds{0.5f};
    events.push_back("half@" + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitForNextFrame{};
    events.push_back("next@" + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitUntil{[this] { return rings > 0; }};
    events.push_back("until");
  }
  // Conditions that own what they capture, awaited the usual way.
  engine::Routine OwningConditions() {
    auto shared = std::make_shared<int>(0);
    // The count goes up with each poll: 1 and 2 keep the routine waiting, 3 lets it through.
    auto until = [shared, this] { return ++*shared > 2 && rings >= 0; };
    co_await engine::WaitUntil{until};
    // Goes on from 3. Polls raise it to 4 and 5 and keep waiting, then 5 < 5 fails before the
    // increment, so it ends at exactly 5. The long label gives the closure a string of its own to
    // free.
    auto whileShort = [shared, label = std::string(40, 'x')] { return *shared < 5 && ++*shared; };
    co_await engine::WaitWhile{whileShort};
    events.push_back("owned@" + std::to_string(*shared));
  }
  engine::Routine RealTime() {
    co_await engine::WaitForSecondsRealtime{0.1f};
    events.push_back("real");
  }
  engine::Routine Forever() {
    for (;;) {
      ++loops;
      co_await engine::WaitForNextFrame{};
    }
  }
  int loops = 0;
};

class TimerRoutineTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    engine::RegisterType<Clock>("Clock");
    TestWorld::SetUp();
    // The list is global and outlives a test, so entries left by the previous one must go.
    events.clear();
    clock = &Make("Clock").AddComponent<Clock>();
  }
  Clock* clock = nullptr;
};

TEST_F(TimerRoutineTest, ZeroDelayFiresInTheSameFrameButNotInsideTheCall) {
  clock->Invoke("Ring", 0);
  EXPECT_EQ(clock->rings, 0);
  EXPECT_TRUE(clock->IsInvoking("Ring"));
  Step();
  EXPECT_EQ(clock->rings, 1);
  EXPECT_FALSE(clock->IsInvoking("Ring"));
  EXPECT_THAT(events, ::testing::ElementsAre("ring@1"));
}

TEST_F(TimerRoutineTest, ZeroDelayFromATimerWaitsForTheNextFrame) {
  clock->Invoke("Again", 0);
  Step();
  EXPECT_EQ(clock->rings, 1);
  Step();
  EXPECT_EQ(clock->rings, 2);
  Step(5);
  EXPECT_EQ(clock->rings, 3);
}

TEST_F(TimerRoutineTest, RepeatingTimerKeepsItsIntervalAndCancels) {
  clock->InvokeRepeating("Ring", 0.1f, 0.1f);
  RunFor(1.0f);
  // Firings at 0.1, 0.2 and so on up to 1.0 s make ten.
  EXPECT_EQ(clock->rings, 10);
  clock->CancelInvoke("Ring");
  RunFor(1.0f);
  EXPECT_EQ(clock->rings, 10);
  EXPECT_FALSE(clock->IsInvoking());
}

TEST_F(TimerRoutineTest, TimersEndWithTheirComponent) {
  clock->InvokeRepeating("Ring", 0, 0.1f);
  Step();
  engine->Destroy(*clock);
  RunFor(1.0f);
  // Counts events instead of reading clock->rings, since the destroyed component must not be
  // touched here.
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(TimerRoutineTest, UnknownMethodLogsAnErrorAndSchedulesNothing) {
  clock->Invoke("Missing", 0);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Clock.Missing"));
  EXPECT_FALSE(clock->IsInvoking());
}

TEST_F(TimerRoutineTest, RoutineRunsToItsFirstWaitAtOnceThenFollowsItsWaits) {
  clock->StartCoroutine(clock->Sequence());
  EXPECT_THAT(events, ::testing::ElementsAre("begin"));
  RunFor(0.5f);  // 30 frames
  EXPECT_EQ(events.back(), "half@30");
  Step();
  EXPECT_EQ(events.back(), "next@31");
  Step(3);
  EXPECT_EQ(events.size(), 3u);  // waits for the condition
  clock->Invoke("Ring", 0);
  // In frame 35 the timer runs before the condition is polled, so "until" follows "ring@35" within
  // one frame.
  Step();
  EXPECT_EQ(events.back(), "until");
  EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(TimerRoutineTest, ConditionsThatOwnTheirCapturesAreFreedOnce) {
  clock->StartCoroutine(clock->OwningConditions());
  Step(10);
  EXPECT_THAT(events, ::testing::ElementsAre("owned@5"));
}

TEST_F(TimerRoutineTest, RealTimeWaitIgnoresTimeScale) {
  engine->timeScale = 0;
  clock->StartCoroutine(clock->RealTime());
  // Five frames of 1/60 s make 0.083 s, short of the 0.1 s wait; the sixth reaches it.
  Step(5);
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_THAT(events, ::testing::ElementsAre("real"));
}

TEST_F(TimerRoutineTest, RoutinesEndOnDeactivationDestructionAndStop) {
  clock->StartCoroutine(clock->Forever());
  Step(3);
  const int before = clock->loops;
  clock->gameObject().SetActive(false);
  Step(3);
  EXPECT_EQ(clock->loops, before);
  clock->gameObject().SetActive(true);  // a deactivated routine does not come back
  Step(3);
  EXPECT_EQ(clock->loops, before);

  const auto id = clock->StartCoroutine(clock->Forever());
  Step(2);
  clock->StopCoroutine(id);
  const int stopped = clock->loops;
  Step(2);
  EXPECT_EQ(clock->loops, stopped);

  clock->StartCoroutine(clock->Forever());
  engine->DestroyImmediate(clock->gameObject());
  Step(2);
  EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(TimerRoutineTest, RoutineCannotStartOnAnInactiveObject) {
  clock->gameObject().SetActive(false);
  // A refused start returns id 0. That loops stays 0 also shows that creating the routine runs
  // none of its body.
  EXPECT_EQ(clock->StartCoroutine(clock->Forever()), 0u);
  EXPECT_EQ(clock->loops, 0);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "inactive"));
}

}  // namespace
