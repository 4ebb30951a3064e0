#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/MeshCollider.h"
#include "tests/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::Vector3;

enum class Wall { Box, Mesh };

struct WallCase {
  const char* name;
  Wall wall;
  int balls;  // in layers of 100
};

class FastBalls : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {};

// Small balls shot at 20 m/s, 0.4 m a step, into a wall four times thinner than that step, or
// into a single sheet of triangles: every one stays in front of it. (Ten layers piling into a
// sheet of no thickness at that speed squeeze the front balls through it: pod walls are solid.)
TEST_P(FastBalls, NeverPassAThinWall) {
  engine::GameObject& wall = Make("Wall");
  if (GetParam().wall == Wall::Box) {
    wall.AddComponent<engine::BoxCollider>().SetSize({0.1f, 6, 6});
  } else {
    auto sheet = std::make_shared<engine::Mesh>();
    sheet->vertices = {{0, -3, -3}, {0, 3, -3}, {0, 3, 3}, {0, -3, 3}};
    sheet->indices = {0, 1, 2, 0, 2, 3};
    wall.AddComponent<engine::MeshCollider>().SetMesh(sheet);
  }
  std::vector<engine::Rigidbody*> balls;
  for (int i = 0; i < GetParam().balls; ++i) {
    const int layer = i / 100, row = (i / 10) % 10, column = i % 10;
    // Start points spread over a whole step, so balls meet the wall at every phase of a step.
    const float phase = 0.4f * static_cast<float>((i * 37) % 100) / 100.0f;
    engine::GameObject& ball =
        Ball("Ball", {-1.0f - 0.12f * layer - phase, -1.2f + 0.24f * row, -1.2f + 0.24f * column},
             0.05f);
    auto& body = Body(ball);
    body.SetUseGravity(false);
    body.SetVelocity({20, 0, 0});
    balls.push_back(&body);
  }
  Steps(50);
  const float front = GetParam().wall == Wall::Box ? -0.05f : 0.0f;
  int behind = 0;
  for (engine::Rigidbody* b : balls) behind += b->position().x > front;
  EXPECT_EQ(behind, 0);
}

INSTANTIATE_TEST_SUITE_P(Walls, FastBalls,
                         ::testing::Values(WallCase{"ThousandIntoBox", Wall::Box, 1000},
                                           WallCase{"ThreeHundredIntoSheet", Wall::Mesh, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
