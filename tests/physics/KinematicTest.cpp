#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vector3;

enum class Mover { FixedCollider, KinematicBody, ParentOfFixedCollider };

class MovedParts : public PhysicsTest, public ::testing::WithParamInterface<Mover> {
 protected:
  // A box and the transform to move it by.
  engine::Transform& MakeMoved(const std::string& name, Vector3 position, Vector3 size) {
    engine::GameObject* moved = nullptr;
    if (GetParam() == Mover::ParentOfFixedCollider) {
      moved = &Make("Pod");
      Box(name, position, size, &moved->transform());
    } else {
      moved = &Box(name, position, size);
      if (GetParam() == Mover::KinematicBody)
        moved->AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    }
    return moved->transform();
  }
  // A floor and its transform to move; the balls rest on it, asleep, before it moves.
  engine::Transform& MakeFloor() { return MakeMoved("Floor", {0, -0.1f, 0}, {6, 0.2f, 2}); }
};

// A part moved by its transform, as a shake moves the pod, carries the balls resting on it:
// friction sets them rolling at 2/7 of the floor's speed, where a floor that merely jumped to
// its new place would slide under them and leave them where they were.
TEST_P(MovedParts, FloorCarriesRestingBalls) {
  engine::Transform& floor = MakeFloor();
  std::vector<engine::Rigidbody*> balls;
  for (int i = 0; i < 5; ++i)
    balls.push_back(&Body(Ball("Ball", {-1.0f + 0.5f * i, 0.2f, 0}, 0.2f)));
  Steps(200);
  std::vector<float> startX;
  for (auto* b : balls) {
    ASSERT_TRUE(b->IsSleeping());
    startX.push_back(b->position().x);
  }

  // Slide the floor 0.4 m to the right over 0.4 s, then hold it.
  const Vector3 origin = floor.position();
  for (int i = 1; i <= 20; ++i) {
    floor.SetPosition(origin + Vector3(0.02f * i, 0, 0));
    Steps(1);
  }
  Steps(30);
  for (size_t i = 0; i < balls.size(); ++i) {
    EXPECT_NEAR(balls[i]->position().x - startX[i], 0.4f * 2 / 7, 0.02f) << "ball " << i;
    EXPECT_NEAR(balls[i]->position().y, 0.2f, 0.02f) << "ball " << i;
  }
}

// A wall moved into resting balls pushes them along instead of jumping through them.
TEST_P(MovedParts, WallPushesBalls) {
  engine::Transform& floor = MakeFloor();
  (void)floor;
  engine::GameObject& wall = Box("Wall", {-1.5f, 0.5f, 0}, {0.2f, 1, 2});
  engine::Rigidbody& ball = Body(Ball("Ball", {-1.0f, 0.2f, 0}, 0.2f));
  Steps(150);
  for (int i = 1; i <= 50; ++i) {
    wall.transform().SetPosition({-1.5f + 0.02f * i, 0.5f, 0});
    Steps(1);
  }
  Steps(5);
  EXPECT_GT(ball.position().x, -0.5f + 0.1f + 0.2f - 0.03f);
}

// A wall that jumps into a small ball in one step, as far as a shake moves a pod, pushes the ball
// away; a wall that landed with the ball's centre past its middle would push it out behind it.
TEST_P(MovedParts, WallThatJumpsIntoABallPushesIt) {
  constexpr float kWall = 0.22f, kRadius = 0.18f;
  for (const float jump : {0.2f, 0.3f, 0.4f}) {
    SCOPED_TRACE(jump);
    SetUp();
    Box("Floor", {0, -0.1f, 0}, {6, 0.2f, 2});
    engine::Transform& wall = MakeMoved("Wall", {-1, 0.5f, 0}, {kWall, 1, 2});
    engine::Rigidbody& ball = Body(Ball("Ball", {-1 + kWall / 2 + kRadius, kRadius, 0}, kRadius));
    Steps(50);
    wall.SetPosition(wall.position() + Vector3(jump, 0, 0));
    Steps(30);
    EXPECT_GT(ball.position().x, -1 + jump + kWall / 2 + kRadius - 0.02f);
  }
}

INSTANTIATE_TEST_SUITE_P(Movers, MovedParts,
                         ::testing::Values(Mover::FixedCollider, Mover::KinematicBody,
                                           Mover::ParentOfFixedCollider),
                         [](const auto& info) {
                           switch (info.param) {
                             case Mover::FixedCollider:
                               return std::string("FixedCollider");
                             case Mover::KinematicBody:
                               return std::string("KinematicBody");
                             case Mover::ParentOfFixedCollider:
                               return std::string("ParentOfFixedCollider");
                           }
                           return std::string();
                         });

// A dynamic body placed by code (a ball set at its spawn point) goes there at once and keeps its
// velocity, unless the code sets that too.
TEST_F(PhysicsTest, PlacingADynamicBodyKeepsItsVelocity) {
  engine::Rigidbody& a = Body(Ball("A", {0, 0, 0}, 0.2f));
  engine::Rigidbody& b = Body(Ball("B", {0, 0, 5}, 0.2f));
  for (auto* r : {&a, &b}) {
    r->SetUseGravity(false);
    r->SetVelocity({3, 0, 0});
  }
  Steps(10);
  a.transform().SetPosition({-5, 2, 0});
  b.transform().SetPosition({-5, 2, 5});
  b.SetVelocity({0, 1, 0});
  Steps(1);
  EXPECT_NEAR(a.position().x, -5 + 3 * 0.02f, 1e-4f);
  EXPECT_NEAR(a.position().y, 2, 1e-4f);
  EXPECT_NEAR(a.velocity().x, 3, 1e-4f);
  EXPECT_NEAR(b.position().x, -5, 1e-4f);
  EXPECT_NEAR(b.position().y, 2 + 0.02f, 1e-4f);
}

// A kinematic body moved with MovePosition travels; a dynamic one is placed.
TEST_F(PhysicsTest, MovePositionMovesKinematicBodies) {
  engine::GameObject& paddle = Box("Paddle", {0, 0.5f, 0}, {0.2f, 1, 2});
  engine::Rigidbody& body = paddle.AddComponent<engine::Rigidbody>();
  body.SetIsKinematic(true);
  Box("Floor", {0, -0.1f, 0}, {10, 0.2f, 4});
  engine::Rigidbody& ball = Body(Ball("Ball", {0.5f, 0.2f, 0}, 0.2f));
  Steps(20);
  for (int i = 1; i <= 25; ++i) {
    body.MovePosition({0.04f * i, 0.5f, 0});
    Steps(1);
  }
  EXPECT_NEAR(paddle.transform().position().x, 1.0f, 1e-5f);
  EXPECT_GT(ball.position().x, 1.0f + 0.1f + 0.2f - 0.03f);
  EXPECT_GT(ball.velocity().x, 0.5f);
}

}  // namespace
}  // namespace physics_test
