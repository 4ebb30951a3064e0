#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/IPhoneXUIHandler.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "tests/game/ScreenWorld.h"

namespace screen_test {
namespace {

using ZintGames::Popup::PopupBase;
using ZintGames::Popup::PopupManager;

// A notch of 132 canvas units on either shape, and on the tall one also with a home bar below
// (no phone of the classic shape has one).
struct Case {
  Shape shape;
  engine::ScreenInsets insets;
};
constexpr Case kCases[] = {
    {kShapes[0], {132, 0}}, {kShapes[1], {132, 0}}, {kShapes[1], {132, 102}}};

std::string Describe(const engine::ScreenInsets& insets) {
  return "insets " + std::to_string(static_cast<int>(insets.top)) + "," +
         std::to_string(static_cast<int>(insets.bottom));
}

// The shipped HUD and each popup on a screen whose notch and home bar are known, as the game
// shows them.
class SafeAreaTest : public ScreenWorld {
 protected:
  void Open(const Shape& shape, const engine::ScreenInsets& insets) {
    Start(shape);
    engine->safeArea = insets;
    engine::Canvas::ForceUpdateCanvases();
    Step();
    // The HUD as play shows it, with its pieces that come and go.
    for (const char* path : {"Canvas/GamePanel", "Canvas/GamePanel/Pause", "Canvas/ChallengeTimer",
                             "Canvas/BoomInstruction", "Canvas/SaveNotice/Panel"}) {
      engine::GameObject* o = engine->FindByPath(path, true);
      ASSERT_NE(o, nullptr) << path;
      o->SetActive(true);
    }
    // A level's spawner buttons along the bottom.
    engine::GameObject* panel = engine->FindByPath("Canvas/BallPanel");
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 4; ++i) {
      engine::Instantiate(*engine->assets().GetTemplate("ui/BallSpawner"), &panel->transform())
          .SetActive(true);
    }
    Step(2);
  }

  // Canvas units to pixels on this screen.
  float Scale() const {
    return engine->FindByPath("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
  }

  // A hidden piece that its template puts nowhere (a point at the bottom left corner, no
  // offset), or one inside such a piece, is placed by its code beside what it points at each
  // time it shows: where it lies in the template says nothing.
  static bool PlacedByItsCode(engine::GameObject& o, engine::GameObject& root) {
    for (engine::GameObject* at = &o;; at = &at->transform().parent()->gameObject()) {
      const auto* rect = at->GetComponent<engine::RectTransform>();
      if (!at->activeSelf() && rect && rect->anchorMin() == engine::Vector2(0, 0) &&
          rect->anchorMax() == engine::Vector2(0, 0) &&
          rect->anchoredPosition() == engine::Vector2(0, 0))
        return true;
      if (at == &root || !at->transform().parent()) return false;
    }
  }

  // Every button and label at and below `root` (hidden ones too: each shows at some moment)
  // lies on the screen, below the notch and above the home bar.
  void ExpectClear(engine::GameObject& root, const engine::ScreenInsets& insets,
                   const std::string& what) {
    const float w = static_cast<float>(engine->screenWidth);
    const float h = static_cast<float>(engine->screenHeight);
    const float top = h - insets.top * Scale();
    const float bottom = insets.bottom * Scale();
    constexpr float kSlack = 0.5f;  // pixels
    Walk(root, [&](engine::GameObject& o) {
      if (PlacedByItsCode(o, root)) return;
      if (!o.GetComponent<engine::Button>() && !o.GetComponent<engine::Label>()) return;
      const Box b = BoxOf(*o.GetComponent<engine::RectTransform>());
      char where[160];
      std::snprintf(where, sizeof where, " spans x %.0f..%.0f, y %.0f..%.0f of %.0fx%.0f", b.left,
                    b.right, b.bottom, b.top, w, h);
      const std::string name = what + ": " + PathIn(o, root) + where;
      EXPECT_LE(b.top, top + kSlack) << name << ", into the notch above " << top;
      EXPECT_GE(b.bottom, bottom - kSlack) << name << ", into the home bar below " << bottom;
      EXPECT_GE(b.left, -kSlack) << name << ", off the left edge";
      EXPECT_LE(b.right, w + kSlack) << name << ", off the right edge";
    });
  }
};

TEST_F(SafeAreaTest, TheHudStaysClearOfTheNotchAndTheHomeBar) {
  for (const auto& [shape, insets] : kCases) {
    const std::string what = std::string(shape.name) + " " + Describe(insets);
    Open(shape, insets);
    engine::GameObject* canvas = engine->FindByPath("Canvas");
    for (engine::Transform* child : canvas->transform().children()) {
      if (child->gameObject().name == "PopupLayer" || child->gameObject().name == "Holder")
        continue;
      ExpectClear(child->gameObject(), insets, what);
    }
  }
}

TEST_F(SafeAreaTest, EveryPopupStaysClearOfTheNotchAndTheHomeBar) {
  std::vector<std::string> popups;
  for (const std::string& name : ScreenTemplates()) {
    if (name.rfind("popups/", 0) != 0) continue;
    popups.push_back(name);
  }
  for (const auto& [shape, insets] : kCases) {
    Open(shape, insets);
    for (const std::string& name : popups) {
      const std::string what = std::string(shape.name) + " " + Describe(insets) + " " + name;
      engine::GameObject& o = engine::Instantiate(*engine->assets().GetTemplate(name));
      PopupBase* popup = o.GetComponent<PopupBase>();
      if (!popup) {  // a row of a list, shown inside its popup
        engine::DestroyImmediate(o);
        continue;
      }
      PopupManager::Instance()->Show(*popup, 0, false);
      RunFor(0.5f);  // scaled in
      ExpectClear(o, insets, what);
      // The coin counter, which draws above the popups, makes way for the panel without
      // rising into the notch.
      engine::GameObject& counter = *engine->FindByPath("Canvas/CurrencyPanel");
      if (counter.GetComponent<engine::CanvasGroup>()->alpha() > 0)
        ExpectClear(counter, insets, what + " with the coin counter");
      // Its dimming still covers the whole screen.
      EXPECT_EQ(o.GetComponent<engine::RectTransform>()->insetTop(), 0) << what;
      popup->Close(0);
      Step();
    }
  }
}

}  // namespace
}  // namespace screen_test
