#pragma once
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/GameStart.h"
#include "platform/AssetDatabase.h"
#include "platform/GameObject.h"
#include "platform/Objects.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace screen_test {

// The two phone shapes the game is laid out for, as windows of the sizes the README names.
struct Shape {
  const char* name;
  int width;
  int height;
};
inline constexpr Shape kShapes[] = {{"9:16", 540, 960}, {"9:19.5", 540, 1170}};

// A phone of this many points across: the reference for sizes a finger and an eye can use.
inline constexpr float kPhonePoints = 390;

// Every template of the screens the player sees and touches: the popups (with the rows they
// hold) and the HUD pieces. Read from the folders, so a template added later is checked too.
inline std::vector<std::string> ScreenTemplates() {
  std::vector<std::string> names;
  for (const char* folder : {"popups", "ui"}) {
    const std::filesystem::path dir =
        std::filesystem::path(POD_TEST_DATA_DIR) / "templates" / folder;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".json")
        names.push_back(std::string(folder) + "/" + entry.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A box on screen in pixels, 0 at the bottom left.
struct Box {
  float left, bottom, right, top;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};

inline Box BoxOf(const engine::RectTransform& rect) {
  const std::array<engine::Vector3, 4> c = rect.GetWorldCorners();
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const auto& p : c) {
    b.left = std::min(b.left, p.x);
    b.right = std::max(b.right, p.x);
    b.bottom = std::min(b.bottom, p.y);
    b.top = std::max(b.top, p.y);
  }
  return b;
}

// The path of an object from the root of its template copy, as the template names it.
inline std::string PathIn(const engine::GameObject& o, const engine::GameObject& root) {
  std::string path = o.name;
  for (const engine::Transform* t = o.transform().parent(); t && &t->gameObject() != &root;
       t = t->parent())
    path = t->gameObject().name + "/" + path;
  return &o == &root ? o.name : root.name + "/" + path;
}

// Visits `o` and every object below it, active or not.
inline void Walk(engine::GameObject& o, const std::function<void(engine::GameObject&)>& fn) {
  fn(o);
  for (engine::Transform* child : o.transform().children()) Walk(child->gameObject(), fn);
}

// The shipped game's managers and canvas on a screen of one shape. Templates are copied into
// a holder that is never active, so no code of theirs runs: what is measured is what the
// templates give, laid out on the real canvas.
class ScreenWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {}

  void Start(const Shape& shape) {
    engine::EngineOptions options = GameDefaults();
    options.screenWidth = shape.width;
    options.screenHeight = shape.height;
    Boot(options);
    StartHeadlessGame(*engine);
    engine->LoadScene("Managers");
    engine->LoadScene("UI");
    Step();
    engine::GameObject* canvas = engine->FindByPath("Canvas");
    ASSERT_NE(canvas, nullptr);
    engine::GameObject& holder = Make("Holder", &canvas->transform());
    holder.SetActive(false);
    auto& rect = holder.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    holder_ = &holder;
  }

  // A laid-out copy of the template, inactive; destroyed before the next one is made.
  engine::GameObject& Copy(const std::string& name) {
    if (copy_) engine::DestroyImmediate(*copy_);
    engine::GameObject& o =
        engine::Instantiate(*engine->assets().GetTemplate(name), &holder_->transform());
    holder_->GetComponent<engine::RectTransform>()->PlaceTree();
    copy_ = &o;
    return o;
  }

  // Pixels of the screen per point of a phone as wide as the screen.
  float PixelsPerPoint() const { return static_cast<float>(engine->screenWidth) / kPhonePoints; }

 private:
  engine::Ref<engine::GameObject> holder_;
  engine::Ref<engine::GameObject> copy_;
};

}  // namespace screen_test
