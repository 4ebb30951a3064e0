#include <gtest/gtest.h>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Quaternion;
using engine::RigidbodyConstraints;
using engine::Vector3;

struct FreezeCase {
  const char* name;
  RigidbodyConstraints constraints;
};

class FrozenAxes : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

// A ball knocked about in a heap, with torques about every axis, keeps its frozen axes exactly:
// not a drift of one bit in position, nor any turn about a frozen axis.
TEST_P(FrozenAxes, StayExactlyFrozen) {
  const RigidbodyConstraints c = GetParam().constraints;
  Container(3, 3);
  engine::GameObject& tilted = Box("Ramp", {0, 0.3f, 0}, {2, 0.1f, 2});
  tilted.transform().SetEulerAngles({20, 0, 25});
  for (int i = 0; i < 30; ++i) {
    Ball("Heap", {-1.2f + 0.17f * (i % 15), 1.5f + 0.4f * (i / 15), -0.5f + 0.07f * (i % 13)},
         0.2f);
  }
  engine::GameObject& ball = Ball("Frozen", {0.1f, 2.5f, 0.15f}, 0.2f);
  engine::Rigidbody& body = Body(ball);
  body.SetConstraints(c);
  const Vector3 start = ball.transform().position();
  Vector3 moved(0);
  float turned = 0;
  for (int i = 0; i < 200; ++i) {
    if (i % 20 == 0) {
      body.AddTorque({3, -2, 1}, engine::ForceMode::Impulse);
      body.AddForce({1, 2, 3}, engine::ForceMode::VelocityChange);
    }
    Steps(1);
    const Vector3 p = ball.transform().position();
    const Quaternion q = ball.transform().rotation();
    moved = glm::max(moved, glm::abs(p - start));
    turned = std::max(turned, std::abs(q.w) < 1 ? 1 - std::abs(q.w) : 0.0f);
    if (HasConstraints(c, RigidbodyConstraints::FreezePositionZ)) {
      ASSERT_EQ(p.z, start.z) << i;
    }
    if (HasConstraints(c, RigidbodyConstraints::FreezePositionX)) {
      ASSERT_EQ(p.x, start.x) << i;
    }
    if (HasConstraints(c, RigidbodyConstraints::FreezeRotationX)) {
      ASSERT_EQ(body.angularVelocity().x, 0) << i;
    }
    if (HasConstraints(c, RigidbodyConstraints::FreezeRotationY)) {
      ASSERT_EQ(body.angularVelocity().y, 0) << i;
    }
    if (HasConstraints(
            c, RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY)) {
      // Turning about z alone leaves the quaternion's x and y parts at zero.
      ASSERT_EQ(q.x, 0) << i;
      ASSERT_EQ(q.y, 0) << i;
    }
    if (HasConstraints(c, RigidbodyConstraints::FreezeRotation)) {
      ASSERT_EQ(q, Quaternion(1, 0, 0, 0)) << i;
    }
  }
  // The free axes did move, so the freezes were put to the test.
  if (!HasConstraints(c, RigidbodyConstraints::FreezePositionX)) {
    EXPECT_GT(moved.x, 0.05f);
  }
  if (!HasConstraints(c, RigidbodyConstraints::FreezePositionZ)) {
    EXPECT_GT(moved.z, 0.05f);
  }
  EXPECT_GT(moved.y, 0.5f);
  if (!HasConstraints(c, RigidbodyConstraints::FreezeRotation)) {
    EXPECT_GT(turned, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, FrozenAxes,
    ::testing::Values(FreezeCase{"PlaneOfPlay", RigidbodyConstraints::FreezePositionZ |
                                                    RigidbodyConstraints::FreezeRotationX |
                                                    RigidbodyConstraints::FreezeRotationY},
                      FreezeCase{"PositionXZ", RigidbodyConstraints::FreezePositionX |
                                                   RigidbodyConstraints::FreezePositionZ},
                      FreezeCase{"AllRotation", RigidbodyConstraints::FreezeRotation}),
    [](const auto& info) { return std::string(info.param.name); });

// Taking the freezes off (a ball handed back to its pool) lets the body move on every axis.
TEST_F(PhysicsTest, RemovedConstraintsFreeTheAxes) {
  engine::Rigidbody& body = Body(Ball("Ball", {0, 0, 0}, 0.2f));
  body.SetUseGravity(false);
  body.SetConstraints(RigidbodyConstraints::FreezePositionZ);
  body.SetVelocity({1, 1, 1});
  EXPECT_EQ(body.velocity(), Vector3(1, 1, 0));
  Steps(5);
  EXPECT_EQ(body.position().z, 0);
  body.SetConstraints(RigidbodyConstraints::None);
  body.SetVelocity({1, 1, 1});
  Steps(5);
  EXPECT_NEAR(body.position().z, 0.1f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
