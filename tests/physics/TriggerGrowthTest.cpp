#include <gtest/gtest.h>

#include <algorithm>

#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vector3;

// Notes the order in which the blast reaches the balls.
class Order : public engine::Component {
 public:
  bool WantsFrameUpdates() const override { return false; }
  void OnTriggerEnter(engine::Collider& other) override { names.push_back(other.name()); }
  std::vector<std::string> names;
};

// A blast volume that grows by its transform's scale, as the boom's does, reaches the resting
// (sleeping) balls one after another, nearest first, and reports each of them once.
TEST_F(PhysicsTest, GrowingTriggerReportsEachBodyOnce) {
  Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 2});
  std::vector<Recorder*> logs;
  for (int i = 0; i < 8; ++i) {
    engine::GameObject& ball = Ball("Ball" + std::to_string(i), {0.6f * i, 0.25f, 0}, 0.25f);
    logs.push_back(&ball.AddComponent<Recorder>());
  }
  Steps(150);
  ASSERT_TRUE(logs[7]->GetComponent<engine::Rigidbody>()->IsSleeping());

  engine::GameObject& blast = Make("Blast");
  blast.tag = "Boom";
  blast.transform().SetPosition({-0.5f, 0.25f, 0});
  blast.transform().SetLocalScale(Vector3(0.1f));
  blast.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
  auto& order = blast.AddComponent<Order>();
  for (int i = 1; i <= 40; ++i) {
    blast.transform().SetLocalScale(Vector3(0.1f + 0.3f * i));
    Steps(1);
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i) expected.push_back("Ball" + std::to_string(i));
  EXPECT_EQ(order.names, expected);
  for (Recorder* log : logs) {
    EXPECT_EQ(log->Count("Blast", true), 1) << log->name();
    EXPECT_EQ(log->entries.size(), 2u) << log->name();  // the floor and the blast
  }
}

// Shrinking away and growing again is a new entry for each ball.
TEST_F(PhysicsTest, TriggerReportsAgainAfterEachExit) {
  Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 2});
  auto& log = Ball("Ball", {1, 0.25f, 0}, 0.25f).AddComponent<Recorder>();
  engine::GameObject& blast = Make("Blast");
  blast.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
  blast.transform().SetPosition({0, 0.25f, 0});
  for (float scale : {0.2f, 1.0f, 2.0f, 3.0f, 1.0f, 0.2f, 3.0f, 3.0f}) {
    blast.transform().SetLocalScale(Vector3(scale));
    Steps(2);
  }
  EXPECT_EQ(log.Count("Blast", true), 2);
}

}  // namespace
}  // namespace physics_test
