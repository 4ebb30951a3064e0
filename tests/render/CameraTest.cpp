/*
 * Checks how cameras map between world and screen, which camera is the main one and which layers a
 * camera draws. The parameterised test sends points through the projection and back for several
 * poses, lenses and viewports, and a plain test pins down the directions and pixel values that a
 * round trip alone could not. Screen size is read from the engine, so tests set it there before
 * projecting. The remaining tests switch, tag, destroy and load cameras, and ask for the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Layers.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "tests/render/RenderWorld.h"

using engine::Camera;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

class CameraTest : public render_test::RenderWorld {
 protected:
  Camera& MakeCamera(const std::string& name, Vector3 position, Vector3 euler = Vector3(0)) {
    engine::GameObject& o = Make(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }
};

float DistanceToRay(const engine::Ray& r, Vector3 p) {
  // Takes away the part of the offset that runs along the ray and measures what is left. This
  // needs a direction of length 1, and it treats the ray as an endless line, so a point behind the
  // origin can also be at distance 0.
  const Vector3 d = p - r.origin;
  return glm::length(d - r.direction * glm::dot(d, r.direction));
}

struct ViewCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  std::string name;
  Vector3 position;
  Vector3 euler;
  float fov;
  bool ortho;
  // A fraction of the screen as x, y, width and height: (0.25, 0.5, 0.5, 0.5) on 800 by 600 is a
  // viewport of 400 by 300 pixels.
  Vector4 rect;
  int width;
  int height;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraRoundTrip, ScreenPointsAndRaysInvertEachOther) {
  const ViewCase& c = GetParam();
  engine->screenWidth = c.width;
  engine->screenHeight = c.height;
  Camera& cam = MakeCamera("Cam", c.position, c.euler);
  cam.SetFieldOfView(c.fov);
  cam.SetOrthographic(c.ortho);
  cam.SetOrthographicSize(3);
  cam.SetRect(c.rect);
  const engine::Transform& t = cam.transform();
  const std::vector<Vector3> offsets = {{0, 0, 5}, {1, 2, 8}, {-1.5f, -0.5f, 3}, {0.2f, -2, 20}};
  for (const Vector3& o : offsets) {
    // Built from the camera's own axes, so o.z is the depth the projection must report, however
    // the camera is turned.
    const Vector3 world = t.position() + t.right() * o.x + t.up() * o.y + t.forward() * o.z;
    const Vector3 screen = cam.WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, o.z, 1e-3f) << "z is the distance in front of the camera";
    const engine::Ray ray = cam.ScreenPointToRay(Vector2(screen));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_LT(DistanceToRay(ray, world), 1e-3f);
    // Measured along the forward axis, not as a distance from the camera, so it holds for slanted
    // perspective rays and for orthographic rays that start off-centre.
    EXPECT_NEAR(glm::dot(ray.origin - t.position(), t.forward()), cam.nearClipPlane(), 1e-3f)
        << "rays start on the near plane";
    // The depth in screen.z is what makes this reversible; x and y alone only fix a ray.
    const Vector3 back = cam.ScreenToWorldPoint(screen);
    EXPECT_LT(glm::distance(back, world), 2e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Views, CameraRoundTrip,
    ::testing::Values(ViewCase{"Portrait", Vector3(0, 1, -10), Vector3(0), 60, false,
                               Vector4(0, 0, 1, 1), 540, 960},
                      ViewCase{"Turned", Vector3(3, -2, 4), Vector3(20, -35, 10), 40, false,
                               Vector4(0, 0, 1, 1), 1080, 1920},
                      ViewCase{"Viewport", Vector3(0), Vector3(0, 90, 0), 75, false,
                               Vector4(0.25f, 0.5f, 0.5f, 0.5f), 800, 600},
                      ViewCase{"Orthographic", Vector3(1, 2, -5), Vector3(0, 0, 30), 60, true,
                               Vector4(0, 0, 1, 1), 540, 960}),
    [](const auto& info) { return info.param.name; });

// Half of 540 by 960 puts the centre at (270, 480). A round trip would still succeed with an axis
// flipped both ways, so the directions are checked one by one.
TEST_F(CameraTest, ScreenOriginIsBottomLeftWithYUpAndXRight) {
  engine->screenWidth = 540;
  engine->screenHeight = 960;
  Camera& cam = MakeCamera("Cam", Vector3(0, 0, -10));
  const Vector3 centre = cam.WorldToScreenPoint(Vector3(0, 0, 0));
  EXPECT_NEAR(centre.x, 270, 1e-3f);
  EXPECT_NEAR(centre.y, 480, 1e-3f);
  EXPECT_GT(cam.WorldToScreenPoint(Vector3(0, 1, 0)).y, 480) << "up is up on screen";
  EXPECT_GT(cam.WorldToScreenPoint(Vector3(1, 0, 0)).x, 270) << "+x is to the right";
  const engine::Ray ray = cam.ScreenPointToRay(Vector2(270, 480));
  EXPECT_LT(glm::distance(ray.direction, Vector3(0, 0, 1)), 1e-5f) << "cameras look along +z";
  // The vertical field of view spans the screen's height.
  const float edge = 10 * std::tan(glm::radians(30.0f));
  // With a field of view of 60 degrees, the top edge at distance 10 is 10 * tan(30), about 5.77
  // above the centre.
  EXPECT_NEAR(cam.WorldToScreenPoint(Vector3(0, edge, 0)).y, 960, 1e-2f);
  // The engine's screen size drives the projection, window or not.
  engine->screenWidth = 960;
  // The same camera follows the new size at once. The vertical angle is unchanged, so the same
  // world point is still at the top edge, now at 540, and only the aspect changes, to about 1.78.
  engine->screenHeight = 540;
  EXPECT_NEAR(cam.aspect(), 960.0f / 540.0f, 1e-5f);
  EXPECT_NEAR(cam.WorldToScreenPoint(Vector3(0, edge, 0)).y, 540, 1e-2f);
}

TEST_F(CameraTest, MainIsTheActiveCameraTaggedMainCamera) {
  Camera& other = MakeCamera("Other", Vector3(0));
  other.SetDepth(-1);
  // Other is active but has no tag, and the lookup does not fall back to it.
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& main = MakeCamera("Main", Vector3(0));
  main.gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), &main);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&other, &main}));
  // Switching off the component and switching off its object are tried separately, since either
  // one must take the camera out of the lookup.
  main.SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  main.SetEnabled(true);
  main.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{&other});
  main.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), &main);
  engine->DestroyImmediate(main.gameObject());
  // The reference to the destroyed camera is dead from here on, so only the static lookup is used.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, SceneCamerasNeverDrawTheUiLayer) {
  Camera& cam = MakeCamera("Cam", Vector3(0));
  EXPECT_TRUE(cam.DrawsLayer(engine::LayerMask::Default));
  EXPECT_FALSE(cam.DrawsLayer(engine::LayerMask::UI)) << "even with a mask of everything";
  // Mask bits are numbered by layer. With UI as the only bit, and that layer refused, neither
  // layer tested here is drawn.
  cam.SetCullingMask(1u << engine::LayerMask::UI);
  EXPECT_FALSE(cam.DrawsLayer(engine::LayerMask::UI));
  EXPECT_FALSE(cam.DrawsLayer(engine::LayerMask::Default));
}

TEST_F(CameraTest, CullingMaskReadsLayerNames) {
  ASSERT_EQ(LoadError(R"({"objects": [{"name": "Cam", "components": [
      {"type": "Camera", "fieldOfView": 45, "cullingMask": ["Default", "Ball"]}]}]})"),
            "");
  // Read straight after loading, without waking the object: the fields are already filled in by
  // then.
  Camera* cam = engine->GetSceneByName("Inline1")->roots()[0]->gameObject().GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView(), 45);
  EXPECT_TRUE(cam->DrawsLayer(engine::LayerMask::NameToLayer("Ball")));
  EXPECT_FALSE(cam->DrawsLayer(engine::LayerMask::NameToLayer("Pod")));
}

}  // namespace
