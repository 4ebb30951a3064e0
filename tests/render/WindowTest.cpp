// Draws through a real window and GL context (run under a virtual X server) and checks the
// pixels that come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "platform/Layers.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Light.h"
#include "platform/render/LineStrip.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureLibrary.h"
#include "tests/render/RenderWorld.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// One pixel's channels as At reads them, each 0 to 255; the alpha byte is dropped because no check
// here needs it.
struct Rgb {
  int r, g, b;
};

// Adds a real display and the installed renderer to the test world. A test stages a scene, steps
// frames, then has Shoot write a frame to disk and read it back, so the checks see the saved image
// and not the renderer's own idea of it.
class WindowTest : public render_test::RenderWorld {
 protected:
  // The base SetUp boots the engine, which InstallRenderer needs together with an open display, so
  // the order is fixed. A failed ASSERT ends SetUp and gtest skips the test body, but TearDown
  // still runs, possibly with a null display.
  void SetUp() override {
    RenderWorld::SetUp();
    engine::DisplayOptions options;
    std::string error;
    display = engine::Display::Open(options, &error);
    ASSERT_NE(display, nullptr) << error;
    renderer = &engine::InstallRenderer(*engine, *display);
    ASSERT_TRUE(renderer->ready()) << "see the log for the shader error";
    std::printf("%s\n", display->Describe().c_str());
  }
  void TearDown() override {
    engine.reset();  // the renderer frees its GL objects while the context lives
    display.reset();
  }

  // Makes a named object with a mesh and a material. The material is set as the shared one, so
  // balls given the same pointer share it until one of them asks for material(). An unknown mesh
  // name fails the test without stopping it.
  engine::GameObject& Ball(const std::string& name, Vector3 position, float scale,
                           std::shared_ptr<engine::Material> material,
                           const std::string& mesh = "sphere") {
    engine::GameObject& o = Make(name);
    o.transform().SetPosition(position);
    o.transform().SetLocalScale(Vector3(scale));
    EXPECT_TRUE(o.AddComponent<engine::MeshFilter>().SetMeshName(mesh));
    o.AddComponent<engine::MeshRenderer>().SetSharedMaterial(std::move(material));
    return o;
  }

  // The camera, light and settings that each test starts from. The camera stands at z = -6 and the
  // tests put their objects around z = 0. Its background colour is what the corner checks look
  // for.
  void StageScene() {
    engine::GameObject& cam = Make("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(Vector3(0, 0, -6));
    engine::Camera& c = cam.AddComponent<engine::Camera>();
    c.SetFieldOfView(50);
    c.SetBackgroundColor(Color(0.12f, 0.16f, 0.28f, 1));
    engine::GameObject& sun = Make("Sun");
    sun.transform().SetEulerAngles(Vector3(40, 25, 0));
    sun.AddComponent<engine::Light>().SetIntensity(1.0f);
    Make("Settings").AddComponent<engine::RenderSettings>();
  }

  // Takes y from the bottom, as screen points count it, while the image stores its top row first.
  // In a 540 by 960 image, (530, 700) is row 960 - 1 - 700 = 259, so the pixel starts at byte (259
  // * 540 + 530) * 4 = 561560. The point must lie inside the image, since nothing here checks it.
  static Rgb At(const std::shared_ptr<engine::Texture>& img, int x, int yFromBottom) {
    const int y = img->height - 1 - yFromBottom;
    const size_t i = static_cast<size_t>((y * img->width + x) * 4);
    return {img->rgba[i], img->rgba[i + 1], img->rgba[i + 2]};
  }

  // Saves the next frame and loads it back, so each call also advances the world by one step.
  // Returns null when the picture can't be loaded; that is only an EXPECT here, so callers must
  // check the pointer before using it.
  std::shared_ptr<engine::Texture> Shoot(const std::string& name) {
    const std::string path = std::string(RENDER_TEST_OUTPUT) + "/" + name;
    // A picture left by an earlier run would otherwise load and hide a screenshot that was never
    // written.
    std::remove(path.c_str());
    renderer->RequestScreenshot(path);
    Step(1);
    std::string error;
    auto img = engine::TextureLibrary::LoadImageFile(path, &error);
    EXPECT_NE(img, nullptr) << error;
    return img;
  }

  std::unique_ptr<engine::Display> display;
  // Not owned: it goes away with the engine in TearDown.
  engine::Renderer* renderer = nullptr;
};

TEST_F(WindowTest, DrawsALitGlossySphereTheCanvasAndItsIconsIntoAScreenshot) {
  StageScene();
  Ball("Ball", Vector3(0, 0.6f, 0), 2.2f, engine::LoadMaterial("BallRed"));
  Ball("Glass", Vector3(-1.1f, -1.7f, -0.5f), 1.2f, engine::LoadMaterial("Glass"));
  auto faceted = std::make_shared<engine::Material>();
  faceted->SetColor(Color(1.0f, 0.78f, 0.15f, 1));
  faceted->SetSmoothness(0.7f);
  Ball("Faceted", Vector3(1.2f, -1.7f, 0), 1.1f, faceted, "icosphere:1:flat");

  engine::GameObject& line = Make("Line");
  line.AddComponent<engine::LineStrip>();
  auto lineMaterial = std::make_shared<engine::Material>();
  lineMaterial->SetUnlit(true);
  lineMaterial->SetColor(Color(1.0f, 0.12f, 0.12f, 1));
  lineMaterial->SetTexturePath("builtin:dashes");
  lineMaterial->SetRenderMode(engine::RenderMode::Transparent);
  line.AddComponent<engine::MeshRenderer>().SetSharedMaterial(lineMaterial);
  auto& strip = *line.GetComponent<engine::LineStrip>();
  strip.SetPoint(0, Vector3(-2.2f, 2.3f, -0.5f), engine::Space::World);
  strip.SetPoint(1, Vector3(2.2f, 2.3f, -0.5f), engine::Space::World);
  strip.SetPointSize(0, 0.06f);
  strip.SetPointSize(1, 0.06f);
  strip.SetUvScale(Vector2(1, 12));

  engine::GameObject& burst = Make("Burst");
  burst.transform().SetPosition(Vector3(-1.6f, 1.9f, 0));
  auto& ps = burst.AddComponent<engine::ParticleSystem>();
  ps.main().startColor = Color(1, 0.9f, 0.3f, 1);
  ps.main().startSize = 0.12f;
  // With no speed the particles stay where they were emitted, and the 40 from Emit are the number
  // the stats check at the end expects.
  ps.main().startSpeed = 0.0f;
  ps.shape().type = engine::ParticleShapeType::Sphere;
  ps.shape().radius = 0.5f;
  ps.SetRenderMode(engine::ParticleRenderMode::Sphere);
  ps.Emit(40);

  // The canvas: a textured panel and a ball icon standing in a button, in screen pixels.
  auto panel = std::make_shared<engine::Texture>();
  panel->width = 2;
  panel->height = 2;
  // Two green pixels, then two near-white ones: the first row in memory is the texture's top row.
  panel->rgba = {40, 200, 90, 255, 40, 200, 90, 255, 250, 250, 250, 255, 250, 250, 250, 255};
  engine::GameObject& icon = Make("Icon");
  icon.layer = engine::LayerMask::UI;
  // Screen pixels, not world units: the icon is centred at (440, 110), the point sampled below for
  // its blue.
  icon.transform().SetPosition(Vector3(440, 110, 0));
  icon.transform().SetLocalScale(Vector3(120));
  EXPECT_TRUE(icon.AddComponent<engine::MeshFilter>().SetMeshName("icosphere:3"));
  auto blue = std::make_shared<engine::Material>();
  blue->SetColor(Color(0.15f, 0.45f, 1.0f, 1));
  blue->SetSmoothness(0.9f);
  icon.AddComponent<engine::MeshRenderer>().SetSharedMaterial(blue);
  // The builder holds panel and icon by reference, so it may only run while this test body is
  // still active.
  renderer->SetOverlayBuilder([&](engine::DrawList2D& list) {
    const Color tint(1, 1, 1, 1);
    // Two triangles covering x 20 to 340 and y 20 to 200. Screen y grows upwards while v grows
    // downwards, so the top edge at y = 200 takes v = 0, the green row.
    const engine::Vertex2D quad[6] = {{{20, 20}, {0, 1}, tint},   {{340, 20}, {1, 1}, tint},
                                      {{340, 200}, {1, 0}, tint}, {{20, 20}, {0, 1}, tint},
                                      {{340, 200}, {1, 0}, tint}, {{20, 200}, {0, 0}, tint}};
    list.Triangles(panel, quad);
    list.Object3D(icon);
  });

  Step(2);
  auto img = Shoot("render_window_test.png");
  ASSERT_NE(img, nullptr);
  // The fixed sample points below rely on this size.
  ASSERT_EQ(img->width, 540);
  ASSERT_EQ(img->height, 960);

  // Each colour is packed into one integer, 8 bits a channel. Flat fills would give only a handful
  // of values; shading gives a new one for nearly every slope of a sphere.
  std::set<int> colours;
  for (size_t i = 0; i + 3 < img->rgba.size(); i += 4)
    colours.insert(img->rgba[i] << 16 | img->rgba[i + 1] << 8 | img->rgba[i + 2]);
  EXPECT_GT(colours.size(), 500u) << "shaded, not flat";

  const engine::Camera& cam = *engine::Camera::main();
  const Vector3 centre = cam.WorldToScreenPoint(Vector3(0, 0.6f, 0));
  const Rgb ball = At(img, static_cast<int>(centre.x), static_cast<int>(centre.y));
  EXPECT_GT(ball.r, 140) << "the sphere's centre is lit";
  EXPECT_GT(ball.r, ball.g + 60) << "and red";
  // This point near the right edge has nothing in front of the background: 0.12 * 255 = 30.6, so
  // red is about 31, and 0.28 * 255 = 71.4, so blue is about 71.
  const Rgb corner = At(img, 530, 700);
  EXPECT_NEAR(corner.r, 31, 3) << "the background colour";
  EXPECT_NEAR(corner.b, 71, 3);
  // The texture's top row (green) shows at the top of the quad: the image is the right way up.
  const Rgb panelTop = At(img, 180, 180);
  EXPECT_NEAR(panelTop.g, 200, 3);
  EXPECT_NEAR(panelTop.r, 40, 3);
  // At y = 60, v is 1 - 40 / 180 = 0.78, and at y = 180 it is 0.11. Both lie outside the row
  // centres at 0.25 and 0.75, away from where filtering would mix green and white.
  const Rgb panelBottom = At(img, 180, 60);
  EXPECT_GT(panelBottom.r, 240);
  const Rgb iconCentre = At(img, 440, 110);
  EXPECT_GT(iconCentre.b, iconCentre.r + 60) << "the UI icon draws in the canvas, not the scene";
  EXPECT_GT(iconCentre.b, 150);
  // One for the triangles and one for the 3D icon.
  EXPECT_EQ(renderer->stats().overlayCommands, 2);
  EXPECT_EQ(renderer->stats().particles, 40);

  // Saving now works the same, and a bad path says why.
  std::string error;
  EXPECT_TRUE(
      renderer->SaveScreenshot(std::string(RENDER_TEST_OUTPUT) + "/render_window_now.png", &error))
      << error;
  EXPECT_FALSE(renderer->SaveScreenshot("/no/such/folder/shot.png", &error));
  EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;
  // A queued request has no caller left to answer when its frame is drawn, so the failure has to
  // show up in the log.
  renderer->RequestScreenshot("/no/such/folder/later.png");
  Step(1);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "later.png"));
}

TEST_F(WindowTest, ThreeHundredBallsDrawInAFewBatchesAndUploadTheirMeshOnce) {
  StageScene();
  std::shared_ptr<engine::Material> kinds[4];
  const Color palette[4] = {
      {0.95f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.3f, 0.5f, 1, 1}, {1, 0.8f, 0.2f, 1}};
  for (int k = 0; k < 4; ++k) {
    kinds[k] = std::make_shared<engine::Material>();
    kinds[k]->SetColor(palette[k]);
    kinds[k]->SetSmoothness(0.85f);
  }
  std::vector<engine::MeshRenderer*> balls;
  for (int i = 0; i < 300; ++i) {
    // Sixteen to a row: ball 35 is column 3 of row 2, at x = -1.44, y = -2.86.
    const Vector3 p(-2.4f + 0.32f * static_cast<float>(i % 16),
                    -3.5f + 0.32f * static_cast<float>(i / 16), 0);
    balls.push_back(Ball("Ball" + std::to_string(i), p, 0.3f, kinds[i % 4])
                        .GetComponent<engine::MeshRenderer>());
  }
  // Every ball with its own instance, as a coloured level has them.
  for (size_t i = 0; i < balls.size(); i += 2) balls[i]->material()->SetColor(palette[(i / 2) % 4]);
  Step(1);
  // Taken after the first frame, which uploads the meshes, so any later rise is a repeated upload.
  const int uploads = renderer->cache().meshUploads();
  const auto start = std::chrono::steady_clock::now();
  Step(30);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      30;
  // The time is only printed, since it depends on the machine; the checks rest on counts.
  std::printf("300 balls: %.2f ms per frame, %d draw calls\n", ms, renderer->stats().drawCalls);
  EXPECT_EQ(renderer->stats().instances, 300);
  // The 150 even balls have their own material and the odd ones share kinds[1] and kinds[3], which
  // makes 152 materials. Batching by material would need as many calls, so colour has to travel
  // with each instance.
  EXPECT_LE(renderer->stats().drawCalls, 2) << "one mesh and one look: one instanced batch";
  EXPECT_EQ(renderer->cache().meshUploads(), uploads) << "nothing uploaded again while unchanged";
  balls[0]->GetComponent<engine::MeshFilter>()->mesh()->MarkChanged();
  Step(1);
  EXPECT_EQ(renderer->cache().meshUploads(), uploads + 1) << "the changed copy, once";
  // Two more frames show that the upload clears the change; if the mesh still counted as changed,
  // the number would keep rising.
  Step(2);
  EXPECT_EQ(renderer->cache().meshUploads(), uploads + 1);
  auto img = Shoot("render_window_balls.png");
  ASSERT_NE(img, nullptr);
}

TEST_F(WindowTest, EveryQualityDrawsTheSameSceneTheCanvasAtTheWindowsOwnPixels) {
  StageScene();
  Ball("Ball", Vector3(0, 0.6f, 0), 2.2f, engine::LoadMaterial("BallRed"));
  Ball("Small", Vector3(1.4f, -1.6f, 0), 0.8f, engine::LoadMaterial("BallRed"));
  auto panel = std::make_shared<engine::Texture>();
  panel->width = 2;
  panel->height = 2;
  panel->rgba = {40, 200, 90, 255, 250, 250, 250, 255, 250, 250, 250, 255, 40, 200, 90, 255};
  renderer->SetOverlayBuilder([&](engine::DrawList2D& list) {
    const Color tint(1, 1, 1, 1);
    const engine::Vertex2D quad[6] = {{{20, 20}, {0, 1}, tint},   {{340, 20}, {1, 1}, tint},
                                      {{340, 200}, {1, 0}, tint}, {{20, 20}, {0, 1}, tint},
                                      {{340, 200}, {1, 0}, tint}, {{20, 200}, {0, 0}, tint}};
    list.Triangles(panel, quad);
  });
  Step(2);
  // Taken in the mode the renderer starts in. The last comparison with High holds only if that
  // mode still draws at the best setting here.
  const auto high = Shoot("render_quality_high.png");
  renderer->SetQualityMode(engine::QualityMode::Low);
  Step(1);
  const engine::QualitySetting low = renderer->quality().setting();
  EXPECT_LT(low.scale, 1.0f);
  EXPECT_FALSE(low.smoothEdges);
  EXPECT_EQ(low.shadows, engine::ShadowDetail::Simple);
  const auto cheap = Shoot("render_quality_low.png");
  ASSERT_TRUE(high && cheap);
  // The picture keeps the window's size although the scene is drawn smaller, and the loop below
  // needs this to read both images at the same x and y.
  ASSERT_EQ(cheap->width, high->width);
  ASSERT_EQ(cheap->height, high->height);

  const engine::Camera& cam = *engine::Camera::main();
  const Vector3 centre = cam.WorldToScreenPoint(Vector3(0, 0.6f, 0));
  for (const auto& img : {high, cheap}) {
    const Rgb ball = At(img, static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_GT(ball.r, 140) << "the sphere's centre is lit";
    EXPECT_GT(ball.r, ball.g + 60) << "and red";
    const Rgb corner = At(img, 530, 700);
    EXPECT_NEAR(corner.r, 31, 3) << "the background colour";
  }
  // The scene scaled up differs from the full one only along its edges, a little; the canvas
  // is the same pixel for pixel (its checker pattern would blur if it were scaled).
  double sum = 0;
  int canvasDiffers = 0;
  for (int y = 0; y < high->height; ++y) {
    for (int x = 0; x < high->width; ++x) {
      const Rgb a = At(high, x, y), b = At(cheap, x, y);
      // The largest difference of the three channels, so a shift in a single colour is not
      // averaged away.
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      sum += d;
      // Stays 4 pixels inside the panel, whose edges are at 20, 340, 20 and 200, so its border
      // against the scene is not counted.
      if (x >= 24 && x < 336 && y >= 24 && y < 196 && d > 0) ++canvasDiffers;
    }
  }
  // A mean over the whole frame: 1% of the pixels off by 200 gives 2 and passes, while every pixel
  // off by 5 fails.
  EXPECT_LT(sum / (high->width * high->height), 4.0) << "the cheap frame is the same scene";
  EXPECT_EQ(canvasDiffers, 0);

  // Back to the best: the frame is the best frame again, pixel for pixel.
  renderer->SetQualityMode(engine::QualityMode::High);
  Step(1);
  const auto again = Shoot("render_quality_high_again.png");
  ASSERT_NE(again, nullptr);
  // Compares every byte, alpha included, so nothing in the scene may move between the shots and
  // nothing of the low setting may linger.
  EXPECT_EQ(again->rgba, high->rgba);
}

}  // namespace
