#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/game/ScreenWorld.h"

namespace screen_test {
namespace {

// Apple's and Google's floors for a phone: a target a finger hits without a second try is
// 44 points on each side, and text stays legible down to 11 points (a cap height of about 22
// canvas units on a 1080-unit-wide canvas).
constexpr float kMinTargetPoints = 44;
constexpr float kMinTextPoints = 11;

std::string Points(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// The smallest size the label can show its text at, in pixels: its floor when it shrinks to
// fit, and any smaller run the template's own text asks for.
float SmallestTextPixels(engine::Label& label) {
  const float scale = std::abs(label.transform().lossyScale().y);
  const float units =
      label.enableAutoSizing() ? std::min(label.fontSize(), label.fontSizeMin()) : label.fontSize();
  float pixels = units * scale;
  for (const auto& piece : label.Layout(scale).pieces) {
    if (piece.pixelSize > 0) pixels = std::min(pixels, static_cast<float>(piece.pixelSize));
  }
  return pixels;
}

class ScreenReachTest : public ScreenWorld {};

// Every button a player can press and every label a player reads, in every popup and HUD
// template, on a 390-point-wide phone of either shape (hidden looks included: each is shown
// at some moment).
TEST_F(ScreenReachTest, EveryButtonAndLabelIsBigEnoughOnAPhone) {
  const std::vector<std::string> templates = ScreenTemplates();
  ASSERT_GT(templates.size(), 20u);
  for (const Shape& shape : kShapes) {
    Start(shape);
    const float perPoint = PixelsPerPoint();
    int buttons = 0;
    int labels = 0;
    for (const std::string& name : templates) {
      engine::GameObject& root = Copy(name);
      Walk(root, [&](engine::GameObject& o) {
        const std::string where = std::string(shape.name) + " " + name + ": " + PathIn(o, root);
        if (auto* button = o.GetComponent<engine::Button>();
            button && button->enabled() && button->interactable()) {
          ++buttons;
          const Box box = BoxOf(*o.GetComponent<engine::RectTransform>());
          const float w = box.width() / perPoint;
          const float h = box.height() / perPoint;
          EXPECT_TRUE(w >= kMinTargetPoints && h >= kMinTargetPoints)
              << where << " is a button of " << Points(w) << " x " << Points(h) << " pt, under "
              << kMinTargetPoints << " pt";
        }
        if (auto* label = o.GetComponent<engine::Label>()) {
          ++labels;
          const float pt = SmallestTextPixels(*label) / perPoint;
          EXPECT_GE(pt, kMinTextPoints) << where << " shows text at " << Points(pt) << " pt";
        }
      });
    }
    // The walk reached the templates' contents.
    EXPECT_GE(buttons, 30) << shape.name;
    EXPECT_GE(labels, 60) << shape.name;
  }
}

}  // namespace
}  // namespace screen_test
