#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::RigidbodyConstraints;
using engine::Vector3;

int AwakeCount(const std::vector<engine::Rigidbody*>& balls) {
  int awake = 0;
  for (auto* b : balls) awake += !b->IsSleeping();
  return awake;
}

// Three hundred balls poured into a box come to rest and fall asleep, so a level full of balls
// costs next to nothing per step. (Spheres whose contacts were made afresh each step would
// jitter for ever and never sleep.) A ball dropped on the heap wakes it.
TEST_F(PhysicsTest, RestingHeapFallsAsleepAndWakes) {
  Container(2, 2);
  std::vector<engine::Rigidbody*> balls;
  for (int i = 0; i < 300; ++i) {
    const int layer = i / 100, row = (i / 10) % 10, column = i % 10;
    const float jitter = 0.005f * static_cast<float>((i * 7) % 5 - 2);
    balls.push_back(&Body(
        Ball("Ball",
             {-0.9f + 0.2f * column + jitter, 0.11f + 0.21f * layer, -0.9f + 0.2f * row - jitter},
             0.1f)));
  }
  Steps(400);
  EXPECT_EQ(AwakeCount(balls), 0);

  engine::Rigidbody& dropped = Body(Ball("Dropped", {0.05f, 2, 0.05f}, 0.1f));
  dropped.SetVelocity({0, -5, 0});
  Steps(10);
  EXPECT_GT(AwakeCount(balls), 0);
}

// Balls as the game makes them: kept to the plane z = 0, turning about z only, with the game's
// materials and drag.
class PlaneTest : public PhysicsTest {
 protected:
  engine::Rigidbody& PlaneBall(const std::string& name, Vector3 at, float radius = 0.18f,
                               engine::Transform* parent = nullptr) {
    engine::GameObject& o = Ball(name, at, radius, parent);
    o.GetComponent<engine::SphereCollider>()->SetMaterial({0.35f, 0.2f});
    engine::Rigidbody& r = Body(o);
    r.SetDrag(0.1f);
    r.SetAngularDrag(0.4f);
    r.SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                     RigidbodyConstraints::FreezeRotationY);
    return r;
  }
  // A pod 3 m wide inside, 6 m high, floor top at y = 0.
  void Pod() {
    Container(3, 0.6f, 6);
    for (const char* wall : {"Floor", "Left", "Right", "Back", "Front"})
      Find(wall)->GetComponent<engine::BoxCollider>()->SetMaterial({0.4f, 0.1f});
  }
  // Steps until every ball sleeps; the game seconds it took, or `limit`.
  float SecondsToSleep(const std::vector<engine::Rigidbody*>& balls, float limit) {
    const float dt = engine::Time::fixedDeltaTime();
    float t = 0;
    while (t < limit && AwakeCount(balls) > 0) {
      Steps(1);
      t += dt;
    }
    return t;
  }
  engine::GameObject* Find(const std::string& name) { return engine::GameObject::Find(name); }
};

// A heap of balls pressed together twitches now and then, a ball losing and finding a contact
// point and jumping for a step or two at the speed a step of gravity gives; that must not keep it
// awake. Sixty balls poured in as a player pours them (a few at a time) fall asleep within two
// seconds of the last time a ball moved on (went faster than the sleeping speeds for longer than
// a twitch), and within ten of the last drop: while a heap is awake it costs its whole step.
TEST_F(PlaneTest, APouredHeapFallsAsleepSoonAfterItStopsMoving) {
  Pod();
  std::vector<engine::Rigidbody*> balls;
  uint32_t seed = 7;
  auto jitter = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) - 0.5f;
  };
  for (int wave = 0; wave < 6; ++wave) {
    for (int i = 0; i < 10; ++i)
      balls.push_back(
          &PlaneBall("Ball", {2.0f * jitter(), 4.6f + 0.3f * static_cast<float>(i), 0}));
    Steps(1);
  }
  const float dt = engine::Time::fixedDeltaTime();
  std::vector<int> spell(balls.size(), 0);
  float t = 0, lastMove = 0;
  while (t < 20 && AwakeCount(balls) > 0) {
    Steps(1);
    t += dt;
    for (size_t i = 0; i < balls.size(); ++i) {
      const bool moving = glm::length(balls[i]->velocity()) > 0.1f ||
                          glm::length(balls[i]->angularVelocity()) > 0.2f;
      spell[i] = moving ? spell[i] + 1 : 0;
      if (spell[i] > 5) lastMove = t;
    }
  }
  EXPECT_LE(t - lastMove, 2.0f) << "still from " << lastMove << " s, asleep at " << t << " s";
  EXPECT_LE(t, 10.0f);
  int inPod = 0;
  for (auto* b : balls) inPod += b->position().y > 0 && b->position().y < 3.6f;
  EXPECT_EQ(inPod, 60);
}

// A ball that rolls slowly keeps rolling: starting from rest on a slope of one degree it is
// below the sleeping speed for most of a second, and must not be frozen there.
TEST_F(PlaneTest, ABallRollingOffSlowlyIsNotFrozen) {
  engine::GameObject& slope = Box("Slope", {0, -0.1f, 0}, {20, 0.2f, 1});
  slope.transform().SetEulerAngles({0, 0, -1});
  engine::Rigidbody& ball = PlaneBall("Ball", {-3, 0.13f, 0});
  Steps(250);  // 5 s
  EXPECT_FALSE(ball.IsSleeping());
  EXPECT_GT(ball.position().x, -2.5f);
}

// A bouncing ball sleeps on the floor, never at the top of a hop.
TEST_F(PlaneTest, ABouncingBallSleepsOnTheFloor) {
  Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 1})
      .GetComponent<engine::BoxCollider>()
      ->SetMaterial({0.4f, 0.6f});
  engine::Rigidbody& ball = PlaneBall("Ball", {0, 1.5f, 0});
  ball.gameObject().GetComponent<engine::SphereCollider>()->SetMaterial({0.35f, 0.8f});
  ASSERT_LT(SecondsToSleep({&ball}, 20), 20.0f);
  EXPECT_NEAR(ball.position().y, 0.18f, 0.01f);
}

// Whatever code does to a sleeping ball reaches it in the next step. A world in which
// everything sleeps skips Bullet's step; these are the ways out of that.
struct Poke {
  const char* name;
  std::function<void(engine::Rigidbody&, engine::Transform& floor)> apply;
};

class Pokes : public PlaneTest, public ::testing::WithParamInterface<Poke> {};

TEST_P(Pokes, WakeASleepingBall) {
  engine::GameObject& grandparent = Make("Grandparent");
  engine::GameObject& parent = Make("Parent", &grandparent.transform());
  engine::GameObject& floor = Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 1});
  engine::Rigidbody& ball = PlaneBall("Ball", {0, 0.18f, 0}, 0.18f, &parent.transform());
  Steps(150);
  ASSERT_TRUE(ball.IsSleeping());
  const Vector3 before = ball.position();
  GetParam().apply(ball, floor.transform());
  Steps(10);
  EXPECT_GT(glm::length(ball.position() - before), 0.01f) << "the ball did not move";
  EXPECT_FALSE(ball.IsSleeping());
}

INSTANTIATE_TEST_SUITE_P(
    Code, Pokes,
    ::testing::Values(Poke{"Force",
                           [](auto& b, auto&) {
                             b.AddForce({0, 300, 0});
                           }},
                      Poke{"Impulse",
                           [](auto& b, auto&) {
                             b.AddForce({2, 2, 0}, engine::ForceMode::Impulse);
                           }},
                      Poke{"Torque",
                           [](auto& b, auto&) {
                             b.AddTorque({0, 0, 30}, engine::ForceMode::VelocityChange);
                           }},
                      Poke{"Velocity",
                           [](auto& b, auto&) {
                             b.SetVelocity({1, 0, 0});
                           }},
                      Poke{"Spin",
                           [](auto& b, auto&) {
                             b.SetAngularVelocity({0, 0, 20});
                           }},
                      Poke{"MovePosition",
                           [](auto& b, auto&) {
                             b.MovePosition({1, 1, 0});
                           }},
                      Poke{"Placed",
                           [](auto& b, auto&) {
                             b.transform().SetPosition({1, 1, 0});
                           }},
                      Poke{"ParentMoved",
                           [](auto& b, auto&) {
                             b.transform().parent()->SetPosition({1, 1, 0});
                           }},
                      Poke{"GrandparentMoved",
                           [](auto& b, auto&) {
                             b.transform().parent()->parent()->SetPosition({1, 1, 0});
                           }},
                      Poke{"GravityTurned",
                           [](auto&, auto&) {
                             engine::Physics::SetGravity({3, -9.81f, 0});
                           }},
                      Poke{"WakeUpAndPush",
                           [](auto& b, auto&) {
                             b.WakeUp();
                             b.AddForce({0.5f, 0, 0}, engine::ForceMode::VelocityChange);
                           }},
                      Poke{"FloorTilted",
                           [](auto&, auto& f) {
                             f.SetEulerAngles({0, 0, 10});
                           }},
                      Poke{"FloorDropped",
                           [](auto&, auto& f) {
                             f.SetPosition({0, -1, 0});
                           }},
                      Poke{"FloorGone", [](auto&, auto& f) { f.gameObject().SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A ball that leaves a sleeping heap (blasted away, fallen, handed back to the pool) leaves a
// hole, and what rested on it falls into it.
TEST_F(PlaneTest, WhatRestedOnABallThatGoesFalls) {
  Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 1});
  Box("Left", {-0.29f, 1, 0}, {0.2f, 2, 1});
  Box("Right", {0.29f, 1, 0}, {0.2f, 2, 1});
  engine::Rigidbody& bottom = PlaneBall("Bottom", {0, 0.18f, 0});
  engine::Rigidbody& top = PlaneBall("Top", {0, 0.55f, 0});
  Steps(150);
  ASSERT_TRUE(bottom.IsSleeping());
  ASSERT_TRUE(top.IsSleeping());
  const float resting = top.position().y;
  bottom.gameObject().SetActive(false);
  Steps(25);
  EXPECT_LT(top.position().y, resting - 0.3f);
}

}  // namespace
}  // namespace physics_test
