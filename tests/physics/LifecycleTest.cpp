#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vector3;

enum class Act {
  DestroySelfNow,
  DestroySelfLater,
  DeactivateSelf,
  DisableOwnCollider,
  DisableOwnBody,
  DestroyOtherNow,
  DeactivateOther,
};

// Does something drastic from inside a contact callback.
class Drastic : public engine::Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnCollisionEnter(engine::Collision& c) override { Act(c.gameObject.Get()); }
  void OnTriggerEnter(engine::Collider& other) override { Act(&other.gameObject()); }
  void Act(engine::GameObject* other) {
    ++calls;
    engine::Engine& e = engine::Engine::Current();
    switch (act) {
      case Act::DestroySelfNow:
        return e.DestroyImmediate(gameObject());
      case Act::DestroySelfLater:
        return e.Destroy(gameObject());
      case Act::DeactivateSelf:
        return gameObject().SetActive(false);
      case Act::DisableOwnCollider:
        return GetComponent<engine::Collider>()->SetEnabled(false);
      case Act::DisableOwnBody:
        return GetComponent<engine::Rigidbody>()->SetEnabled(false);
      case Act::DestroyOtherNow:
        if (other) e.DestroyImmediate(*other);
        return;
      case Act::DeactivateOther:
        if (other) other->SetActive(false);
        return;
    }
  }
  ::physics_test::Act act = Act::DestroySelfNow;
  int calls = 0;
};

struct DrasticCase {
  const char* name;
  Act act;
  bool floorIsTrigger;
};

class CallbacksThatDestroy : public PhysicsTest,
                             public ::testing::WithParamInterface<DrasticCase> {};

// Forty balls land on a floor in the same step; each callback tears something down. Nothing
// dangles (the suite runs under AddressSanitizer), later events of that step skip what is gone,
// and the world ends up with exactly the bodies that are left.
TEST_P(CallbacksThatDestroy, LeaveTheWorldConsistent) {
  const DrasticCase& c = GetParam();
  engine::GameObject& floor = Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 4});
  floor.GetComponent<engine::Collider>()->SetIsTrigger(c.floorIsTrigger);
  engine::Ref<Recorder> floorLog = &floor.AddComponent<Recorder>();
  std::vector<engine::Ref<engine::GameObject>> balls;
  for (int i = 0; i < 40; ++i) {
    engine::GameObject& ball = Ball("Ball", {-9.5f + 0.5f * i, 0.4f, 0}, 0.2f);
    ball.AddComponent<Recorder>();
    ball.AddComponent<Drastic>().act = c.act;
    balls.emplace_back(&ball);
  }
  Steps(60);

  const bool otherSide = c.act == Act::DestroyOtherNow || c.act == Act::DeactivateOther;
  int alive = 0, active = 0;
  for (auto& b : balls) {
    alive += b != nullptr;
    active += b && b->activeInHierarchy();
  }
  if (otherSide) {
    // The first ball took the floor away: the others fall on through nothing.
    EXPECT_EQ(alive, 40);
    EXPECT_LT(balls[39]->transform().position().y, -1.0f);
    if (floorLog) {
      EXPECT_LE(floorLog->entries.size(), 1u);
    }
  } else if (c.act == Act::DestroySelfNow || c.act == Act::DestroySelfLater) {
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(world().bodyCount(), 1u);
  } else if (c.act == Act::DeactivateSelf) {
    EXPECT_EQ(active, 0);
    EXPECT_EQ(world().bodyCount(), 1u);
  } else {
    EXPECT_EQ(alive, 40);
  }
  if (!otherSide) {
    EXPECT_EQ(floorLog->entries.size(), 40u);
  }
  // Once a collider is gone or switched off, no later callback mentions it.
  int calls = 0;
  for (auto& b : balls) {
    if (b) calls += b->GetComponent<Drastic>()->calls;
  }
  EXPECT_EQ(calls, otherSide ? 1 : alive);
  Steps(20);
}

INSTANTIATE_TEST_SUITE_P(
    Acts, CallbacksThatDestroy,
    ::testing::Values(DrasticCase{"DestroySelfNow", Act::DestroySelfNow, false},
                      DrasticCase{"DestroySelfLater", Act::DestroySelfLater, false},
                      DrasticCase{"DeactivateSelfInTrigger", Act::DeactivateSelf, true},
                      DrasticCase{"DeactivateSelf", Act::DeactivateSelf, false},
                      DrasticCase{"DisableOwnCollider", Act::DisableOwnCollider, false},
                      DrasticCase{"DisableOwnBody", Act::DisableOwnBody, false},
                      DrasticCase{"DestroyFloorNow", Act::DestroyOtherNow, false},
                      DrasticCase{"DeactivateFloorInTrigger", Act::DeactivateOther, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Between steps, bodies in a busy heap are destroyed, switched off and on, and lose or gain
// their parts; the world follows each change and the heap goes on.
TEST_F(PhysicsTest, ChangingBodiesMidSimulation) {
  Container(2, 1);
  std::vector<engine::Ref<engine::GameObject>> balls;
  for (int i = 0; i < 30; ++i) {
    balls.emplace_back(&Ball("Ball", {-0.8f + 0.3f * (i % 6), 0.5f + 0.35f * (i / 6), 0}, 0.15f));
  }
  Steps(10);
  EXPECT_EQ(world().bodyCount(), 35u);

  engine->DestroyImmediate(*balls[0]);
  balls[1]->SetActive(false);
  balls[2]->GetComponent<engine::Rigidbody>()->SetEnabled(false);  // now a fixed collider
  balls[3]->GetComponent<engine::Collider>()->SetEnabled(false);   // a body with no shape
  engine->DestroyImmediate(*balls[4]->GetComponent<engine::Rigidbody>());
  Steps(1);
  EXPECT_EQ(world().bodyCount(), 33u);
  const Vector3 held = balls[2]->transform().position();
  const float falling = balls[3]->transform().position().y;

  Steps(30);
  EXPECT_EQ(balls[2]->transform().position(), held);
  EXPECT_LT(balls[3]->transform().position().y, falling - 0.5f);  // falls through everything
  EXPECT_EQ(balls[4]->GetComponent<engine::Rigidbody>(), nullptr);

  // Back on: a ball put away and placed elsewhere goes on with the velocity it had.
  engine::GameObject& top = *balls[29];
  Body(top).SetUseGravity(false);
  Body(top).SetVelocity({0, 0.5f, 0});
  top.SetActive(false);
  Steps(5);
  top.transform().SetPosition({0, 3.5f, 0});
  top.SetActive(true);
  EXPECT_NEAR(Body(top).velocity().y, 0.5f, 1e-5f);
  const float topY = top.transform().position().y;
  balls[1]->SetActive(true);
  balls[2]->GetComponent<engine::Rigidbody>()->SetEnabled(true);
  balls[3]->GetComponent<engine::Collider>()->SetEnabled(true);
  balls[4]->AddComponent<engine::Rigidbody>();
  Steps(1);
  EXPECT_EQ(world().bodyCount(), 34u);
  Steps(100);
  EXPECT_GT(top.transform().position().y, topY + 0.9f);
  EXPECT_LT(balls[2]->transform().position().y, held.y + 0.01f);
}

// A collider added under a body joins its shape; a kinematic switch remakes the body.
TEST_F(PhysicsTest, BodiesFollowTheirColliders) {
  Box("Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
  engine::GameObject& body = Make("Body");
  body.transform().SetPosition({0, 2, 0});
  engine::Rigidbody& rb = body.AddComponent<engine::Rigidbody>();
  Steps(1);
  EXPECT_EQ(world().bodyCount(), 2u);
  Box("Foot", {0, 1.5f, 0}, {0.5f, 0.2f, 0.5f}, &body.transform());
  Steps(60);
  EXPECT_EQ(world().bodyCount(), 2u);
  EXPECT_NEAR(body.transform().position().y, 0.6f, 0.02f);  // rests on its foot
  rb.SetIsKinematic(true);
  rb.transform().SetPosition({0, 3, 0});
  Steps(30);
  EXPECT_NEAR(body.transform().position().y, 3, 1e-5f);
  rb.SetIsKinematic(false);
  Steps(60);
  EXPECT_NEAR(body.transform().position().y, 0.6f, 0.02f);
}

TEST_F(PhysicsTest, WorldEndsWithItsEngine) {
  Ball("Ball", {0, 1, 0});
  Steps(2);
  ASSERT_NE(engine::PhysicsWorld::Current(), nullptr);
  engine.reset();
  EXPECT_EQ(engine::PhysicsWorld::Current(), nullptr);
  Boot();
  engine::PhysicsWorld& again = engine::InstallPhysics(*engine);
  EXPECT_EQ(&engine::InstallPhysics(*engine), &again);
  Ball("Ball", {0, 1, 0});
  Steps(2);
  EXPECT_EQ(again.bodyCount(), 1u);
}

// Colliders made before the world existed join it when it is installed.
TEST(PhysicsInstall, AdoptsExistingColliders) {
  engine::Log::SetEcho(false);
  engine::EngineOptions options;
  options.dataDir = POD_TEST_FIXTURES;
  engine::Engine e(options);
  engine::GameObject& o = e.CreateObject("Early");
  o.AddComponent<engine::SphereCollider>();
  o.AddComponent<engine::Rigidbody>();
  engine::PhysicsWorld& w = engine::InstallPhysics(e);
  EXPECT_EQ(w.bodyCount(), 1u);
  e.Frame(engine::Time::fixedDeltaTime());
  EXPECT_LT(o.transform().position().y, 0);
}

}  // namespace
}  // namespace physics_test
