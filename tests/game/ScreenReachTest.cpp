#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "foundation/SaveNotice.h"
#include "foundation/SaveUnreadable.h"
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

// Where the label's text runs out of its box, as "W x H pt in a box of W x H pt"; empty when
// it stays inside. A label that cannot fit its text shows it cut at the panel or the screen.
std::string Overflow(engine::Label& label, float perPoint) {
  const float scale = std::abs(label.transform().lossyScale().y);
  const engine::TextLayoutResult& layout = label.Layout(scale);
  const engine::Rect box = label.rectTransform().rect();
  const float width = box.width * scale;
  const float height = box.height * scale;
  const engine::Rect& text = layout.bounds;
  // A pixel of slack: the layout rounds to whole pixels.
  if (text.x >= -1 && text.y >= -1 && text.x + text.width <= width + 1 &&
      text.y + text.height <= height + 1)
    return "";
  return Points(text.width / perPoint) + " x " + Points(text.height / perPoint) +
         " pt in a box of " + Points(width / perPoint) + " x " + Points(height / perPoint) + " pt";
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
          if (!label->text().empty()) {
            const std::string over = Overflow(*label, perPoint);
            EXPECT_TRUE(over.empty()) << where << " runs out of its box: " << over;
          }
        }
      });
    }
    // The walk reached the templates' contents.
    EXPECT_GE(buttons, 30) << shape.name;
    EXPECT_GE(labels, 60) << shape.name;
  }
}

// The save screens' texts come from the game, not the templates: each title, reason and status
// they can give stays inside its box at the smallest size it may shrink to.
TEST_F(ScreenReachTest, TheSaveScreensKeepEachOfTheirMessagesInside) {
  struct Message {
    const char* screen;
    const char* label;  // below the template's root
    const char* text;
    std::optional<bool> wraps;  // what the screen sets for this text, if it sets anything
  };
  constexpr const char* kFaults[] = {
      "Another program is using the save file.",
      "The browser's storage for this game is full.",
      "This browser keeps no saved games here.",
      "\"save.db\" is no regular file, not a save file.",
  };
  std::vector<Message> messages = {
      {"ui/SaveNotice", "Panel/Title", "PROGRESS CANNOT BE SAVED", false},
      {"ui/SaveNotice", "Panel/Title", SaveNotice::kWithoutFileTitle, false},
      {"ui/SaveNotice", "Panel/Title", SaveNotice::kDamagedTitle, true},
      {"ui/SaveNotice", "Panel/Reason", SaveNotice::kDamagedReason, {}},
      {"ui/SaveUnreadable", "Panel/Status", SaveUnreadable::kStillUnreadable, {}},
  };
  for (const char* fault : kFaults) {
    messages.push_back({"ui/SaveNotice", "Panel/Reason", fault, {}});
    messages.push_back({"ui/SaveUnreadable", "Panel/Reason", fault, {}});
  }
  for (const Shape& shape : kShapes) {
    Start(shape);
    const float perPoint = PixelsPerPoint();
    for (const Message& m : messages) {
      engine::GameObject& root = Copy(m.screen);
      engine::Transform* found = root.transform().Find(m.label);
      ASSERT_NE(found, nullptr) << m.screen << ": " << m.label;
      auto* label = found->gameObject().GetComponent<engine::Label>();
      ASSERT_NE(label, nullptr) << m.screen << ": " << m.label;
      label->SetText(m.text);
      if (m.wraps) label->SetEnableWordWrapping(*m.wraps);
      const std::string where = std::string(shape.name) + " " + m.screen + ": " +
                                PathIn(found->gameObject(), root) + " \"" + m.text + "\"";
      const std::string over = Overflow(*label, perPoint);
      EXPECT_TRUE(over.empty()) << where << " runs out of its box: " << over;
      EXPECT_GE(SmallestTextPixels(*label) / perPoint, kMinTextPoints) << where;
    }
  }
}

}  // namespace
}  // namespace screen_test
