/*
 * Checks how a LevelHudLinks object finds the HUD parts of the play scene and what it shows, hides
 * and disables through them. The fixture owns the references and the paths, and the links write
 * into those same fields, so a test sets paths or presets a reference, calls Resolve, and reads
 * the fixture's own members back. Resolve has to run before the panels and buttons are used, since
 * the references start out unset. Failed lookups are observed through the warning log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "levelplay/BallPanel.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LevelHudLinks.h"
#include "levelplay/LineChecker.h"
#include "levelplay/TapToStartPanel.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

// Links of their own, unset, into the play scene's canvas.
class LevelHudLinksTest : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    BuildScene();
    // The references are bound by position, and several share a type: hint, waitPanel and
    // timerPanel are all game objects, restart and boom both buttons. Swapping two of the same
    // type would still compile and link the wrong part, so keep this order in step with Refs.
    hud = std::make_unique<LevelHudLinks>(
        LevelHudLinks::Refs{lineChecker, ballPanel, tapToStart, gamePanel, hint, restart, boom,
                            waitPanel, waitText, timerPanel, timeText},
        paths);
  }

  // A wrong path is recorded as a failure without ending the test, and the canvas is returned so
  // that the caller still has an object to bind its reference to. This relies on the built scene
  // having a "Canvas".
  engine::GameObject& At(const std::string& path) const {
    engine::GameObject* found = engine->FindByPath(path, true);
    if (!found) ADD_FAILURE() << "nothing at " << path;
    return found ? *found : *engine->FindByPath("Canvas", true);
  }
  // Gives 1 when the fragment was logged at all, not the number of times, so it cannot tell one
  // report from two.
  static int Warnings(const std::string& fragment) {
    return engine::Log::Contains(engine::LogLevel::Warning, fragment) ? 1 : 0;
  }

  engine::Ref<LineChecker> lineChecker;
  engine::Ref<BallPanel> ballPanel;
  engine::Ref<TapToStartPanel> tapToStart;
  engine::Ref<GamePanel> gamePanel;
  engine::Ref<engine::GameObject> hint, waitPanel, timerPanel;
  engine::Ref<engine::Button> restart, boom;
  engine::Ref<engine::Label> waitText, timeText;
  // Read when the links resolve, not when they are built, which is why tests may fill it in after
  // SetUp.
  LevelHudLinks::Paths paths;
  // Declared after the references and paths it works on, so it is destroyed before them.
  std::unique_ptr<LevelHudLinks> hud;
};

TEST_F(LevelHudLinksTest, FindsByPathOrByTypeAndKeepsWhatIsSet) {
  paths.restartButton = "Canvas/GamePanel/Top/Restart";
  paths.boomInstruction = "Canvas/BoomInstruction";
  paths.timeText = "Canvas/BoomInstruction/Label";
  // The reference is preset to one object while its path names another that does exist. If Resolve
  // overwrote set references, timerPanel would end up as the instruction object and the check
  // below would fail.
  engine::GameObject& mine = Make("MyTimer");
  timerPanel = &mine;
  paths.timerPanel = "Canvas/BoomInstruction";
  hud->Resolve(true);

  EXPECT_EQ(restart.Get(), At("Canvas/GamePanel/Top/Restart").GetComponent<engine::Button>());
  EXPECT_EQ(hint.Get(), &At("Canvas/BoomInstruction"));
  EXPECT_EQ(timeText.Get(), At("Canvas/BoomInstruction/Label").GetComponent<engine::Label>());
  EXPECT_EQ(timerPanel.Get(), &mine) << "a reference already set stays";
  // The one-of-a-kind partners are found by their type without a path.
  EXPECT_EQ(lineChecker.Get(), engine->FindObjectOfType<LineChecker>(true));
  EXPECT_EQ(ballPanel.Get(), At("Canvas/BallPanel").GetComponent<BallPanel>());
  EXPECT_EQ(tapToStart.Get(), At("Canvas/TapToStartPanel").GetComponent<TapToStartPanel>());
  EXPECT_EQ(gamePanel.Get(), At("Canvas/GamePanel").GetComponent<GamePanel>());
  // The rest have no path and no type to look for.
  EXPECT_FALSE(boom);
  EXPECT_FALSE(waitPanel);
  EXPECT_FALSE(waitText);
}

// A path that leads nowhere is reported once, by the first build that asks, with the reason.
TEST_F(LevelHudLinksTest, ReportsAPathThatLeadsNowhereOnceWhenAsked) {
  // Two different failures: the first path names no object, the second names a real object that
  // has no label on it. Each has its own reason in the warning.
  paths.waitPanel = "Canvas/ChallengeWait";
  paths.waitText = "Canvas/GamePanel";
  const std::string noObject =
      "LevelManager: nothing to link at 'Canvas/ChallengeWait' (no such object)";
  const std::string noComponent =
      "LevelManager: nothing to link at 'Canvas/GamePanel' (the object lacks the component)";

  // With false the failures stay silent and must not be marked as reported either, or the next
  // call would have nothing left to say.
  hud->Resolve(false);
  EXPECT_EQ(Warnings(noObject) + Warnings(noComponent), 0) << "scenes may still be loading";
  hud->Resolve(true);
  EXPECT_EQ(Warnings(noObject), 1);
  EXPECT_EQ(Warnings(noComponent), 1);
  EXPECT_FALSE(waitPanel);
  EXPECT_FALSE(waitText);
  // The total number of warnings is compared because Warnings() would still give 1 after a
  // repeated report.
  const int before = engine::Log::Count(engine::LogLevel::Warning);
  hud->Resolve(true);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), before) << "reported once";
}

TEST_F(LevelHudLinksTest, ShowsAndHidesThePanels) {
  hud->Resolve(true);
  // Both panels are turned on first, so that finding them inactive further down shows the work of
  // HidePlayUnderPopups and not their initial state.
  hud->SetBallPanelActive(true);
  hud->SetGamePanelActive(true);
  hud->HideTapToStart();
  EXPECT_FALSE(hud->TapToStartShown());
  hud->ShowTapToStart();
  EXPECT_TRUE(hud->TapToStartShown());
  EXPECT_TRUE(tapToStart->gameObject().activeSelf());

  hud->HidePlayUnderPopups();
  EXPECT_FALSE(hud->TapToStartShown());
  EXPECT_FALSE(gamePanel->gameObject().activeSelf());
  EXPECT_FALSE(ballPanel->gameObject().activeSelf());

  // Without the panels there is nothing to show and nothing breaks.
  timerPanel = nullptr;
  hud->SetTimerPanelActive(true);
  tapToStart = nullptr;
  paths.tapToStartPanel = "Canvas/NoPanel";
  hud->ShowTapToStart();
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning,
                                    "LevelManager: no tap-to-start panel to show"));
  EXPECT_FALSE(hud->TapToStartShown());
}

TEST_F(LevelHudLinksTest, ToolButtonsGoDeadForTheWinCheckAndComeBackTogether) {
  // Buttons are not looked up by type, so both need a path here; the asserts after Resolve keep
  // the test from using an unset one.
  paths.restartButton = "Canvas/GamePanel/Top/Restart";
  paths.boomButton = "Canvas/GamePanel/Boom";
  hud->Resolve(true);
  ASSERT_TRUE(restart);
  ASSERT_TRUE(boom);
  hud->DisableToolButtons();
  EXPECT_FALSE(restart->interactable());
  EXPECT_FALSE(boom->interactable());
  hud->ReenableToolButtons();
  EXPECT_TRUE(restart->interactable());
  EXPECT_TRUE(boom->interactable());

  // The restart button says whether they are dead: a boom button turned off on its own (no
  // video to pay for a use) stays off while the restart button is live.
  boom->SetInteractable(false);
  hud->ReenableToolButtons();
  EXPECT_FALSE(boom->interactable());
}

}  // namespace
}  // namespace play_test
