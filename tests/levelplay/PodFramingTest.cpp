#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameStart.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/LineChecker.h"
#include "levelplay/Pod.h"
#include "levelplay/PodOutline.h"
#include "levelplay/PopupWinCheck.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Objects.h"
#include "platform/Template.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

struct Screen {
  const char* name;
  int width;
  int height;
};

// The phone shapes a pod has to fit: the classic 9:16 and the tall 9:19.5.
constexpr Screen kScreens[] = {{"9:16", 540, 960}, {"9:19.5", 540, 1170}};

// The floor's trigger, where a ball that has fallen out bursts, has its top at this height;
// a falling ball meets it up to this far outside the pod's outermost wall.
constexpr float kFloorTop = -1.0f;
constexpr float kFallReach = 0.45f;

std::vector<std::string> PodNames() {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(POD_TEST_DATA_DIR) + "/templates/pods"))
    names.push_back("pods/" + entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PodFramingTest : public PlayWorld {
 protected:
  void SetUp() override {}

  void Start(const Screen& screen) {
    engine::EngineOptions options = GameDefaults();
    options.screenWidth = screen.width;
    options.screenHeight = screen.height;
    Boot(options);
    StartHeadlessGame(*engine);
    BuildScene();
    engine->FindByPath("Canvas/GamePanel", true)->SetActive(true);
    Step();
  }

  // The screen height (as a fraction, 0 at the bottom) between the ball panel's top and the
  // HUD's bottom: what the player sees of the pod.
  void PlayBand(float& bottom, float& top) const {
    const float h = static_cast<float>(engine->screenHeight);
    const auto panel =
        Panel().gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
    const auto hud = engine->FindByPath("Canvas/GamePanel/Top")
                         ->GetComponent<engine::RectTransform>()
                         ->GetWorldCorners();
    bottom = std::max(panel[0].y, panel[2].y) / h;
    top = std::min(hud[0].y, hud[2].y) / h;
  }

  // The coin counter's box with its coin, as fractions of the screen (0 at the bottom left).
  void CounterBox(float& left, float& right, float& bottom) const {
    const float w = static_cast<float>(engine->screenWidth);
    const float h = static_cast<float>(engine->screenHeight);
    const engine::GameObject* counter = engine->FindByPath("Canvas/CurrencyPanel");
    left = 1;
    right = 0;
    bottom = 1;
    std::vector<const engine::GameObject*> pieces{counter};
    for (const engine::Transform* child : counter->transform().children())
      pieces.push_back(&child->gameObject());
    for (const engine::GameObject* piece : pieces) {
      for (const auto& c : piece->GetComponent<engine::RectTransform>()->GetWorldCorners()) {
        left = std::min(left, c.x / w);
        right = std::max(right, c.x / w);
        bottom = std::min(bottom, c.y / h);
      }
    }
  }

  // Every part the pod draws, its rims and the strip below it where a fallen ball bursts are in
  // the picture of the pod's camera, clear of the HUD, the coin counter and the ball panel.
  void ExpectInView(engine::GameObject& podObject, float bottom, float top, float counterLeft,
                    float counterRight, float counterBottom) {
    Pod& pod = *podObject.GetComponent<Pod>();
    const engine::Camera& camera = *pod.PodCamera();
    float outer = 0;
    int parts = 0;
    std::vector<engine::Vector3> points;
    for (engine::MeshRenderer* r : podObject.GetComponentsInChildren<engine::MeshRenderer>()) {
      const engine::Transform& t = r->transform();
      const engine::MeshFilter* filter = r->meshFilter();
      ASSERT_TRUE(filter && filter->sharedMesh()) << r->gameObject().name << " has no mesh";
      const engine::Vector3 lo = filter->sharedMesh()->BoundsMin();
      const engine::Vector3 hi = filter->sharedMesh()->BoundsMax();
      ++parts;
      for (float x : {lo.x, hi.x})
        for (float y : {lo.y, hi.y})
          for (float z : {lo.z, hi.z}) points.push_back(t.TransformPoint({x, y, z}));
    }
    ASSERT_GT(parts, 3);
    for (const auto& p : points) outer = std::max(outer, std::abs(p.x));
    for (float side : {-1.0f, 1.0f}) {
      points.push_back({side * (outer + kFallReach), kFloorTop, 0});
      points.push_back({side * (outer + kFallReach), kFloorTop + 0.45f, 0});
    }
    for (const auto& p : points) {
      const engine::Vector3 v = camera.WorldToViewportPoint(p);
      EXPECT_GE(v.x, 0.02f) << "(" << p.x << ", " << p.y << ") off the left edge";
      EXPECT_LE(v.x, 0.98f) << "(" << p.x << ", " << p.y << ") off the right edge";
      EXPECT_GE(v.y, bottom) << "(" << p.x << ", " << p.y << ") under the ball panel";
      EXPECT_LE(v.y, top) << "(" << p.x << ", " << p.y << ") under the HUD";
      if (v.x >= counterLeft && v.x <= counterRight) {
        EXPECT_LE(v.y, counterBottom) << "(" << p.x << ", " << p.y << ") under the coin counter";
      }
    }
  }

  // Both screens, each pod `make` gives by name.
  void ExpectEveryPodInView(const std::function<engine::GameObject&(const std::string&)>& make) {
    for (const Screen& screen : kScreens) {
      Start(screen);
      float bottom = 0;
      float top = 1;
      PlayBand(bottom, top);
      ASSERT_LT(bottom, top) << screen.name;
      float counterLeft = 0;
      float counterRight = 0;
      float counterBottom = 0;
      CounterBox(counterLeft, counterRight, counterBottom);
      for (const std::string& name : PodNames()) {
        SCOPED_TRACE(std::string(screen.name) + " " + name);
        engine::GameObject& podObject = make(name);
        ExpectInView(podObject, bottom, top, counterLeft, counterRight, counterBottom);
        engine::DestroyImmediate(podObject);
      }
    }
  }
};

// Every pod, its rims and the strip below it where a fallen ball bursts are in the picture and
// clear of the HUD, the coin counter and the ball panel, on a 9:16 and on a 9:19.5 screen, with
// the pod's camera as the level plays (its authored view, after the zoom at the start).
TEST_F(PodFramingTest, EveryPodAndItsFloorZoneAreInView) {
  ExpectEveryPodInView(
      [this](const std::string& name) -> engine::GameObject& { return MakePod(name); });
}

// A new pod needs no camera of its own to start with: the framing made from its outline shows
// it whole on both screens, whatever its shape (each shipped pod's outline, framed afresh).
TEST_F(PodFramingTest, AnOutlineWithoutACameraIsFramedToFit) {
  std::vector<std::shared_ptr<const engine::Template>> made;
  ExpectEveryPodInView([&](const std::string& name) -> engine::GameObject& {
    const std::string file = std::string(POD_TEST_DATA_DIR) + "/templates/" + name + ".json";
    std::ifstream in(file);
    engine::Json outline = engine::Json::parse(in);
    outline.erase("camera");
    engine::ReadContext ctx;
    ctx.file = file;
    auto root = std::make_shared<const engine::Json>(PodOutline::MakeTemplate(outline, ctx));
    made.push_back(std::make_shared<const engine::Template>(name, file, root, root.get(),
                                                            (*root)["name"].get<std::string>()));
    return engine::Instantiate(*made.back());
  });
}

// The win check's panel hides the whole spent spawner row of a four-kind level, so no button
// sticks out at its sides or over its top, and it leaves the tool buttons' captions above it
// readable, on both screen shapes.
TEST_F(PodFramingTest, TheWinCheckCoversTheSpawnerRowAndLeavesTheToolCaptions) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    Start(screen);
    MakePod("pods/Cup");
    Level().lineChecker->SetPosition(3);
    const std::vector<std::string> kinds = {"Ball0", "Ball1", "Ball2", "Ball3"};
    std::vector<LevelTable::BallItem> items;
    for (const std::string& kind : kinds) items.push_back(Item("balls/" + kind, 1));
    StartLevel(items);
    const auto corners = [](const engine::GameObject& o) {
      return o.GetComponent<engine::RectTransform>()->GetWorldCorners();
    };
    std::vector<std::array<engine::Vector3, 4>> buttons;
    for (const std::string& kind : kinds) buttons.push_back(corners(SpawnerOf(kind).gameObject()));
    for (const std::string& kind : kinds) {
      SpawnerOf(kind).SpawnBall(true);
      RunFor(0.5f);
    }
    const double end = engine->time() + 5;
    while (!engine->FindObjectOfType<PopupWinCheck>() && engine->time() < end) Step();
    PopupWinCheck* check = engine->FindObjectOfType<PopupWinCheck>();
    ASSERT_NE(check, nullptr) << "the solved pod opened no win check";
    RunFor(0.3f);  // past its scale-in
    const auto panel = corners(*engine->FindByPath("Canvas/PopupLayer/PopupWinCheck/Panel"));
    for (const auto& b : buttons) {
      EXPECT_LE(panel[0].x, b[0].x);
      EXPECT_GE(panel[2].x, b[2].x);
      EXPECT_GE(panel[1].y, b[1].y) << "a spawner button shows over the panel";
    }
    for (const char* caption :
         {"Canvas/GamePanel/Boom/Caption", "Canvas/GamePanel/Shake/Caption"}) {
      EXPECT_LE(panel[1].y, corners(*engine->FindByPath(caption))[0].y) << caption << " is covered";
    }
  }
}

}  // namespace
}  // namespace play_test
