#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/UserDataManager.h"
#include "levelplay/Ball.h"
#include "levelplay/Events.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LineChecker.h"
#include "levelplay/PopupWinCheck.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchSelectable.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

using engine::LogLevel;

// Two small balls dropped into a cup whose line they stay well below: the pod is solved and the
// win check opens.
class WinCheckTest : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    // The check's "win" line is a debug trace.
    engine::Log::SetLevel(LogLevel::Debug);
    BuildScene();
    MakePod("pods/Cup");
    Level().lineChecker->SetPosition(3);
    StartLevel({Item("balls/Ball1", 2)});
    Events::OnFinishCheck.AddListener(&Level(), [this] { ++finished; });
    Events::RemoveSelectable.AddListener(&Level(), [this] { ++removed; });
  }

  PopupWinCheck* Popup() const { return engine->FindObjectOfType<PopupWinCheck>(); }

  // Drops both balls and runs until the win check opens.
  PopupWinCheck* OpenCheck() {
    SpawnerOf("Ball1").SpawnBall(true);
    RunFor(0.4f);
    SpawnerOf("Ball1").SpawnBall(true);
    const double end = engine->time() + 5;
    while (!Popup() && engine->time() < end) Step();
    EXPECT_NE(Popup(), nullptr) << "the solved pod opened no win check";
    return Popup();
  }

  bool Checking() const { return Level().IsInvoking("CheckValid"); }

  int finished = 0;
  int removed = 0;
};

// The bar fills over one second; then the level is won once, the balls stop being tappable, the
// panel is gone from the screen that frame and the popup closes a tenth of a second later.
TEST_F(WinCheckTest, TheFilledBarWinsTheLevel) {
  PopupWinCheck* popup = OpenCheck();
  ASSERT_NE(popup, nullptr);
  const engine::Ref<engine::GameObject> panel = popup->popupContent;
  ASSERT_TRUE(panel);
  EXPECT_FALSE(Checking()) << "the repeating check stops while the bar fills";
  EXPECT_FALSE(Level().restartButton->interactable());
  engine::Image& fill = *popup->fill;
  RunFor(0.5f);
  EXPECT_NEAR(fill.fillAmount(), 0.5f, 0.05f);
  EXPECT_EQ(finished, 0);
  RunFor(0.55f);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(!panel || !panel->activeInHierarchy())
      << "the next level's start screen comes up without the spent panel over it";
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Debug, "win"));
  for (Ball* ball : Balls(true)) EXPECT_EQ(ball->GetComponent<engine::TouchSelectable>(), nullptr);
  RunFor(0.2f);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(finished, 1);
}

// A ball falling out at any moment of the fill aborts it: no win, the popup closes at once and
// the repeating check resumes. After the fill it is too late to abort anything.
TEST_F(WinCheckTest, ABallFallingOutAbortsOnlyWhileTheBarFills) {
  struct Case {
    float at;
    bool aborts;
  };
  const Case cases[] = {{0.05f, true}, {0.5f, true}, {0.95f, true}, {1.05f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("a ball falls out " + std::to_string(c.at) + " s into the check");
    if (&c != cases) {
      spawnPoint = nullptr;
      finished = removed = 0;
      SetUp();
    }
    ASSERT_NE(OpenCheck(), nullptr);
    RunFor(c.at);
    Events::OnBallSelectedAction("Ball1");
    if (c.aborts) {
      EXPECT_EQ(Popup(), nullptr) << "closed at once";
      EXPECT_TRUE(Checking());
      EXPECT_EQ(Count(0), 1) << "the ball's count is back";
      RunFor(1.5f);
      EXPECT_EQ(finished, 0);
      EXPECT_EQ(removed, 0);
      EXPECT_FALSE(engine::Log::Contains(LogLevel::Debug, "win"));
      EXPECT_TRUE(Level().restartButton->interactable()) << "the next check re-enables it";
    } else {
      EXPECT_EQ(finished, 1);
      EXPECT_FALSE(Checking());
      RunFor(0.2f);
      EXPECT_EQ(Popup(), nullptr);
      EXPECT_EQ(finished, 1);
    }
  }
}

// The real thing: a ball taken out of the pod falls onto the floor during the check; once it is
// dropped again and settles, a new check opens and wins.
TEST_F(WinCheckTest, AFallenBallMustBeDroppedAgain) {
  ASSERT_NE(OpenCheck(), nullptr);
  RunFor(0.3f);
  Ball* ball = Balls(true).front();
  ball->physicsBody()->MovePosition({6, -0.4f, ball->GetPosition().z});  // just above the floor
  const double end = engine->time() + 3;
  while (Popup() && engine->time() < end) Step();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_FALSE(ball->gameObject().activeSelf());
  EXPECT_EQ(Count(0), 1);
  RunFor(1.5f);
  EXPECT_EQ(Popup(), nullptr) << "an unspent count keeps the level unsolved";
  EXPECT_EQ(finished, 0);

  SpawnerOf("Ball1").SpawnBall(true);
  RunFor(4);
  EXPECT_EQ(finished, 1);
}

// Several checks in a row each subscribe once and leave nothing behind.
TEST_F(WinCheckTest, EachCheckSubscribesFromShowToClose) {
  const size_t listeners = Events::OnBallSelected.count();
  ASSERT_NE(OpenCheck(), nullptr);
  EXPECT_EQ(Events::OnBallSelected.count(), listeners + 1);
  Events::OnBallSelectedAction("Ball1");
  EXPECT_EQ(Events::OnBallSelected.count(), listeners);
}

// ---- the HUD and the tap-to-start panel ------------------------------------------------------

class HudTest : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    BuildScene();
  }
  GamePanel& Hud() const { return *Level().gamePanel; }
  engine::GameObject& LevelLabel() const { return Hud().LevelText()->gameObject(); }
};

// The label shows the 1-based level each time the HUD comes up; in challenges it is hidden.
TEST_F(HudTest, TheLevelLabelFollowsTheStoredLevel) {
  struct Case {
    int currentLevel;
    bool challenge;
    const char* text;  // null: hidden
  };
  const Case cases[] = {{0, false, "LEVEL 1"}, {11, false, "LEVEL 12"}, {4, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.currentLevel);
    Level().SetActiveGamePanel(false);
    UserDataManager::Instance()->SetCurrentLevel(c.currentLevel);
    Level().SetIsChallenge(c.challenge);
    Level().SetActiveGamePanel(true);
    if (c.text) {
      EXPECT_TRUE(LevelLabel().activeInHierarchy());
      EXPECT_EQ(Hud().LevelText()->text(), c.text);
    } else {
      EXPECT_FALSE(LevelLabel().activeInHierarchy());
    }
  }
}

// The HUD's boom button is there outside challenges only, following every change of mode.
TEST_F(HudTest, TheBoomButtonFollowsTheMode) {
  engine::Log::SetLevel(LogLevel::Debug);  // the mode change is traced at the debug level
  engine::GameObject& boom = Make("BoomButton", &Hud().transform());
  Hud().SetBoomButton(&boom);
  Level().SetActiveGamePanel(true);
  Step();  // the HUD's start subscribes it to mode changes
  Level().SetIsChallenge(true);
  EXPECT_FALSE(boom.activeSelf());
  Level().SetIsChallenge(false);
  EXPECT_TRUE(boom.activeSelf());
  Level().SetIsChallenge(false);
  EXPECT_TRUE(boom.activeSelf());
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Debug, "On mode change"));
}

// A press on the panel starts play exactly once and hides the panel; the restart and settings
// buttons of the HUD reach the level controller.
TEST_F(HudTest, TapToStartAndTheHudButtons) {
  int starts = 0;
  Events::TapToStart.AddListener(&Level(), [&starts] { ++starts; });
  TapToStartPanel& panel = *Level().tapToStartPanel;
  ASSERT_TRUE(panel.gameObject().activeInHierarchy());
  engine::CurrentInput()->Tap({270, 600});
  Step();
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(panel.gameObject().activeSelf());
  EXPECT_TRUE(Hud().gameObject().activeSelf()) << "the controller shows the HUD at the start";

  MakePod("pods/Cup");
  StartLevel({Item("balls/Ball1", 2)});
  EXPECT_EQ(starts, 2);
  SpawnerOf("Ball1").SpawnBall(true);
  Step();
  engine::Button& restart = *Level().restartButton;
  restart.Press();
  EXPECT_EQ(Count(0), 2) << "restart reached the controller";
  EXPECT_EQ(ActiveBalls(), 0);
}

}  // namespace
}  // namespace play_test
