/*
 * Pins down how engine::Action keeps and calls its listeners, and the ranges and repeatability of
 * engine::Random. Listener handlers append to the shared calls vector, so its order is the order
 * of calls; each action test clears it first.
 */
#include <gmock/gmock.h>

#include "platform/Action.h"
#include "platform/Random.h"
#include "tests/support/TestWorld.h"

namespace {

std::vector<std::string> calls;

class Listener : public engine::Component {
 public:
  std::string label;
  // HearOnce and HearAndAdd dereference this, so it must be set before they are called.
  engine::Action<int>* source = nullptr;
  void Hear(int v) { calls.push_back(label + std::to_string(v)); }
  void HearOnce(int v) {
    calls.push_back(label + "once" + std::to_string(v));
    source->Remove(this, &Listener::HearOnce);
  }
  void HearAndAdd(int v) {
    calls.push_back(label + "adder" + std::to_string(v));
    source->Add(this, &Listener::Hear);
  }
};

void FreeHandler(int v) {
  calls.push_back("free" + std::to_string(v));
}

using ActionTest = testing_support::TestWorld;

TEST_F(ActionTest, DuplicatesAreCalledTwiceAndOneRemoveLeavesOne) {
  calls.clear();
  engine::Action<int> action;
  Listener& a = Make("A").AddComponent<Listener>();
  a.label = "a";
  action.Add(&a, &Listener::Hear);
  action.Add(&a, &Listener::Hear);
  action.Add(&FreeHandler);
  action.Invoke(1);
  // Takes away one of the two equal entries, so the next call still gives one "a2".
  action.Remove(&a, &Listener::Hear);
  action.Remove(&FreeHandler);
  action.Remove(&FreeHandler);  // absent: nothing changes
  action.Invoke(2);
  EXPECT_THAT(calls, ::testing::ElementsAre("a1", "a1", "free1", "a2"));
}

TEST_F(ActionTest, RaiseUsesTheListAsItWasWhenItBegan) {
  calls.clear();
  engine::Action<int> action;
  Listener& a = Make("A").AddComponent<Listener>();
  Listener& b = Make("B").AddComponent<Listener>();
  a.label = "a";
  b.label = "b";
  a.source = b.source = &action;
  action.Add(&a, &Listener::HearOnce);
  action.Add(&b, &Listener::HearAndAdd);
  action.Add(&a, &Listener::Hear);
  // HearOnce removes itself and HearAndAdd appends b's Hear during this call, yet a's Hear still
  // runs and b's waits for the next one. The second call appends b's Hear again, which only a
  // third would show.
  action.Invoke(1);
  action.Invoke(2);
  EXPECT_THAT(calls, ::testing::ElementsAre("aonce1", "badder1", "a1", "badder2", "a2", "b2"));
}

TEST_F(ActionTest, DestroyedTargetsAreSkipped) {
  calls.clear();
  engine::Action<int> action;
  Listener& a = Make("A").AddComponent<Listener>();
  a.label = "a";
  action.Add(&a, &Listener::Hear);
  engine->DestroyImmediate(a.gameObject());
  action.Invoke(3);
  EXPECT_TRUE(calls.empty());
  // The dead listener's entry still counts; only its call is skipped.
  EXPECT_EQ(action.count(), 1u);
}

// The generator belongs to the running engine.
using RandomTest = testing_support::TestWorld;

TEST_F(RandomTest, RangesAndSeeds) {
  engine::Random::InitState(42);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer form excludes its upper bound, giving 3, 4 or 5, while the float form may return
    // it.
    const int v = engine::Random::Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    sawMin = sawMin || v == 3;
    const float f = engine::Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    ASSERT_LE(glm::length(engine::Random::InsideUnitSphere()), 1.0001f);
    ASSERT_NEAR(glm::length(engine::Random::OnUnitSphere()), 1.0f, 1e-4f);
  }
  EXPECT_TRUE(sawMin);
  // An empty integer range gives its lower bound.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  engine::Random::InitState(9);
  const float a = engine::Random::Value();
  engine::Random::InitState(9);
  EXPECT_EQ(a, engine::Random::Value());
}

}  // namespace
