#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Vector3;

struct ForceCase {
  const char* name;
  ForceMode mode;
  float linear;   // velocity change from 10 units on a body of mass 2, after one step
  float angular;  // spin change from 0.1 units (sphere of radius 0.5: inertia 0.2)
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheModeSays) {
  engine::Rigidbody& body = Body(Ball("Ball", {0, 0, 0}, 0.5f));
  body.SetMass(2);
  body.SetUseGravity(false);
  body.SetAngularDrag(0);
  // Gathered before the body ever stepped, as a ball pushed down as it enters play.
  body.AddForce({10, 0, 0}, GetParam().mode);
  body.AddTorque({0, 0, 0.1f}, GetParam().mode);
  Steps(1);
  EXPECT_NEAR(body.velocity().x, GetParam().linear, 1e-4f);
  EXPECT_NEAR(body.angularVelocity().z, GetParam().angular, 1e-4f);
  // Applied once: the next step adds nothing.
  Steps(1);
  EXPECT_NEAR(body.velocity().x, GetParam().linear, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f, 0.01f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f, 0.002f},
                      ForceCase{"Impulse", ForceMode::Impulse, 5, 0.5f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicBodiesIgnoreForces) {
  engine::GameObject& o = Ball("Ball", {0, 0, 0});
  Body(o).SetIsKinematic(true);
  Body(o).AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Steps(10);
  EXPECT_EQ(o.transform().position(), Vector3(0));
}

TEST_F(PhysicsTest, GravityAndDragFollowTheEngineRules) {
  engine::Rigidbody& falling = Body(Ball("Falling", {0, 0, 0}, 0.1f));
  engine::Rigidbody& floating = Body(Ball("Floating", {5, 0, 0}, 0.1f));
  floating.SetUseGravity(false);
  engine::Rigidbody& dragged = Body(Ball("Dragged", {10, 0, 0}, 0.1f));
  dragged.SetUseGravity(false);
  dragged.SetDrag(5);
  dragged.SetVelocity({4, 0, 0});
  Steps(50);
  // Fifty steps of semi-implicit Euler at g = 9.81: y = -g dt^2 (1 + 2 + ... + 50).
  EXPECT_NEAR(falling.position().y, -9.81f * 0.02f * 0.02f * 1275, 1e-3f);
  EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);
  EXPECT_EQ(floating.position(), Vector3(5, 0, 0));
  // Drag 5 leaves 1 / (1 + 5 dt) of the speed each step.
  EXPECT_NEAR(dragged.velocity().x, 4 / std::pow(1.1f, 50.0f), 1e-4f);
  EXPECT_EQ(engine::Physics::gravity(), Vector3(0, -9.81f, 0));
}

TEST_F(PhysicsTest, ChangedGravityReachesSleepingBodies) {
  Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 4});
  engine::Rigidbody& ball = Body(Ball("Ball", {0, 0.2f, 0}, 0.2f));
  Steps(200);
  ASSERT_TRUE(ball.IsSleeping());
  engine::Physics::SetGravity({0, 9.81f, 0});
  Steps(25);
  EXPECT_GT(ball.position().y, 1.0f);
}

TEST_F(PhysicsTest, SpinIsCapped) {
  engine::Rigidbody& body = Body(Ball("Ball", {0, 0, 0}, 0.5f));
  body.SetUseGravity(false);
  body.AddTorque({0, 0, 100}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(glm::length(body.angularVelocity()), 7, 1e-4f);
  body.SetMaxAngularVelocity(50);
  body.AddTorque({0, 0, 100}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(glm::length(body.angularVelocity()), 50, 1e-3f);
}

TEST_F(PhysicsTest, SleepAndWakeUp) {
  Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 4});
  engine::Rigidbody& ball = Body(Ball("Ball", {0, 2, 0}, 0.2f));
  Steps(5);
  ball.Sleep();
  Steps(10);
  EXPECT_TRUE(ball.IsSleeping());
  const float y = ball.position().y;
  EXPECT_GT(y, 1.5f);
  ball.WakeUp();
  Steps(50);
  EXPECT_NEAR(ball.position().y, 0.2f, 0.02f);
}

struct ScaleCase {
  const char* name;
  Vector3 scale;
  float restingHeight;
};

class ScaledShapes : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

// One ball template in four sizes: the object's scale scales its sphere (by the largest axis),
// also when the scale comes from a parent.
TEST_P(ScaledShapes, ScaleTheirColliders) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 4});
  engine::GameObject& holder = Make("Holder");
  holder.transform().SetLocalScale(GetParam().scale);
  engine::GameObject& ball = Ball("Ball", {0, 3, 0}, 0.5f, &holder.transform());
  engine::GameObject& single = Ball("Single", {2, 3, 0}, 0.5f);
  single.transform().SetLocalScale(GetParam().scale);
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, GetParam().restingHeight, 0.01f);
  EXPECT_NEAR(single.transform().position().y, GetParam().restingHeight, 0.01f);
  // Growing it later makes it stand taller.
  single.transform().SetLocalScale(GetParam().scale * 2.0f);
  Steps(50);
  EXPECT_NEAR(single.transform().position().y, GetParam().restingHeight * 2, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledShapes,
                         ::testing::Values(ScaleCase{"Small", Vector3(0.3f), 0.15f},
                                           ScaleCase{"Unit", Vector3(1), 0.5f},
                                           ScaleCase{"Large", Vector3(1.6f), 0.8f},
                                           ScaleCase{"Stretched", {1.4f, 1, 1}, 0.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CentreOffsetsMoveTheShape) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  engine::GameObject& ball = Ball("Ball", {0, 2, 0}, 0.25f);
  ball.GetComponent<engine::SphereCollider>()->SetCenter({0, -0.5f, 0});
  ball.transform().SetLocalScale(Vector3(2));
  Steps(100);
  // The sphere (radius 0.5 at this scale) rests on the floor one metre below the object.
  EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.01f);
  engine::GameObject& box = Box("Crate", {3, 2, 0}, {1, 1, 1});
  box.GetComponent<engine::BoxCollider>()->SetCenter({0, 0.5f, 0});
  box.AddComponent<engine::Rigidbody>();
  Steps(100);
  EXPECT_NEAR(box.transform().position().y, -0.0f, 0.01f);
}

}  // namespace
}  // namespace physics_test
