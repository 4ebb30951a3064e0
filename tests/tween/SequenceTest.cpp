/*
 * Tests how a Sequence schedules the tweens put into it, judged by the values they write and the
 * order of their completion callbacks. A test builds tweens with Track, hands them to a sequence,
 * and lets Pass run the engine frames that step them. What is appended before the start forms a
 * timeline played one after another; what is appended later runs from the next step beside the
 * rest. The checks read the shared journal and the slots a, b and c.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "tests/tween/TweenWorld.h"

namespace {

using engine::Sequence;
using engine::Tween;

class SequenceTest : public tween_testing::TweenWorld {
 protected:
  // A tween that writes its value into `slot` and notes its completion in the journal.
  std::shared_ptr<Tween> Track(const std::string& name, float& slot, float start, float finish,
                               float duration) {
    auto t = Tween::Value(start, finish, duration, [&slot](float v) { slot = v; });
    // The name is copied into the callback because the caller's string is a temporary, gone long
    // before the tween completes.
    t->OnComplete([this, name] { journal.push_back(name); });
    return t;
  }
  std::vector<std::string> journal;
  // -1 lies outside the range of the tweens used here, which start at 0 or 30, so a slot still at
  // -1 proves its tween has had no update.
  float a = -1;
  float b = -1;
  float c = -1;
};

TEST_F(SequenceTest, AppendedTweensRunOneAfterTheOther) {
  auto seq = Sequence::Create();
  seq->Append(Track("a", a, 0, 1, 1)).Append(Track("b", b, 0, 10, 2));
  seq->OnComplete([this] { journal.push_back("seq"); });
  Pass(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, -1.0f) << "the second waits for the first";
  Pass(1.0f);  // 1.5 s: the spare half second goes to the second tween
  EXPECT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 2.5f);
  Pass(1.5f);
  EXPECT_EQ(b, 10.0f);
  EXPECT_THAT(journal, ::testing::ElementsAre("a", "b", "seq"));
  EXPECT_TRUE(seq->IsComplete());
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, JoinedTweensRunAlongsideTheLastAppended) {
  auto seq = Sequence::Create();
  // a and b start together at 0 s; c waits for the longer of them, so it starts at 2 s and not at
  // 1 s, when a ends.
  seq->Append(Track("a", a, 0, 1, 1)).Join(Track("b", b, 0, 1, 2)).Append(Track("c", c, 0, 1, 1));
  Pass(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 0.25f);
  Pass(1.0f);
  EXPECT_EQ(c, -1.0f) << "the group ends with its longest tween";
  Pass(1.0f);  // 2.5 s
  EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST_F(SequenceTest, PauseHoldsEveryTweenAndPlayResumes) {
  auto seq = Sequence::Create();
  seq->Append(Track("a", a, 0, 1, 1)).Append(Track("b", b, 0, 1, 1));
  Pass(0.5f);
  seq->Pause();
  EXPECT_FALSE(seq->IsPlaying());
  Pass(5 * 1.0f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, -1.0f);
  seq->Play();
  Pass(1.0f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, APausedFreshSequenceKeepsTakingAppendsUntilPlayed) {
  auto seq = Sequence::Create();
  seq->Pause();
  seq->Append(Track("a", a, 0, 1, 1));
  Pass(3 * 1.0f);
  EXPECT_EQ(a, -1.0f);
  // The pause kept the sequence from starting during those 3 s, so b still joins the timeline
  // behind a; after a start it would run beside a.
  seq->Append(Track("b", b, 0, 1, 1));
  seq->Play();
  Pass(1.5f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, KillStopsEverythingWithoutCallbacks) {
  auto seq = Sequence::Create();
  auto first = Track("a", a, 0, 1, 1);
  auto second = Track("b", b, 0, 1, 1);
  seq->Append(first).Append(second).OnComplete([this] { journal.push_back("seq"); });
  Pass(0.5f);
  seq->Kill();
  Pass(4 * 1.0f);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(first->IsActive());
  EXPECT_FALSE(second->IsActive());
  EXPECT_FALSE(seq->IsActive());
  EXPECT_EQ(b, -1.0f);
}

TEST_F(SequenceTest, CompleteFinishesEveryTweenInOrderThenTheSequence) {
  auto seq = Sequence::Create();
  seq->Append(Track("a", a, 0, 1, 1)).Append(Track("b", b, 0, 5, 1));
  seq->OnComplete([this] { journal.push_back("seq"); });
  Pass(0.5f);
  // At 0.5 s the first tween is halfway and the second has not begun; both must still jump to
  // their finish values and report before the sequence does.
  seq->Kill(true);  // as a component destroying its sequence "completing it first"
  EXPECT_THAT(journal, ::testing::ElementsAre("a", "b", "seq"));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 5.0f);
  Pass(3 * 1.0f);
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(SequenceTest, TweensAppendedAfterTheStartRunAtOnceOnTheirOwn) {
  // The pattern of a component's one-call value tween: each call appends to the component's
  // sequence, and each tween must start at once and finish by itself.
  auto seq = Sequence::Create();
  seq->Append(Track("a", a, 0, 1, 10));
  Pass(1.0f);
  seq->Append(Track("b", b, 0, 1, 1));
  Pass(0.5f);
  EXPECT_FLOAT_EQ(b, 0.5f) << "started in the first step after it was appended";
  Pass(0.5f);
  EXPECT_THAT(journal, ::testing::ElementsAre("b"));
  EXPECT_FLOAT_EQ(a, 0.2f);

  // The sequence's controls still reach it.
  seq->Append(Track("c", c, 0, 1, 1));
  seq->Pause();
  Pass(2 * 0.5f);
  EXPECT_EQ(c, -1.0f);
  seq->Play();
  Pass(0.5f);
  EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST_F(SequenceTest, TweensAppendedAfterTheEndRunToo) {
  auto seq = Sequence::Create();
  int seqDone = 0;
  seq->OnComplete([&] { ++seqDone; });
  Pass(0.1f);  // an empty sequence completes as it starts
  EXPECT_EQ(seqDone, 1);
  EXPECT_TRUE(seq->IsComplete());
  for (int round = 0; round < 3; ++round) {
    journal.clear();
    auto t = Track("x", a, 0, 1, 0.5f);
    seq->Append(t);
    EXPECT_TRUE(seq->IsActive());
    Pass(0.5f);
    EXPECT_THAT(journal, ::testing::ElementsAre("x"));
    EXPECT_EQ(seq->TweenCount(), 0);
  }
  // The sequence's own completion fired for the empty run and must not fire again for the three
  // late tweens.
  EXPECT_EQ(seqDone, 1);
}

TEST_F(SequenceTest, ATweenOfTheTimelinePausedByHandleHoldsTheRest) {
  // A countdown appended as the first tween of a fresh sequence is paused by its handle.
  auto seq = Sequence::Create();
  auto countdown = Track("a", a, 30, 0, 30);
  seq->Append(countdown).Append(Track("b", b, 0, 1, 1));
  Pass(10.0f);
  countdown->Pause();
  Pass(3 * 10.0f);
  EXPECT_FLOAT_EQ(a, 20.0f);
  EXPECT_EQ(b, -1.0f);
  countdown->Play();
  // The countdown has 20 s left of its 30, so 20.5 s finishes it and leaves 0.5 s to b.
  Pass(20.5f);
  EXPECT_EQ(a, 0.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, KillingAMemberLetsTheNextOneStart) {
  auto seq = Sequence::Create();
  auto first = Track("a", a, 0, 1, 5);
  seq->Append(first).Append(Track("b", b, 0, 1, 1));
  Pass(1.0f);
  // Killed 1 s into its 5 s, the first tween gives up the other 4 s, and b gets the whole next
  // half second.
  first->Kill();
  Pass(0.5f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, ATargetedSequenceDiesWithItsTarget) {
  auto& owner = Make("Owner");
  auto seq = Sequence::Create();
  seq->SetTarget(owner);
  auto first = Track("a", a, 0, 1, 1);
  seq->Append(first);
  Pass(0.5f);
  auto late = Track("b", b, 0, 1, 1);
  // Appended after the start and not yet stepped, so the target's death must reach late tweens as
  // well as the timeline.
  seq->Append(late);
  engine->DestroyImmediate(owner);
  Pass(3 * 1.0f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, -1.0f);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(seq->IsActive());
  EXPECT_FALSE(late->IsActive());
}

TEST_F(SequenceTest, ATweenBelongsToOneSequence) {
  auto one = Sequence::Create();
  auto two = Sequence::Create();
  auto t = Track("a", a, 0, 1, 1);
  one->Append(t);
  two->Append(t);
  // Pausing two is the probe: if the second Append had taken the tween over, a would stay at -1.
  two->Pause();
  Pass(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f) << "the second sequence does not own it";
}

TEST_F(SequenceTest, CompletionCallbacksMayBuildTheNextStep) {
  auto seq = Sequence::Create();
  auto first = Track("a", a, 0, 1, 0.5f);
  // This replaces the callback set by Track; if both ran, the journal would hold "a" twice.
  first->OnComplete([&] {
    journal.push_back("a");
    seq->Append(Track("b", b, 0, 1, 1));
  });
  seq->Append(first);
  Pass(0.5f);
  EXPECT_THAT(journal, ::testing::ElementsAre("a"));
  Pass(0.5f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

}  // namespace
