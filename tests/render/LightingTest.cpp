/*
 * Checks where the ambient and sky colours come from and which light counts as the main one.
 * Static settings go to an active settings component when there is one and otherwise to values
 * held for the run, so the tests switch components on and off and watch the answer change.
 */
#include <gtest/gtest.h>

#include "platform/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "tests/render/RenderWorld.h"

using engine::Color;
using engine::RenderSettings;

namespace {

class LightingTest : public render_test::RenderWorld {};

TEST_F(LightingTest, TheActiveSettingsComponentDecidesTheAmbientLight) {
  // Read before anything is written, to compare with what a new run starts with.
  const Color fallback = RenderSettings::ambientLight();
  RenderSettings::SetAmbientLight(Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(RenderSettings::ambientLight(), Color(0.1f, 0.2f, 0.3f, 1)) << "without a component";

  ASSERT_EQ(LoadError(R"({"objects": [{"name": "Lighting", "components": [
      {"type": "RenderSettings", "ambientLight": "#336699", "skyColor": [1, 1, 1]}]}]})"),
            "");
  engine::GameObject& o = engine->GetSceneByName("Inline1")->roots()[0]->gameObject();
  engine->Awaken(o);
  // Hex digits become fractions of 255, so 0x33 gives 51 / 255 = 0.2. The sky colour lists three
  // numbers and gets alpha 1.
  EXPECT_NEAR(RenderSettings::ambientLight().x, 0x33 / 255.0f, 1e-6f);
  EXPECT_EQ(RenderSettings::skyColor(), Color(1, 1, 1, 1));
  RenderSettings::SetAmbientLight(Color(1, 0, 0, 1));
  EXPECT_EQ(RenderSettings::ambientLight(), Color(1, 0, 0, 1))
      << "written to the scene's component";
  // The red went into the component alone, so the colour set before loading comes back unchanged.
  o.SetActive(false);
  EXPECT_EQ(RenderSettings::ambientLight(), Color(0.1f, 0.2f, 0.3f, 1)) << "back to the run's own";

  Boot([] {
    engine::EngineOptions options = Defaults();
    options.dataDir = RENDER_TEST_DATA;
    return options;
  }());
  EXPECT_EQ(RenderSettings::ambientLight(), fallback) << "a new run starts from the defaults";
}

TEST_F(LightingTest, TheFirstActiveLightShinesAlongItsForwardAxis) {
  EXPECT_EQ(engine::Light::main(), nullptr);
  engine::GameObject& sun = Make("Sun");
  // Turning 90 degrees about x takes the forward axis from +z to -y.
  sun.transform().SetEulerAngles(engine::Vector3(90, 0, 0));
  engine::Light& light = sun.AddComponent<engine::Light>();
  EXPECT_EQ(engine::Light::main(), &light);
  EXPECT_LT(glm::distance(light.direction(), engine::Vector3(0, -1, 0)), 1e-5f) << "tilted down";
  engine::Light& second = Make("Fill").AddComponent<engine::Light>();
  EXPECT_EQ(engine::Light::main(), &light);
  light.SetEnabled(false);
  EXPECT_EQ(engine::Light::main(), &second);
}

}  // namespace
