#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "levelplay/Ball.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LineChecker.h"
#include "levelplay/Pod.h"
#include "levelplay/Tutorial.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineStrip.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/levelplay/FirstHourWorld.h"

namespace first_hour_test {
namespace {

using engine::AdMode;
using Lesson = Tutorial::Step;

class TutorialTest : public FirstHourWorld {
 protected:
  static Tutorial& Teacher() { return *engine::Engine::Current().FindObjectOfType<Tutorial>(); }
  static Lesson Showing() { return Teacher().Showing(); }
  // Where the hand's fingertip is, on screen.
  static engine::Vector2 Fingertip() {
    return engine::Vector2(Teacher().hand->transform().position());
  }
  static engine::Vector2 Middle(const engine::GameObject& o) { return CentreOf(o); }
  static bool Near(engine::Vector2 a, engine::Vector2 b, float pixels) {
    return glm::length(a - b) <= pixels;
  }
  // The fingertip comes down onto `target` at the bottom of each tap.
  bool TapsOn(engine::Vector2 target) {
    return TapsOn([target] { return target; });
  }
  bool TapsOn(const std::function<engine::Vector2()>& target) {
    return RunUntil([&] { return Near(Fingertip(), target(), 2); }, 1.5f);
  }
  static engine::Vector2 OnScreen(engine::Vector3 world) {
    return engine::Vector2(
        LevelCreator::Instance()->CurrentPod()->PodCamera()->WorldToScreenPoint(world));
  }
  // A finger on a point of the screen, pressed and lifted a frame later.
  void TapScreen(engine::Vector2 at) {
    engine::CurrentInput()->Inject({engine::PointerPhase::Down, at, 0});
    Step();
    engine::CurrentInput()->Inject({engine::PointerPhase::Up, at, 0});
    Step();
  }
  engine::GameObject& Spawner() const {
    return engine->FindObjectsOfType<BallSpawner>().front()->gameObject();
  }
  engine::GameObject& Hud(const std::string& path) const {
    return *engine->FindByPath("Canvas/GamePanel/" + path);
  }
};

// Level 1 from its start: the hand taps the first spawner until a ball is dropped (the tap on
// the spawner under it goes through), then points at the line with its caption until that ball
// has landed.
TEST_F(TutorialTest, LevelOneTeachesTheDropAndTheLine) {
  Play(AdMode::FailLoad);
  ASSERT_EQ(Showing(), Lesson::DropBall);
  EXPECT_TRUE(TapsOn(Middle(Spawner())));
  RunFor(3);
  EXPECT_EQ(Showing(), Lesson::DropBall) << "until a ball is dropped";

  Tap(Spawner());
  EXPECT_EQ(Remaining(), 3) << "the hand takes no tap";
  Step();
  ASSERT_EQ(Showing(), Lesson::WatchLine);
  ASSERT_TRUE(Shown("Canvas/Tutorial/LineCaption"));
  EXPECT_EQ(engine->FindByPath("Canvas/Tutorial/LineCaption/Label")
                ->GetComponent<engine::Label>()
                ->text(),
            "KEEP EVERY BALL BELOW THE LINE");
  const engine::LineStrip* line = Level().lineChecker->LinePath();
  const engine::Vector2 end = OnScreen(line->GetPosition(1, engine::Space::World));
  EXPECT_NEAR(Fingertip().y, end.y, 2) << "on the line";
  EXPECT_GT(Fingertip().x, end.x - 1) << "at its end, pointing in";

  RunFor(1);
  EXPECT_EQ(Showing(), Lesson::WatchLine) << "the ball is still falling";
  ASSERT_TRUE(RunUntil([] { return Showing() != Lesson::WatchLine; }, 6));
  EXPECT_FALSE(Shown("Canvas/Tutorial/LineCaption"));
  Ball* ball = Level().ActiveBallList().front().Get();
  ASSERT_NE(ball, nullptr);
  EXPECT_LT(glm::length(ball->physicsBody()->velocity()), 0.3f) << "landed";
}

// The tools' tips, each once per player: the boom's when a ball is there to blast, while the
// hand taps its button; pressed, it is done and the hand moves to a ball for the boom to take;
// then the shake's, which runs its time out. Neither comes back, in this run or the next.
TEST_F(TutorialTest, EachToolIsTaughtOncePerPlayer) {
  Play(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 1}});
  EXPECT_EQ(Showing(), Lesson::None) << "no ball to blast yet, and level 2 teaches no drop";
  Tap(Spawner());
  ASSERT_TRUE(RunUntil([] { return Showing() == Lesson::BoomTip; }, 1));
  EXPECT_TRUE(Shown("Canvas/Tutorial/BoomTip"));
  EXPECT_TRUE(TapsOn(Middle(Hud("Boom"))));
  RunFor(1.5f);  // the ball comes to rest

  Tap(Hud("Boom"));
  ASSERT_TRUE(Level().isBoomMode) << "the tip takes no tap";
  Step();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Tutorial::kBoomTipKey, 0), 1);
  ASSERT_EQ(Showing(), Lesson::BoomBall);
  Ball* ball = Level().ActiveBallList().front().Get();
  const auto at = [ball] { return OnScreen(ball->GetPosition()); };
  EXPECT_TRUE(TapsOn(at)) << "on the ball, as it rolls";
  TapScreen(at());
  EXPECT_TRUE(Level().isBoomWait) << "the ball under the hand was chosen";
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Tutorial::kBoomBallKey, 0), 1);
  EXPECT_EQ(Showing(), Lesson::None);

  ASSERT_TRUE(RunUntil([] { return Showing() == Lesson::ShakeTip; }, 4)) << "after the blast";
  RunFor(Tutorial::kTipSeconds + 0.2f);
  EXPECT_EQ(Showing(), Lesson::None) << "its time has run out";
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Tutorial::kShakeTipKey, 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ShakeButtonFree", 0), 0) << "the free use is kept";

  // The next run of the same player.
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 1},
                               {Tutorial::kBoomTipKey, 1},
                               {Tutorial::kShakeTipKey, 1},
                               {Tutorial::kBoomBallKey, 1}});
  Tap(Level().tapToStartPanel->gameObject());
  RunFor(1);
  Tap(Spawner());
  for (int i = 0; i < 8 * 60; ++i) {
    Step();
    ASSERT_EQ(Showing(), Lesson::None);
  }
}

// A player who has used a tool before its tip came needs no tip for it.
TEST_F(TutorialTest, AToolAlreadyUsedIsNotTaught) {
  Play(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 1}, {"BoomButtonFree", 1}});
  Tap(Spawner());
  ASSERT_TRUE(RunUntil([] { return Showing() != Lesson::None; }, 1));
  EXPECT_EQ(Showing(), Lesson::ShakeTip);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Tutorial::kBoomTipKey, 0), 1);
  TapHud("Shake");
  Step();
  EXPECT_EQ(Showing(), Lesson::None) << "pressed: done";
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Tutorial::kShakeTipKey, 0), 1);
}

// One thing at a time: the hand and the tips make way for a popup and come back after it.
TEST_F(TutorialTest, TheTeachingMakesWayForPopups) {
  Play(AdMode::FailLoad);
  ASSERT_EQ(Showing(), Lesson::DropBall);
  TapHud("Top/Settings");
  EXPECT_EQ(Showing(), Lesson::None);
  EXPECT_FALSE(Shown("Canvas/Tutorial/Hand"));
  RunFor(0.4f);
  Tap("Canvas/PopupLayer/PopupSettings/Panel/Close");
  EXPECT_EQ(Showing(), Lesson::DropBall);
}

// Nothing of the teaching can take a tap: no button and no graphic that catches the pointer.
TEST_F(TutorialTest, NothingOfItTakesATap) {
  StartGame(AdMode::FailLoad);
  engine::GameObject* root = engine->FindByPath("Canvas/Tutorial", true);
  ASSERT_NE(root, nullptr);
  int graphics = 0;
  for (const engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>(true)) {
    ++graphics;
    EXPECT_FALSE(g->raycastTarget()) << g->gameObject().name;
  }
  EXPECT_GT(graphics, 4);
  EXPECT_TRUE(root->GetComponentsInChildren<engine::Button>(true).empty());
}

}  // namespace
}  // namespace first_hour_test
