/*
 * Exercises the static `Events` hub by adding components, free functions and lambdas as listeners,
 * raising events and comparing what was heard. Listeners append to the shared `heard` list in call
 * order, so a test can check order and repeats as well as delivery. `SetUp` empties that list
 * after the world starts, because it outlives each test.
 */
#include <gmock/gmock.h>

#include "levelplay/Events.h"
#include "tests/support/TestWorld.h"

namespace {

std::vector<std::string> heard;

class Subscriber : public engine::Component {
 public:
  std::string label;
  void OnFinish() { heard.push_back(label); }
  void OnFinishOnce() {
    heard.push_back(label + "-once");
    Events::OnFinishCheck.Remove(this, &Subscriber::OnFinishOnce);
  }
  void OnKey(const std::string& key) { heard.push_back(label + ":" + key); }
};

class EventsTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    heard.clear();
  }
  Subscriber& Sub(const std::string& label) {
    Subscriber& s = Make(label).AddComponent<Subscriber>();
    s.label = label;
    return s;
  }
};

TEST_F(EventsTest, UnusedEventsDoNothing) {
  Events::OnNextLevelAction();
  Events::OnRemoveSelectable();
  Events::OnBoomSelectedAction({1, 2, 3});
  EXPECT_TRUE(heard.empty());
}

TEST_F(EventsTest, EveryEntryOfTheRaiseRunsEvenWhenTheyUnsubscribeThemselves) {
  Subscriber& a = Sub("a");
  Subscriber& b = Sub("b");
  Events::OnFinishCheck.Add(&a, &Subscriber::OnFinishOnce);
  Events::OnFinishCheck.Add(&b, &Subscriber::OnFinishOnce);
  Events::OnFinishCheck.Add(&b, &Subscriber::OnFinish);
  Events::OnFinishCheck.Add(&b, &Subscriber::OnFinish);
  Events::OnFinishCheckAction();
  // One `Remove` takes off one of the two equal entries. The first raise gives "a-once", "b-once",
  // "b", "b" and the second adds the one "b" left, which makes three.
  Events::OnFinishCheck.Remove(&b, &Subscriber::OnFinish);
  Events::OnFinishCheckAction();
  Events::OnFinishCheck.Remove(&b, &Subscriber::OnFinish);
  EXPECT_THAT(heard, ::testing::ElementsAre("a-once", "b-once", "b", "b", "b"));
}

TEST_F(EventsTest, KeysReachEverySubscriberAndDestroyedOnesAreSkipped) {
  Subscriber& a = Sub("a");
  Subscriber& gone = Sub("gone");
  Events::OnBallSelected.Add(&a, &Subscriber::OnKey);
  Events::OnBallSelected.Add(&gone, &Subscriber::OnKey);
  // The destroyed component is still subscribed here, so the raise itself has to pass over it.
  engine->DestroyImmediate(gone.gameObject());
  Events::OnBallSelectedAction("Ball2");
  Events::OnBallSelected.Remove(&a, &Subscriber::OnKey);
  EXPECT_THAT(heard, ::testing::ElementsAre("a:Ball2"));
}

void HeardFinish() {
  heard.push_back("free");
}

// The hub goes with its engine: a listener that never took itself off is not called by the next
// run, which starts with empty lists.
TEST_F(EventsTest, TheNextRunStartsWithAnEmptyHub) {
  Events::OnFinishCheck.Add(&HeardFinish);
  // A lambda has no owner to be removed by, so only the new engine started by `Boot` can clear it.
  Events::OnFinishCheck.AddListener(nullptr, [] { heard.push_back("lambda"); });
  Boot();
  EXPECT_EQ(Events::OnFinishCheck.count(), 0u);
  Events::OnFinishCheckAction();
  EXPECT_TRUE(heard.empty());
}

}  // namespace
