/*
 * Checks the engine's value tweens by making them with Tween::Value or Tween::To, advancing game
 * time with Pass and comparing what their callbacks left behind. A callback appends to the
 * fixture's values or journal, or sets a local captured by reference. Pass may run several engine
 * frames, each with its own tween step, so tests about one particular step pass at most a quarter
 * second per call. Ease, delay, target and loops are set before the first Pass, because a tween
 * starts counting at the next tween step.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenEngine.h"
#include "tests/support/CaseName.h"
#include "tests/tween/TweenWorld.h"

namespace {

using engine::EaseType;
using engine::Tween;

// Starts a tween from its frame update, as game components do.
class Starter : public engine::Component {
 public:
  void Update() override {
    // Update runs every frame; without the flag each frame would replace the tween with a new one
    // starting from 0.
    if (started) return;
    started = true;
    tween = Tween::Value(0, 1, 1, [this](float v) { value = v; });
  }
  bool started = false;
  float value = -1;
  std::shared_ptr<Tween> tween;
};

class ValueTweenTest : public tween_testing::TweenWorld {
 protected:
  std::shared_ptr<Tween> Record(float start, float finish, float duration) {
    return Tween::Value(start, finish, duration, [this](float v) { values.push_back(v); });
  }
  // -999 lies outside the range of every tween recorded here, so a callback that was never reached
  // fails the comparison instead of passing by chance.
  float last() const { return values.empty() ? -999.0f : values.back(); }

  std::vector<float> values;
  // Text entries, so that updates and completions can be compared in one sequence.
  std::vector<std::string> journal;
};

TEST_F(ValueTweenTest, RunsLinearlyFromStartToFinishOverItsDuration) {
  // From 3 to 0 in 3 s the value falls by 1 a second: 2.5 after 0.5 s, 1 after 2 s, 0 after 3 s.
  auto t = Record(3, 0, 3);
  EXPECT_TRUE(values.empty()) << "nothing happens before the tween step";
  Pass(0.5f);
  EXPECT_FLOAT_EQ(last(), 2.5f);
  Pass(3 * 0.5f);
  EXPECT_FLOAT_EQ(last(), 1.0f);
  EXPECT_TRUE(t->IsActive());
  Pass(2 * 0.5f);
  EXPECT_EQ(last(), 0.0f) << "the last update carries the exact finish value";
  EXPECT_FALSE(t->IsActive());
  EXPECT_TRUE(t->IsComplete());
  const size_t updates = values.size();
  Pass(3 * 0.5f);
  EXPECT_EQ(values.size(), updates) << "a finished tween stays quiet";
}

TEST_F(ValueTweenTest, ATweenMadeInAFrameUpdateAdvancesInThatFramesTweenStep) {
  auto& starter = Make("Starter").AddComponent<Starter>();
  Pass(0.25f);
  // The frame runs Update, which makes the tween, and then the tween step, which moves it by the
  // whole 0.25 s. Had the tween waited for the next frame, value would still be -1.
  EXPECT_FLOAT_EQ(starter.value, 0.25f);
  Pass(0.75f);
  EXPECT_EQ(starter.value, 1.0f);
  EXPECT_TRUE(starter.tween->IsComplete());
}

TEST_F(ValueTweenTest, AppliesItsEase) {
  auto t = Record(100, 60, 0.8f);
  t->SetEase(EaseType::OutSine);
  Pass(0.4f);
  // With the usual sine curve the eased half is sin(45 degrees), about 0.707, so the value is near
  // 71.7 where a linear tween would give 80.
  EXPECT_NEAR(last(), 100 - 40 * engine::Evaluate(EaseType::OutSine, 0.5f), 1e-4f);
  Pass(0.4f);
  EXPECT_EQ(last(), 60.0f);
}

TEST_F(ValueTweenTest, CompletionFollowsTheFinalUpdateAndFiresOnce) {
  auto t = Tween::Value(0, 1, 1, [this](float v) { journal.push_back("u" + std::to_string(v)); });
  t->OnComplete([this] { journal.push_back("done"); });
  Pass(0.6f);
  // 1.2 s in total overshoots the 1 s duration, so the last update must be held at 1. The 3 s
  // after it and the explicit Complete would expose a second "done".
  Pass(0.6f);
  Pass(5 * 0.6f);
  t->Complete();
  // Stops the test when fewer than two entries came: size() - 2 is unsigned and would wrap round.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[journal.size() - 2], "u" + std::to_string(1.0f));
  EXPECT_EQ(journal.back(), "done");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "done"), 1);
}

TEST_F(ValueTweenTest, KillStopsWithoutCallbacks) {
  bool completed = false;
  auto t = Record(0, 1, 1);
  t->OnComplete([&] { completed = true; });
  Pass(0.5f);
  t->Kill();
  Pass(2 * 0.5f);
  EXPECT_FLOAT_EQ(last(), 0.5f);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(t->IsComplete());
  t->Complete();  // a dead handle ignores everything
  t->Play();
  EXPECT_FALSE(completed);
}

TEST_F(ValueTweenTest, CompleteJumpsToTheEndAtOnce) {
  int completions = 0;
  auto t = Record(0, 10, 4);
  t->OnComplete([&] { ++completions; });
  Pass(1.0f);
  t->Complete();
  // Complete sends the finish value and the completion within the call, with no frame in between.
  // The 5 s that follow run past the tween's own 4 s end and must add nothing.
  EXPECT_EQ(last(), 10.0f);
  EXPECT_EQ(completions, 1);
  Pass(5 * 1.0f);
  EXPECT_EQ(completions, 1);

  // Also before its first step, and with Kill(true).
  auto early = Record(5, 7, 1);
  // Kill(true) finishes the tween first, so it counts as complete, where a plain Kill leaves
  // IsComplete false.
  early->Kill(true);
  EXPECT_EQ(last(), 7.0f);
  EXPECT_TRUE(early->IsComplete());
}

TEST_F(ValueTweenTest, PauseHoldsTheValueAndPlayLosesNoTime) {
  auto t = Record(0, 10, 10);
  Pass(2.0f);
  t->Pause();
  EXPECT_FALSE(t->IsPlaying());
  EXPECT_TRUE(t->IsActive());
  // The pause is as long as the whole tween. If it counted, the value would jump to 10 after Play
  // instead of going from 2 to 5 in 3 s.
  Pass(10 * 1.0f);
  EXPECT_FLOAT_EQ(last(), 2.0f);
  t->Play();
  EXPECT_TRUE(t->IsPlaying());
  Pass(3.0f);
  EXPECT_FLOAT_EQ(last(), 5.0f);
}

TEST_F(ValueTweenTest, DelayWaitsBeforeTheFirstUpdate) {
  auto t = Record(1, 2, 1);
  t->SetDelay(2);
  // 1.5 s of the 2 s delay: not even the start value is sent while waiting.
  Pass(3 * 0.5f);
  EXPECT_TRUE(values.empty());
  EXPECT_FALSE(t->HasBegun());
  Pass(1.0f);  // 2.5 s: half a second into the run
  EXPECT_FLOAT_EQ(last(), 1.5f);
}

TEST_F(ValueTweenTest, TargetDestroyedKillsSilently) {
  auto& holder = Make("Holder");
  bool completed = false;
  auto t = Record(0, 1, 1);
  t->SetTarget(holder);
  t->OnComplete([&] { completed = true; });
  Pass(0.25f);
  engine->DestroyImmediate(holder);
  // The tween is dead as soon as the destroying call returns, before another frame runs.
  EXPECT_FALSE(t->IsActive());
  const size_t updates = values.size();
  Pass(4 * 0.5f);
  t->Complete();
  EXPECT_EQ(values.size(), updates);
  EXPECT_FALSE(completed);
}

TEST_F(ValueTweenTest, TargetDestroyedByItsOwnUpdateGetsNoCompletion) {
  auto& holder = Make("Holder");
  bool completed = false;
  // One 0.2 s frame covers the 0.1 s duration, so the first update already carries exactly 1. The
  // target thus dies between the final update and the completion, and must be looked at again
  // before OnComplete runs.
  auto t = Tween::Value(0, 1, 0.1f, [&](float v) {
    if (v == 1.0f) engine->DestroyImmediate(holder);
  });
  t->SetTarget(holder);
  t->OnComplete([&] { completed = true; });
  Pass(0.2f);
  EXPECT_FALSE(completed);
}

TEST_F(ValueTweenTest, UnscaledTweensIgnoreTheTimeScale) {
  auto scaled = Record(0, 1, 1);
  float real = -1;
  auto unscaled = Tween::Value(0, 1, 1, [&](float v) { real = v; });
  unscaled->SetIgnoreTimeScale();
  engine::Time::SetTimeScale(0.0f);
  Pass(0.5f);
  EXPECT_FLOAT_EQ(real, 0.5f);
  // A scale of 0 still steps the scaled tween, by no time at all: it has sent its start value, or
  // last() would be -999.
  EXPECT_FLOAT_EQ(last(), 0.0f);
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(ValueTweenTest, ToReadsTheStartWhenItBegins) {
  // A fill amount tweened "from its current value" reads it when the tween begins.
  float fill = 0.2f;
  // At 0.5 s the delay is just over and the start is read as 0.6, so halfway gives 0.8. A start
  // read when the tween was made, 0.2, would give 0.6 there.
  auto t = Tween::To([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 1.0f);
  t->SetDelay(0.5f);
  fill = 0.6f;  // changed after the tween was made, before it began
  Pass(0.5f);
  EXPECT_FLOAT_EQ(fill, 0.6f);
  Pass(0.5f);
  EXPECT_FLOAT_EQ(fill, 0.8f);
  Pass(0.5f);
  EXPECT_EQ(fill, 1.0f);
}

TEST_F(ValueTweenTest, ZeroDurationFinishesInItsFirstStep) {
  bool completed = false;
  auto t = Record(4, 9, 0);
  t->OnComplete([&] { completed = true; });
  Pass(0.016f);
  EXPECT_EQ(last(), 9.0f);
  EXPECT_TRUE(completed);
}

TEST_F(ValueTweenTest, TweensMadeInsideTheTweenStepStartInTheNextOne) {
  std::shared_ptr<Tween> second;
  auto first = Record(0, 1, 0.5f);
  first->OnComplete([&] {
    second = Tween::Value(10, 20, 1, [&](float v) { journal.push_back(std::to_string(v)); });
  });
  Pass(0.25f);
  // The second frame completes first and makes the new tween in the middle of the tween step. It
  // must stay still until the next frame, whose 0.25 s takes it from 10 to 12.5 in a single
  // update.
  Pass(0.25f);
  ASSERT_TRUE(second);
  EXPECT_TRUE(journal.empty());
  Pass(0.25f);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0], std::to_string(12.5f));
}

TEST_F(ValueTweenTest, CallbacksMayKillOrCompleteOtherTweens) {
  auto victim = Record(0, 1, 1);
  bool victimDone = false;
  victim->OnComplete([&] { victimDone = true; });
  std::shared_ptr<Tween> closer = Tween::Value(0, 1, 0.1f, [](float) {});
  closer->OnComplete([&] { victim->Complete(); });
  auto killed = Record(0, 1, 1);
  auto killer = Tween::Value(0, 1, 1, [&](float) { killed->Kill(); });
  // A single frame: closer ends in it and completes victim, and killer's first update kills
  // another tween, all while the engine is stepping its tweens.
  Pass(0.2f);
  EXPECT_TRUE(victimDone);
  EXPECT_FALSE(killed->IsActive());
}

// One row of the table: a tween from 0 to 10 in legs of 1 s must show `expected` after `at`
// seconds. A negative `loops` repeats forever.
struct LoopCase {
  engine::LoopType type;
  int loops;
  float at;
  float expected;
};

class ValueTweenLoops : public tween_testing::TweenWorldWithParam<LoopCase> {};

TEST_P(ValueTweenLoops, RepeatOrTurnBack) {
  const LoopCase& c = GetParam();
  float v = -1;
  auto t = Tween::Value(0, 10, 1, [&](float x) { v = x; });
  t->SetLoops(c.loops, c.type);
  Pass(c.at);
  EXPECT_NEAR(v, c.expected, 1e-4f);
}

// At 1.25 s a loop is a quarter into its second leg, 2.5, while a ping-pong is a quarter of the
// way back, 7.5. At 2.25 s the ping-pong climbs again. Three finite loops stay at 10 after 3 s and
// do not wrap to 0.
INSTANTIATE_TEST_SUITE_P(Table, ValueTweenLoops,
                         ::testing::Values(LoopCase{engine::LoopType::Loop, -1, 1.25f, 2.5f},
                                           LoopCase{engine::LoopType::Loop, -1, 7.5f, 5.0f},
                                           LoopCase{engine::LoopType::PingPong, -1, 1.25f, 7.5f},
                                           LoopCase{engine::LoopType::PingPong, -1, 2.25f, 2.5f},
                                           // A finite ping-pong of two legs ends where it began.
                                           LoopCase{engine::LoopType::PingPong, 2, 5.0f, 0.0f},
                                           LoopCase{engine::LoopType::Loop, 3, 5.0f, 10.0f}),
                         [](const auto& info) {
                           const LoopCase& c = info.param;
                           std::ostringstream words;
                           words << engine::EnumName(c.type) << " ";
                           if (c.loops < 0) {
                             words << "forever";
                           } else {
                             words << c.loops << " times";
                           }
                           words << " at " << c.at << " s";
                           // GoogleTest wants unique case names without spaces or dots, and these
                           // words contain both.
                           return testing_support::CaseName(words.str());
                         });

TEST_F(ValueTweenTest, HandlesOutliveTheEngine) {
  auto t = Record(0, 1, 1);
  bool completed = false;
  t->OnComplete([&] { completed = true; });
  engine.reset();
  EXPECT_FALSE(t->IsActive());
  t->Complete();
  t->Kill();
  EXPECT_FALSE(completed);
  Boot();
  // The new engine starts with no tweens of the old one.
  auto fresh = Record(0, 2, 1);
  Pass(0.5f);
  EXPECT_FLOAT_EQ(last(), 1.0f);
  // Counts fresh alone, although the test still holds a handle from the old engine.
  EXPECT_EQ(engine::TweenEngine::Current().ActiveCount(), 1);
}

}  // namespace
