/*
 * Checks where a LineChecker puts the two ends of its strip and how its colour moves between grey
 * and red. Geometry tests use the setters and then call InitLine, since the setters alone are not
 * what they measure. Colour tests raise the valid and not-valid events and let frames run, because
 * the warning rises and falls with time. The start hook does the subscribing, so a test that
 * relies on the events has to Step before it raises the first one.
 */
#include <gtest/gtest.h>

#include <algorithm>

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

// The tests compare with this exactly, so a fade has to end on it and not merely near it.
const engine::Color kGrey(0.34f, 0.34f, 0.34f, 1);

bool IsRed(const engine::Color& c) {
  return c.x > 0.6f && c.y < 0.2f && c.z < 0.2f;
}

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

  // The level controller checks ten times a second; `seconds` of failed checks.
  void FailFor(float seconds) {
    // The small margin absorbs rounding in the summed steps: 0.4 gives rounds at t = 0, 0.1, 0.2
    // and 0.3, and a sum that lands just under 0.4 does not add a fifth.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) {
      Events::OnNotValidAction();
      RunFor(0.1f);
    }
  }

  // Borrowed from the object made in SetUp; the fixture does not delete them.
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

  // The size is split evenly around the x position: 0 - 4 / 2 = -2 and 0 + 4 / 2 = 2.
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
  // With false the line keeps its local values, so the parent's offset and doubling would show in
  // the strip if InitLine worked in local space. The ends must still be 1 - 1.5 = -0.5 and 1 + 1.5
  // = 2.5.
  line->transform().SetParent(&parent.transform(), false);
  line->SetPosition(2.5f);
  line->SetPositionX(1);
  line->SetSize(3);
  line->InitLine();

  EXPECT_EQ(strip->GetPosition(0, engine::Space::World), engine::Vector3(-0.5f, 2.5f, -0.5f));
  EXPECT_EQ(strip->GetPosition(1, engine::Space::World), engine::Vector3(2.5f, 2.5f, -0.5f));
  EXPECT_FLOAT_EQ(strip->GetPointSize(0, engine::Space::World), 0.1f);
}

// Red while a ball is above the line reads as a warning: the colour follows the check through
// the events it hears from its start, but only once the check has failed for half a second
// running, and it fades in and out.
TEST_F(LineCheckerTest, TurnsRedOnceTheCheckHasFailedForAWhileAndFades) {
  Step();  // the start hook builds the line and subscribes
  ASSERT_EQ(Colour(), kGrey);

  FailFor(0.4f);
  EXPECT_EQ(Colour(), kGrey) << "not yet: a ball may only be passing the line";
  // Failures add up across the calls: this brings the run to 0.6 seconds, just past the delay, so
  // the fade has begun but not ended.
  FailFor(0.2f);
  EXPECT_GT(line->Warning(), 0.0f);
  EXPECT_LT(line->Warning(), 1.0f) << "the red fades in";
  FailFor(0.3f);
  EXPECT_FLOAT_EQ(line->Warning(), 1.0f);
  EXPECT_TRUE(IsRed(Colour()));
  FailFor(1.0f);
  EXPECT_TRUE(IsRed(Colour())) << "it stays red while the check fails";

  Events::OnValidAction();
  RunFor(0.1f);
  EXPECT_GT(line->Warning(), 0.0f) << "the red fades out";
  RunFor(0.3f);
  EXPECT_EQ(Colour(), kGrey);

  FailFor(1.0f);
  // Rebuilding must drop the warning at once, without waiting for a valid check or a fade.
  line->InitLine();
  EXPECT_EQ(Colour(), kGrey) << "a rebuilt line starts valid";
  // One more frame shows that no leftover warning paints the line red again.
  Step();
  EXPECT_EQ(Colour(), kGrey);
}

// A ball falling past the line fails a check or two on its way down; the line must not flash.
TEST_F(LineCheckerTest, ABallFallingPastTheLineDoesNotFlashIt) {
  Step();
  float most = 0;
  for (int pass = 0; pass < 5; ++pass) {
    for (int i = 0; i < 3; ++i) {
      Events::OnNotValidAction();
      for (int f = 0; f < 6; ++f) {
        Step();
        // Sampled after each frame, so a flash that is gone before the next check still counts.
        most = std::max(most, line->Warning());
      }
    }
    // A passing check has to restart the delay; otherwise the five passes would add up to 15
    // failures and turn the line red.
    Events::OnValidAction();
    RunFor(0.3f);
  }
  EXPECT_EQ(most, 0.0f);
  EXPECT_EQ(Colour(), kGrey);
}

TEST_F(LineCheckerTest, ColoursOnlyItsOwnMaterial) {
  auto shared = std::make_shared<engine::Material>();
  // Set before the first Step, so the line already finds the shared material when it starts.
  renderer->SetSharedMaterial(shared);
  Step();
  FailFor(1.0f);
  EXPECT_TRUE(IsRed(Colour()));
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
  for (int i = 0; i < 10; ++i) {
    // Called directly, not through the event, so the result does not depend on the start hook. Ten
    // rounds of 0.1 seconds outlast both the delay and the fade.
    line.OnNotValid();
    RunFor(0.1f);
  }
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "has no line strip"));
  EXPECT_TRUE(IsRed(renderer.material()->color()));
}

}  // namespace
}  // namespace level_test
