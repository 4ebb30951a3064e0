#include <gtest/gtest.h>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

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
  int awake = 0;
  for (auto* b : balls) awake += !b->IsSleeping();
  EXPECT_EQ(awake, 0);

  engine::Rigidbody& dropped = Body(Ball("Dropped", {0.05f, 2, 0.05f}, 0.1f));
  dropped.SetVelocity({0, -5, 0});
  Steps(10);
  awake = 0;
  for (auto* b : balls) awake += !b->IsSleeping();
  EXPECT_GT(awake, 0);
}

}  // namespace
}  // namespace physics_test
