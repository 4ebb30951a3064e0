#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "foundation/EffectPooler.h"
#include "levelplay/Ball.h"
#include "levelplay/BallPanel.h"
#include "levelplay/Boom.h"
#include "levelplay/BoomAttack.h"
#include "levelplay/Events.h"
#include "levelplay/ExplosionEffect.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/Pod.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NamedTween.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

using engine::Vector3;

// A cup with five resting balls: four small ones and a large one.
class BoomTest : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    BuildScene();
    MakePod("pods/Cup");
    StartLevel({Item("balls/Ball1", 4), Item("balls/Ball3", 1)});
  }

  void DropEverything() {
    for (int i = 0; i < 4; ++i) {
      SpawnerOf("Ball1").SpawnBall(true);
      RunFor(0.3f);
    }
    SpawnerOf("Ball3").SpawnBall(true);
    RunFor(2.5f);
    ASSERT_EQ(ActiveBalls(), 5) << "every ball rests in the cup";
  }

  // A tap on the ball through the player's input path: a ray from the main camera.
  void TapOn(const Ball& ball) {
    const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(ball.GetPosition());
    engine::CurrentInput()->Tap({screen.x, screen.y});
    Step();
  }

  template <class T>
  int CountOf() const {
    return static_cast<int>(engine->FindObjectsOfType<T>().size());
  }

  int ActiveBursts() const {
    int n = 0;
    for (const auto& copy : EffectPooler::Instance()->PoolableObjects) {
      n += copy && copy->gameObject().activeSelf() && dynamic_cast<ExplosionEffect*>(copy.Get());
    }
    return n;
  }
};

TEST_F(BoomTest, NothingToBlastNothingGranted) {
  EXPECT_FALSE(Level().BoomButtonClick());
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_TRUE(Panel().gameObject().activeSelf());
  EXPECT_FALSE(Level().boomInstruction->activeSelf());
}

// Idle, choosing, armed, blasting, idle again: the flags, the panel, the hint, the single bomb,
// the blast that takes the balls around the chosen one and keeps their counts used.
TEST_F(BoomTest, FromPressToBlast) {
  DropEverything();
  Ball& target = *Balls(true).front();

  // Outside boom mode a tap does nothing.
  TapOn(target);
  EXPECT_EQ(CountOf<Boom>(), 0);
  EXPECT_FALSE(Level().isBoomWait);

  // Choosing.
  ASSERT_TRUE(Level().BoomButtonClick());
  EXPECT_TRUE(Level().isBoomMode);
  EXPECT_FALSE(Level().isBoomWait);
  EXPECT_FALSE(Panel().gameObject().activeSelf()) << "no ball can be dropped during a boom";
  EXPECT_TRUE(Level().boomInstruction->activeSelf());
  RunFor(0.25f);
  EXPECT_GT(Level().boomInstruction->transform().localScale().x, 1.0f) << "the hint breathes";

  // Armed.
  const Vector3 at = target.GetPosition();
  TapOn(target);
  EXPECT_TRUE(Level().isBoomWait);
  EXPECT_FALSE(Level().boomInstruction->activeSelf());
  ASSERT_EQ(CountOf<Boom>(), 1);
  Boom* bomb = engine->FindObjectOfType<Boom>();
  EXPECT_NEAR(glm::distance(bomb->transform().position(), at), 0, 1e-4);
  for (Ball* other : Balls(true)) {
    if (other != &target) TapOn(*other);
  }
  EXPECT_EQ(CountOf<Boom>(), 1) << "one bomb at a time";

  // Still counting down just before 2 seconds, with no blast yet.
  RunFor(1.8f);
  EXPECT_EQ(CountOf<Boom>(), 1);
  EXPECT_EQ(CountOf<BoomAttack>(), 0);
  std::map<Ball*, Vector3> before;
  for (Ball* ball : Balls(true)) before[ball] = ball->GetPosition();

  // The blast grows for 0.1 seconds, then everything is back to idle.
  RunFor(0.6f);
  EXPECT_EQ(CountOf<Boom>(), 0);
  EXPECT_EQ(CountOf<BoomAttack>(), 0) << "the blast removed itself";
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_FALSE(Level().isBoomWait);
  EXPECT_TRUE(Panel().gameObject().activeSelf());

  EXPECT_FALSE(target.gameObject().activeSelf());
  int blasted = 0;
  for (const auto& [ball, where] : before) {
    const float reach = 1.0f + ball->GetRadius();  // the blast's radius is 1
    const float d = glm::distance(where, at);
    if (!ball->gameObject().activeSelf()) ++blasted;
    if (d > reach + 0.1f) {
      EXPECT_TRUE(ball->gameObject().activeSelf()) << "out of reach at " << d;
    }
    if (d < reach - 0.1f) {
      EXPECT_FALSE(ball->gameObject().activeSelf()) << "in reach at " << d;
    }
  }
  EXPECT_GE(blasted, 1);
  EXPECT_EQ(Count(0) + Count(1), 0) << "blasted balls keep their counts used";
  EXPECT_EQ(ActiveBursts(), 0) << "no burst for a blasted ball";

  // A new boom can be granted once the blast is over, while some ball is left.
  if (ActiveBalls() > 0) {
    EXPECT_TRUE(Level().BoomButtonClick());
  }
}

// A bomb destroyed before it goes off (its scene unloaded) drops its blast.
TEST_F(BoomTest, ABombDestroyedEarlyNeverBlasts) {
  DropEverything();
  ASSERT_TRUE(Level().BoomButtonClick());
  TapOn(*Balls(true).front());
  ASSERT_EQ(CountOf<Boom>(), 1);
  RunFor(1);
  engine->Destroy(engine->FindObjectOfType<Boom>()->gameObject());
  RunFor(2);
  EXPECT_EQ(CountOf<BoomAttack>(), 0);
  EXPECT_EQ(ActiveBalls(), 5);
}

// A boom never outlives the try it was asked for: a restart, a win or the level's clean-up ends
// it, whether it still waits for a ball, counts down or blasts, with its hint and its bomb; a
// blast already growing leaves the panels as the end left them.
struct BoomEndCase {
  const char* name;
  int stage;  // 0 choosing, 1 armed, 2 blasting
  void (*end)(LevelManager&);
  bool panelAfter;  // the ball panel once the boom has ended
};

class BoomEndTest : public BoomTest, public ::testing::WithParamInterface<BoomEndCase> {};

TEST_P(BoomEndTest, TheLevelsEndEndsTheBoom) {
  const BoomEndCase& c = GetParam();
  DropEverything();
  bool cancelled = false;
  bool chosen = false;
  Level().OnBoomCancelled.AddListener(nullptr, [&](bool ballChosen) {
    cancelled = true;
    chosen = ballChosen;
  });
  ASSERT_TRUE(Level().BoomButtonClick());
  if (c.stage >= 1) TapOn(*Balls(true).front());
  if (c.stage >= 2) {
    while (CountOf<BoomAttack>() == 0 && CountOf<Boom>() == 1) Step();
    ASSERT_EQ(CountOf<BoomAttack>(), 1) << "the blast grows";
  }
  c.end(Level());
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_FALSE(Level().isBoomWait);
  EXPECT_FALSE(Level().boomInstruction->activeSelf()) << "the hint goes with the boom";
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(chosen, c.stage >= 1)
      << "the boom button gives back only a use whose ball was not chosen";
  RunFor(3);
  EXPECT_EQ(CountOf<Boom>(), 0) << "the bomb goes with the boom";
  EXPECT_EQ(CountOf<BoomAttack>(), 0);
  EXPECT_FALSE(Level().isBoomMode);
  EXPECT_EQ(Panel().gameObject().activeSelf(), c.panelAfter);
}

void RestartLevel(LevelManager& level) {
  level.Restart();
}
void WinLevel(LevelManager&) {
  Events::OnFinishCheckAction();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BoomEndTest,
    ::testing::Values(BoomEndCase{"RestartWhileChoosing", 0, RestartLevel, true},
                      BoomEndCase{"RestartWhileArmed", 1, RestartLevel, true},
                      BoomEndCase{"RestartWhileBlasting", 2, RestartLevel, true},
                      BoomEndCase{"WinWhileChoosing", 0, WinLevel, false},
                      BoomEndCase{"WinWhileArmed", 1, WinLevel, false},
                      BoomEndCase{"WinWhileBlasting", 2, WinLevel, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The shake jolts the pod's painted and model parts along x for half a second, then puts them
// back; the balls are moved only by the walls.
TEST_F(BoomTest, TheShakeJoltsBothPartsAlongX) {
  Pod* pod = engine->FindObjectOfType<Pod>();
  ASSERT_NE(pod, nullptr);
  engine::Transform* paint = pod->transform().Find("Paint");
  engine::Transform* model = pod->transform().Find("Model");
  const Vector3 paintRest = paint->localPosition();
  const Vector3 modelRest = model->localPosition();
  pod->Shake();
  float most = 0;
  for (int i = 0; i < 25; ++i) {
    Step();
    for (engine::Transform* t : {paint, model}) {
      const Vector3 rest = t == paint ? paintRest : modelRest;
      const Vector3 d = t->localPosition() - rest;
      EXPECT_LE(std::abs(d.x), 0.2f + 1e-5f);
      EXPECT_FLOAT_EQ(d.y, 0);
      EXPECT_FLOAT_EQ(d.z, 0);
      most = std::max(most, std::abs(d.x));
    }
  }
  EXPECT_GT(most, 0.02f);
  RunFor(0.2f);
  EXPECT_EQ(paint->localPosition(), paintRest);
  EXPECT_EQ(model->localPosition(), modelRest);
}

int Awake(const std::vector<Ball*>& balls) {
  int n = 0;
  for (Ball* b : balls) n += !b->GetComponent<engine::Rigidbody>()->IsSleeping();
  return n;
}

// A heap of thirty small balls, four or five deep, left until it sleeps.
class SleepingHeapTest : public BoomTest {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    BuildScene();
    MakePod("pods/Cup");
    StartLevel({Item("balls/Ball0", 30)});
    for (int i = 0; i < 30; ++i) {
      SpawnerOf("Ball0").SpawnBall(i % 2 == 0);
      RunFor(0.15f);
    }
    RunFor(8);
  }
};

// A heap that has fallen asleep still answers both tools: the shake's walls wake it and move
// it, and what rested on the balls the blast takes falls into the hole they leave.
TEST_F(SleepingHeapTest, WakesForTheShake) {
  ASSERT_EQ(Awake(Balls(true)), 0) << "the heap sleeps";
  std::map<Ball*, Vector3> rest;
  for (Ball* b : Balls(true)) rest[b] = b->GetPosition();
  engine::FindObjectOfType<Pod>()->Shake();
  RunFor(0.3f);
  float moved = 0;
  for (Ball* b : Balls(true)) moved = std::max(moved, glm::length(b->GetPosition() - rest[b]));
  EXPECT_GT(moved, 0.05f) << "the shake moves the heap";
}

TEST_F(SleepingHeapTest, WhatRestedOnTheBlastedBallsFalls) {
  std::vector<Ball*> balls = Balls(true);
  ASSERT_EQ(Awake(balls), 0) << "the heap sleeps";
  // The lowest ball nearest the middle, with the heap above it.
  Ball* target = nullptr;
  for (Ball* b : balls) {
    const Vector3 p = b->GetPosition();
    if (p.y < 0.3f && (!target || std::abs(p.x) < std::abs(target->GetPosition().x))) target = b;
  }
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(Level().BoomButtonClick());
  TapOn(*target);
  RunFor(2.2f);
  const std::vector<Ball*> left = Balls(true);
  ASSERT_LT(left.size(), balls.size()) << "the blast takes balls";
  std::map<Ball*, float> before;
  for (Ball* b : left) before[b] = b->GetPosition().y;
  RunFor(1.5f);
  float fell = 0;
  for (Ball* b : left) fell = std::max(fell, before[b] - b->GetPosition().y);
  EXPECT_GT(fell, 0.1f) << "nothing hangs above the hole";
}

}  // namespace
}  // namespace play_test
