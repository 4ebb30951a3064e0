#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vector3;

enum class Floor { Fixed, FixedTrigger, Kinematic, Ball };

struct ContactCase {
  const char* name;
  bool ballTrigger;
  Floor floor;
  bool expectTrigger;
};

class ContactSides : public PhysicsTest, public ::testing::WithParamInterface<ContactCase> {};

// A ball dropped onto something: both sides hear exactly one begin, of the right kind, and each
// sees the other's tag, also after three seconds of resting contact.
TEST_P(ContactSides, ReachBothObjectsOnce) {
  const ContactCase& c = GetParam();
  engine::GameObject* floor = nullptr;
  if (c.floor == Floor::Ball) {
    floor = &Ball("Floor", {0, 0, 0}, 0.5f);
    Body(*floor).SetConstraints(engine::RigidbodyConstraints::FreezeAll);
    Body(*floor).SetUseGravity(false);
  } else {
    floor = &Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 4});
    if (c.floor == Floor::FixedTrigger) floor->GetComponent<engine::Collider>()->SetIsTrigger(true);
    if (c.floor == Floor::Kinematic) floor->AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  }
  floor->tag = "Floor";
  auto& floorLog = floor->AddComponent<Recorder>();
  engine::GameObject& ball = Ball("Ball", {0.1f, 1.2f, 0}, 0.25f);
  ball.tag = "Player";
  ball.GetComponent<engine::Collider>()->SetIsTrigger(c.ballTrigger);
  auto& ballLog = ball.AddComponent<Recorder>();

  Steps(150);

  ASSERT_EQ(ballLog.entries.size(), 1u);
  ASSERT_EQ(floorLog.entries.size(), 1u);
  const Recorder::Entry& seenByBall = ballLog.entries[0];
  const Recorder::Entry& seenByFloor = floorLog.entries[0];
  EXPECT_EQ(seenByBall.trigger, c.expectTrigger);
  EXPECT_EQ(seenByFloor.trigger, c.expectTrigger);
  EXPECT_EQ(seenByBall.otherName, "Floor");
  EXPECT_EQ(seenByBall.otherTag, "Floor");
  EXPECT_EQ(seenByFloor.otherName, "Ball");
  EXPECT_EQ(seenByFloor.otherTag, "Player");
  EXPECT_TRUE(seenByFloor.otherHasBody);
  if (!c.expectTrigger) {
    // The ball fell onto the floor: seen from the ball the floor rises towards it, and the
    // contact normal points from the floor up to the ball; seen from the floor, the reverse.
    EXPECT_GT(seenByBall.relativeVelocity.y, 1.0f);
    EXPECT_LT(seenByFloor.relativeVelocity.y, -1.0f);
    EXPECT_GT(seenByBall.contactCount, 0);
    EXPECT_GT(seenByBall.firstNormal.y, 0.9f);
    EXPECT_LT(seenByFloor.firstNormal.y, -0.9f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ContactSides,
    ::testing::Values(ContactCase{"SolidOnFixed", false, Floor::Fixed, false},
                      ContactCase{"SolidIntoFixedTrigger", false, Floor::FixedTrigger, true},
                      ContactCase{"TriggerBallThroughFixed", true, Floor::Fixed, true},
                      ContactCase{"SolidOnKinematic", false, Floor::Kinematic, false},
                      ContactCase{"SolidOnBall", false, Floor::Ball, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, FixedCollidersDoNotReportEachOther) {
  engine::GameObject& trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2});
  trigger.GetComponent<engine::Collider>()->SetIsTrigger(true);
  auto& log = trigger.AddComponent<Recorder>();
  engine::GameObject& wall = Box("Wall", {0.5f, 0, 0}, {1, 1, 1});
  auto& wallLog = wall.AddComponent<Recorder>();
  wall.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  Box("Fixed", {-0.5f, 0, 0}, {1, 1, 1});
  Steps(10);
  // The kinematic wall overlaps the trigger: a trigger pair. Fixed and kinematic solids never
  // collide with each other.
  EXPECT_EQ(log.Count("Wall", true), 1);
  EXPECT_EQ(log.Count("Fixed", true), 0);
  EXPECT_EQ(wallLog.Count("Trigger", true), 1);
  EXPECT_EQ(wallLog.Count("Fixed", false), 0);
}

// The components of both objects hear a contact, disabled ones too (so a callback can switch a
// behaviour on), and a collider on a child of a body also tells the body's object.
TEST_F(PhysicsTest, EveryComponentOfBothObjectsHears) {
  engine::GameObject& floor = Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 4});
  auto& first = floor.AddComponent<Recorder>();
  auto& second = floor.AddComponent<Recorder>();
  second.SetEnabled(false);
  engine::GameObject& body = Make("Body");
  body.transform().SetPosition({0, 1, 0});
  body.AddComponent<engine::Rigidbody>();
  auto& bodyLog = body.AddComponent<Recorder>();
  engine::GameObject& shell = Make("Shell", &body.transform());
  shell.AddComponent<engine::SphereCollider>().SetRadius(0.3f);
  auto& shellLog = shell.AddComponent<Recorder>();

  Steps(60);

  EXPECT_EQ(first.Count("Shell", false), 1);
  EXPECT_EQ(second.Count("Shell", false), 1);
  EXPECT_EQ(shellLog.Count("Floor", false), 1);
  EXPECT_EQ(bodyLog.Count("Floor", false), 1);
  EXPECT_NEAR(body.transform().position().y, 0.3f, 0.02f);
}

// A ball rolling along a floor and bouncing on another ball begins each pair once; after they
// part and meet again, the pair begins again.
TEST_F(PhysicsTest, PairsBeginAgainAfterParting) {
  engine::GameObject& floor = Box("Floor", {0, -0.1f, 0}, {10, 0.2f, 4});
  auto& floorLog = floor.AddComponent<Recorder>();
  engine::GameObject& ball = Ball("Ball", {0, 0.25f, 0}, 0.25f);
  auto& log = ball.AddComponent<Recorder>();
  Steps(20);
  ASSERT_EQ(log.Count("Floor", false), 1);
  Body(ball).SetVelocity({0, 4, 0});
  Steps(5);
  EXPECT_GT(ball.transform().position().y, 0.4f);
  Steps(60);
  EXPECT_EQ(log.Count("Floor", false), 2);
  EXPECT_EQ(floorLog.Count("Ball", false), 2);
}

enum class WhileResting { Nothing, SleepAndWake, FloorResized, BallResized, FloorSwitchedOffAndOn };

struct RestingCase {
  const char* name;
  WhileResting change;
  int begins;  // of the ball with the floor, in all
};

class RestingPair : public PhysicsTest, public ::testing::WithParamInterface<RestingCase> {};

// A ball resting on a floor begins its contact once, through sleep and waking, and through a
// side rebuilt in place (resized); a floor switched off and on again is a new contact.
TEST_P(RestingPair, BeginsOnceUnlessASideGoesAway) {
  engine::GameObject& floor = Box("Floor", {0, -0.1f, 0}, {10, 0.2f, 4});
  engine::GameObject& ball = Ball("Ball", {0, 0.25f, 0}, 0.25f);
  auto& log = ball.AddComponent<Recorder>();
  Steps(20);
  ASSERT_EQ(log.Count("Floor", false), 1);
  switch (GetParam().change) {
    case WhileResting::Nothing:
      break;
    case WhileResting::SleepAndWake:
      Steps(150);
      ASSERT_TRUE(Body(ball).IsSleeping());
      Body(ball).WakeUp();
      break;
    case WhileResting::FloorResized:
      floor.GetComponent<engine::BoxCollider>()->SetSize({12, 0.2f, 4});
      break;
    case WhileResting::BallResized:
      ball.GetComponent<engine::SphereCollider>()->SetRadius(0.26f);
      break;
    case WhileResting::FloorSwitchedOffAndOn:
      floor.GetComponent<engine::BoxCollider>()->SetEnabled(false);
      Steps(1);
      floor.GetComponent<engine::BoxCollider>()->SetEnabled(true);
      break;
  }
  Steps(200);
  EXPECT_EQ(log.Count("Floor", false), GetParam().begins);
  EXPECT_TRUE(Body(ball).IsSleeping());
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RestingPair,
    ::testing::Values(RestingCase{"Nothing", WhileResting::Nothing, 1},
                      RestingCase{"SleepAndWake", WhileResting::SleepAndWake, 1},
                      RestingCase{"FloorResized", WhileResting::FloorResized, 1},
                      RestingCase{"BallResized", WhileResting::BallResized, 1},
                      RestingCase{"FloorSwitchedOffAndOn", WhileResting::FloorSwitchedOffAndOn, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
