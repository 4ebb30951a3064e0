/*
 * Checks ray and sphere queries against small scenes of known geometry. The Rays fixture lays a
 * row of colliders along +z, and a table of cases fires rays at it with varying origin, reach,
 * layer mask and trigger handling. Two further tests use the plain fixture: one casts rays at a
 * body with child colliders after it has fallen, the other lists the colliders a sphere touches.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/Layers.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::Vector3;

// One row of the table below. The distance is left unchecked when a miss is expected.
struct RayCase {
  const char* name;
  Vector3 origin;
  Vector3 direction;
  float maxDistance;
  int layerMask;
  QueryTriggerInteraction triggers;
  const char* expected;  // "" for a miss
  float distance;
};

class Rays : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
 protected:
  // Along +z from the origin: a trigger volume, two walls, a ball on the "Ball" layer behind
  // them, and a disabled wall in front of everything.
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("Near", {0, 0, 4}, {2, 2, 0.2f});  // face at z = 3.9
    Box("Far", {0, 0, 8}, {2, 2, 0.2f});   // face at z = 7.9
    // One unit deep around z = 2, the volume has its front face at z = 1.5, nearer than the wall,
    // so trigger handling decides which of the two a ray from the origin reports.
    Box("Volume", {0, 0, 2}, {2, 2, 1}).GetComponent<engine::Collider>()->SetIsTrigger(true);
    engine::GameObject& ball = Ball("Ball", {0, 0, 6}, 0.5f);  // surface at z = 5.5
    ball.layer = engine::LayerMask::NameToLayer("Ball");
    Body(ball).SetIsKinematic(true);
    // Its front face lies at z = 0.4, so a query that overlooked the enabled flag would report it
    // first for rays from the origin.
    Box("Disabled", {0, 0, 0.5f}, {2, 2, 0.2f}).GetComponent<engine::Collider>()->SetEnabled(false);
  }
};

// No step has run: the query itself brings new colliders into the world.
TEST_P(Rays, HitTheNearestCollider) {
  const RayCase& c = GetParam();
  engine::RaycastHit hit;
  const bool found =
      Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.layerMask, c.triggers);
  if (std::string(c.expected).empty()) {
    EXPECT_FALSE(found);
    return;
  }
  ASSERT_TRUE(found);
  ASSERT_TRUE(hit.collider);
  EXPECT_EQ(hit.collider->name(), c.expected);
  // Distances run to the face the ray enters: FromBehind starts at z = 20 and meets the back of
  // Far at 8.1, which gives 11.9.
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  // Distance counts world units whatever the direction's length: the row with direction (0, 0, 2)
  // still expects 1.5, so the point is rebuilt from the normalized direction.
  EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)), 0,
              1e-3f);
  // The normal must face back towards the ray's origin.
  EXPECT_LT(glm::dot(hit.normal, c.direction), 0);
}

const float kFar = std::numeric_limits<float>::infinity();
// Only bit 8 is set, so the case using it finds the ball only if the layer named "Ball" has index
// 8.
const int kBallLayer = 1 << 8;

const int kDefaultLayers = Physics::DefaultRaycastLayers;
const int kAllLayers = Physics::AllLayers;
using Triggers = QueryTriggerInteraction;

// Name, origin, direction, reach, layers, triggers, the collider hit ("" for a miss), distance.
const RayCase kRays[] = {
    {"NearestSolid", Vector3(0, 0, 0), Vector3(0, 0, 1), kFar, kDefaultLayers, Triggers::Ignore,
     "Near", 3.9f},
    {"TriggerWhenAsked", Vector3(0, 0, 0), Vector3(0, 0, 1), kFar, kDefaultLayers,
     Triggers::Collide, "Volume", 1.5f},
    {"TriggersByDefault", Vector3(0, 0, 0), Vector3(0, 0, 2), kFar, kDefaultLayers,
     Triggers::UseGlobal, "Volume", 1.5f},
    {"TooShort", Vector3(0, 0, 0), Vector3(0, 0, 1), 3.8f, kDefaultLayers, Triggers::Ignore, "", 0},
    {"LayerMaskSkipsWalls", Vector3(0, 0, 0), Vector3(0, 0, 1), kFar, kBallLayer, Triggers::Ignore,
     "Ball", 5.5f},
    {"FromBehind", Vector3(0, 0, 20), Vector3(0, 0, -1), kFar, kAllLayers, Triggers::Ignore, "Far",
     11.9f},
    {"BetweenWalls", Vector3(0, 0, 7), Vector3(0, 0, -1), kFar, kAllLayers, Triggers::Ignore,
     "Ball", 0.5f},
    {"Aside", Vector3(5, 0, 0), Vector3(0, 0, 1), kFar, kAllLayers, Triggers::Collide, "", 0},
    {"NoDirection", Vector3(0, 0, 0), Vector3(0, 0, 0), kFar, kAllLayers, Triggers::Collide, "", 0},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Rays, ::testing::ValuesIn(kRays),
                         [](const auto& info) { return std::string(info.param.name); });

// A ray finds a body where the last step left it, and a child collider of a body by itself.
TEST_F(PhysicsTest, RaycastFindsMovedBodiesAndChildColliders) {
  Box("Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
  engine::GameObject& body = Make("Body");
  body.transform().SetPosition({2, 2, 0});
  body.AddComponent<engine::Rigidbody>();
  // The boxes have no body of their own, so their colliders belong to the parent's body and fall
  // with it.
  Box("Left", {1.5f, 2, 0}, {0.4f, 0.4f, 0.4f}, &body.transform());
  Box("Right", {2.5f, 2, 0}, {0.4f, 0.4f, 0.4f}, &body.transform());
  // Long enough to fall from y = 2 and settle. The boxes are 0.4 high and the floor's top is at 0,
  // so their tops end near y = 0.4.
  Steps(100);
  engine::RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2.5f, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "Right");
  EXPECT_EQ(hit.rigidbody(), body.GetComponent<engine::Rigidbody>());
  EXPECT_NEAR(hit.point.y, 0.4f, 0.02f);
  ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "Left");
  // The boxes leave a gap from x = 1.7 to 2.3, and this ray passes through it to the floor.
  ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "Floor");
}

TEST_F(PhysicsTest, OverlapSphereListsTouchedColliders) {
  Box("A", {0, 0, 0}, {1, 1, 1});
  Box("B", {2, 0, 0}, {1, 1, 1});
  Box("Zone", {-2, 0, 0}, {1, 1, 1}).GetComponent<engine::Collider>()->SetIsTrigger(true);
  auto names = [](const std::vector<engine::Collider*>& found) {
    std::vector<std::string> out;
    for (auto* c : found) out.push_back(c->name());
    return out;
  };
  // The sphere spans x = 0.4 to 1.6 and so crosses A's face at 0.5 and B's at 1.5. The lists are
  // compared in order, so the order of results is checked too.
  EXPECT_EQ(names(Physics::OverlapSphere({1, 0, 0}, 0.6f)), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(names(Physics::OverlapSphere({-1, 0, 0}, 0.6f)),
            (std::vector<std::string>{"A", "Zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({-1, 0, 0}, 0.6f, Physics::AllLayers,
                                         QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"A"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 1).empty());
}

}  // namespace
}  // namespace physics_test
