/*
 * Checks where a MeshCollider gets its triangles and what it does with them. The mesh comes from a
 * sibling component that implements MeshSource or from SetMesh, and balls dropped on the result
 * show whether a shape exists and at what height. Quad and Cube build the small meshes the tests
 * share.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/MeshSource.h"
#include "platform/physics/MeshCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vector3;

// Stands in for the renderer's mesh filter.
class FakeMeshFilter : public engine::Component, public engine::MeshSource {
 public:
  bool WantsFrameUpdates() const override { return false; }
  std::shared_ptr<const engine::Mesh> GetSharedMesh() const override { return mesh; }
  std::shared_ptr<engine::Mesh> mesh;
};

// Both triangles are wound so that their normal, by the right-hand rule, points up.
std::shared_ptr<engine::Mesh> Quad(float half) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = "Quad";
  m->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  m->indices = {0, 2, 1, 0, 3, 2};
  return m;
}

std::shared_ptr<engine::Mesh> Cube(float half) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = "Cube";
  // The bits of i pick the signs of x, y and z in turn: corner 5 (bits 0 and 2) is (half, -half,
  // half).
  for (int i = 0; i < 8; ++i) {
    m->vertices.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
  }
  // Two triangles per face, in the order -z, +z, -y, +y, -x, +x.
  m->indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
  return m;
}

TEST_F(PhysicsTest, MeshColliderTakesTheSiblingMesh) {
  engine::GameObject& floor = Make("Floor");
  floor.AddComponent<FakeMeshFilter>().mesh = Quad(2);
  floor.AddComponent<engine::MeshCollider>();
  floor.transform().SetLocalScale({2, 1, 2});
  // The quad reaches x = 2 unscaled and x = 4 at scale 2.
  engine::Rigidbody& far = Body(Ball("Far", {3.5f, 1, 0}, 0.2f));  // on the scaled quad only
  Steps(80);
  EXPECT_NEAR(far.position().y, 0.2f, 0.01f);
}

TEST_F(PhysicsTest, SetMeshReplacesTheShape) {
  engine::GameObject& floor = Make("Floor");
  auto& collider = floor.AddComponent<engine::MeshCollider>();
  engine::Rigidbody& ball = Body(Ball("Ball", {0, 0.5f, 0}, 0.2f));
  Steps(30);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "has no mesh"));
  EXPECT_LT(ball.position().y, 0.2f);  // nothing to land on yet
  // Placing a dynamic body keeps its velocity, so the speed gained in the fall is cleared
  // separately.
  ball.transform().SetPosition({0, 0.5f, 0});
  ball.SetVelocity(Vector3(0));
  collider.SetMesh(Quad(1));
  Steps(60);
  EXPECT_NEAR(ball.position().y, 0.2f, 0.01f);
  // A changed mesh (its version bumped) is read again.
  auto lowered = Quad(1);
  for (auto& v : lowered->vertices) v.y = -1;
  collider.SetMesh(lowered);
  // The ball was resting at 0.2, so it must start falling again once its support has moved down to
  // -1.
  Steps(60);
  EXPECT_NEAR(ball.position().y, -0.8f, 0.01f);
}

TEST_F(PhysicsTest, BrokenMeshesAreReportedNotFollowed) {
  auto broken = Quad(1);
  // Four vertices allow indices 0 to 3.
  broken->indices = {0, 1, 9};
  engine::GameObject& floor = Make("Floor");
  floor.AddComponent<engine::MeshCollider>().SetMesh(broken);
  engine::Rigidbody& ball = Body(Ball("Ball", {0, 0.5f, 0}, 0.2f));
  Steps(30);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "index 9 past its 4 vertices"));
  // Ending below zero shows that the valid corners were not used for a partial floor.
  EXPECT_LT(ball.position().y, 0);
}

// On a dynamic body a mesh collides as its convex hull.
TEST_F(PhysicsTest, DynamicMeshBodiesUseTheirHull) {
  Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 4});
  engine::GameObject& crate = Make("Crate");
  crate.transform().SetPosition({0, 1, 0});
  crate.AddComponent<engine::MeshCollider>().SetMesh(Cube(0.25f));
  crate.AddComponent<engine::Rigidbody>();
  Steps(100);
  // Half the cube's 0.5 height above a floor whose top is at 0.
  EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.02f);
}

}  // namespace
}  // namespace physics_test
