/*
 * Checks the mesh that a line component builds from its points, and when that mesh is rebuilt. A
 * helper lays out a two-point line in world space, and the tests read back points, sizes, vertices
 * and texture coordinates. Point order matters: setting a point resets its size, so sizes are set
 * after points. The last test checks that recolouring a renderer's material leaves the loaded one
 * alone.
 */
#include <gtest/gtest.h>

#include "platform/Transform.h"
#include "platform/render/LineStrip.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/render/RenderWorld.h"

using engine::LineStrip;
using engine::Space;
using engine::Vector2;
using engine::Vector3;

namespace {

class LineStripTest : public render_test::RenderWorld {
 protected:
  // The limit line as level creation sets it up: a two-point path in world space, point sizes
  // of 0.1 and a UV scale along the line.
  void InitLine(LineStrip& line, float position, float positionX, float size, float uvScale) {
    // The line is centred on positionX: size 4 around 0 runs from -2 to 2.
    const float h = size * 0.5f;
    line.SetPoint(0, Vector3(positionX - h, position, -0.5f), Space::World);
    line.SetPoint(1, Vector3(positionX + h, position, -0.5f), Space::World);
    line.SetPointSize(0, 0.1f, Space::World);
    line.SetPointSize(1, 0.1f, Space::World);
    line.SetUvScale(Vector2(1, uvScale));
  }
};

TEST_F(LineStripTest, BuildsAStraightStripBetweenItsWorldPoints) {
  engine::GameObject& o = Make("LineChecker");
  o.transform().SetPosition(Vector3(1, 1, 0));
  // Moved and scaled so that local and world values differ: the world point (-2, 3, -0.5) is
  // (-1.5, 1, -0.25) locally, and a world size of 0.1 is 0.05. Mixing up the two spaces would fail
  // the checks below.
  o.transform().SetLocalScale(Vector3(2));
  LineStrip& line = o.AddComponent<LineStrip>();
  engine::MeshRenderer& renderer = o.AddComponent<engine::MeshRenderer>();
  InitLine(line, 3, 0, 4, 7);

  EXPECT_LT(glm::distance(line.GetPosition(0, Space::World), Vector3(-2, 3, -0.5f)), 1e-5f);
  EXPECT_LT(glm::distance(line.GetPosition(1, Space::World), Vector3(2, 3, -0.5f)), 1e-5f);
  EXPECT_NEAR(line.GetPointSize(0, Space::World), 0.1f, 1e-6f);

  auto* filter = o.GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr) << "the strip brings its own filter";
  ASSERT_EQ(filter->sharedMesh(), line.mesh());
  const engine::Mesh& m = *line.mesh();
  ASSERT_EQ(m.vertices.size(), 4u);
  // In world space: from x -2 to 2 at y 3 and z -0.5, 0.1 wide, facing the camera.
  const engine::Matrix4 world = o.transform().localToWorldMatrix();
  // Starts inside out, so the first vertex sets both corners.
  Vector3 lo(1e9f), hi(-1e9f);
  for (const Vector3& v : m.vertices) {
    // Mesh vertices are local to the object and must be transformed before they compare with the
    // world points.
    const Vector3 w(world * engine::Vector4(v, 1));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  // Half of the 0.1 width lies on each side of y 3, giving 2.95 to 3.05.
  EXPECT_LT(glm::distance(lo, Vector3(-2, 2.95f, -0.5f)), 1e-4f);
  EXPECT_LT(glm::distance(hi, Vector3(2, 3.05f, -0.5f)), 1e-4f);
  for (const Vector3& n : m.normals) EXPECT_EQ(n, Vector3(0, 0, -1));
  Vector2 uvMax(0);
  for (const Vector2& uv : m.uv) uvMax = glm::max(uvMax, uv);
  EXPECT_EQ(uvMax, Vector2(1, 7)) << "the texture repeats 7 times along the line";
  EXPECT_EQ(line.uvScale(), Vector2(1, 7));
  EXPECT_EQ(renderer.meshFilter(), filter);
}

TEST_F(LineStripTest, RebuildsWhenAPointSizeOrTheUvScaleChanges) {
  LineStrip& line = Make("Line").AddComponent<LineStrip>();
  InitLine(line, 0, 0, 2, 5);
  // The version goes up when the mesh is rebuilt, so a larger number shows that the change reached
  // it.
  const uint64_t before = line.mesh()->version;
  line.SetPosition(1, Vector3(3, 0, -0.5f), Space::World);
  EXPECT_GT(line.mesh()->version, before);
  EXPECT_NEAR(line.mesh()->BoundsMax().x, 3, 1e-5f);
  EXPECT_NEAR(line.GetPointSize(1), 0.1f, 1e-6f) << "moving a point keeps its size";
  // Same place as before, so only the size can change: SetPoint puts it back to 1, where
  // SetPosition kept 0.1.
  line.SetPoint(1, Vector3(3, 0, -0.5f), Space::World);
  EXPECT_NEAR(line.GetPointSize(1), 1.0f, 1e-6f) << "a new point carries only its position";
  line.SetWidth(0.5f);
  // 0.5 times size 1 is 0.5 wide, half of it above y 0. The other point, still at 0.1, reaches
  // only 0.025.
  EXPECT_NEAR(line.mesh()->BoundsMax().y, 0.25f, 1e-5f) << "width times the new point's size";
  line.SetUvScale(Vector2(1, 2));
  Vector2 uvMax(0);
  for (const Vector2& uv : line.mesh()->uv) uvMax = glm::max(uvMax, uv);
  EXPECT_EQ(uvMax, Vector2(1, 2));
  // The line has points 0 and 1; SetPoint does not add a third but logs an error.
  line.SetPoint(2, Vector3(0));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no point 2"));
}

TEST_F(LineStripTest, ItsMaterialColourIsTheRenderersOwnInstance) {
  engine::GameObject& o = Make("Line");
  o.AddComponent<LineStrip>();
  engine::MeshRenderer& r = o.AddComponent<engine::MeshRenderer>();
  r.SetSharedMaterial(engine::LoadMaterial("BallRed"));
  // Asking for material() gives this renderer its own copy and puts it in the shared slot, which
  // is why sharedMaterial() shows the new colour while a fresh load of BallRed does not.
  const auto own = r.material();
  own->SetColor(engine::Color(0.34f, 0.34f, 0.34f, 1));
  EXPECT_EQ(r.sharedMaterial()->color(), engine::Color(0.34f, 0.34f, 0.34f, 1));
  EXPECT_NE(engine::LoadMaterial("BallRed")->color(), own->color());
}

}  // namespace
