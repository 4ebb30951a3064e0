#include <gtest/gtest.h>

#include "levelplay/Events.h"
#include "levelplay/LineChecker.h"
#include "levelplay/RegisterLevelTypes.h"
#include "platform/render/LineStrip.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "tests/support/TestWorld.h"

namespace level_test {
namespace {

const engine::Color kGrey(0.34f, 0.34f, 0.34f, 1);
const engine::Color kRed(1, 0.117f, 0.117f, 1);

class LineCheckerTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::RegisterRenderTypes();
    RegisterLevelTypes();
    engine::GameObject& o = Make("Line");
    strip = &o.AddComponent<engine::LineStrip>();
    renderer = &o.AddComponent<engine::MeshRenderer>();
    line = &o.AddComponent<LineChecker>();
  }

  engine::Color Colour() { return renderer->material()->color(); }

  engine::LineStrip* strip = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  LineChecker* line = nullptr;
};

TEST_F(LineCheckerTest, RunsAcrossThePodAtTheLinesHeight) {
  line->SetPosition(3);
  line->SetPositionX(0);
  line->SetSize(4);
  line->SetUvScale(7);
  line->InitLine();

  EXPECT_EQ(strip->GetPosition(0, engine::Space::World), engine::Vector3(-2, 3, -0.5f));
  EXPECT_EQ(strip->GetPosition(1, engine::Space::World), engine::Vector3(2, 3, -0.5f));
  EXPECT_FLOAT_EQ(strip->GetPointSize(0, engine::Space::World), 0.1f);
  EXPECT_FLOAT_EQ(strip->GetPointSize(1, engine::Space::World), 0.1f);
  EXPECT_EQ(strip->uvScale(), engine::Vector2(1, 7));
  EXPECT_EQ(Colour(), kGrey);
}

TEST_F(LineCheckerTest, KeepsItsWorldPlaceUnderAMovedParent) {
  engine::GameObject& parent = Make("Holder");
  parent.transform().SetPosition(engine::Vector3(5, -1, 2));
  parent.transform().SetLocalScale(engine::Vector3(2));
  line->transform().SetParent(&parent.transform(), false);
  line->SetPosition(2.5f);
  line->SetPositionX(1);
  line->SetSize(3);
  line->InitLine();

  EXPECT_EQ(strip->GetPosition(0, engine::Space::World), engine::Vector3(-0.5f, 2.5f, -0.5f));
  EXPECT_EQ(strip->GetPosition(1, engine::Space::World), engine::Vector3(2.5f, 2.5f, -0.5f));
  EXPECT_FLOAT_EQ(strip->GetPointSize(0, engine::Space::World), 0.1f);
}

TEST_F(LineCheckerTest, FollowsTheCheckThroughTheEventsItHearsFromItsStart) {
  Step();  // the start hook builds the line and subscribes
  ASSERT_EQ(Colour(), kGrey);

  Events::OnNotValidAction();
  EXPECT_EQ(Colour(), kRed);
  Events::OnNotValidAction();
  EXPECT_EQ(Colour(), kRed);
  Events::OnValidAction();
  EXPECT_EQ(Colour(), kGrey);

  Events::OnNotValidAction();
  line->InitLine();
  EXPECT_EQ(Colour(), kGrey) << "a rebuilt line starts valid";
}

TEST_F(LineCheckerTest, ColoursOnlyItsOwnMaterial) {
  auto shared = std::make_shared<engine::Material>();
  renderer->SetSharedMaterial(shared);
  Step();
  Events::OnNotValidAction();
  EXPECT_EQ(Colour(), kRed);
  EXPECT_EQ(shared->color(), engine::Colors::White)
      << "other lines using the material stay as they are";
}

TEST_F(LineCheckerTest, IsShownAndHiddenThroughItsRenderer) {
  line->SetVisible(false);
  EXPECT_FALSE(renderer->enabled());
  line->SetVisible(true);
  EXPECT_TRUE(renderer->enabled());
}

using BareLineCheckerTest = testing_support::TestWorld;

TEST_F(BareLineCheckerTest, WithoutAStripItReportsAndStillColours) {
  engine::GameObject& o = Make("Bare");
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  LineChecker& line = o.AddComponent<LineChecker>();
  line.InitLine();
  line.OnNotValid();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "has no line strip"));
  EXPECT_EQ(renderer.material()->color(), kRed);
}

}  // namespace
}  // namespace level_test
