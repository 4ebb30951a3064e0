#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "challenges/ChallengeManager.h"
#include "levelplay/GamePanel.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/PopupLevelSelect.h"
#include "levelplay/PopupReplayWin.h"
#include "platform/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "rewards/PopupWin.h"
#include "tests/levelplay/FirstHourWorld.h"

namespace first_hour_test {
namespace {

using engine::AdMode;

const std::string kLevels = "Canvas/TapToStartPanel/Levels";

class LevelSelectTest : public FirstHourWorld {
 protected:
  void StartOn(int stored, AdMode mode = AdMode::FailLoad) {
    StartGame(mode, {{UserDataManager::CurrentLevelKey, stored}, {"challengeState1", 2}});
  }
  PopupLevelSelect* OpenSelect() {
    Tap(kLevels);
    RunFor(0.4f);  // it pops up
    return Open<PopupLevelSelect>();
  }
  // The numbers on the page, "*" after the next level's, "+" after a won one's.
  std::string PageShown() const {
    std::string shown;
    for (engine::Button* b : engine->FindObjectsOfType<engine::Button>()) {
      engine::GameObject& o = b->gameObject();
      if (o.name != "LevelButton" || !o.activeInHierarchy()) continue;
      const bool won = o.transform().GetChild(1).gameObject().activeSelf();
      shown += (shown.empty() ? "" : " ") + o.GetComponentInChildren<engine::Label>()->text() +
               (won ? "+" : "*");
    }
    return shown;
  }
  // The level button at `index` on the page, tapped as a player does.
  void TapLevelButton(int index) {
    engine::GameObject* grid = engine->FindByPath("Canvas/PopupLayer/PopupLevelSelect/Panel/Grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_LT(index, grid->transform().childCount());
    engine::GameObject& button = grid->transform().GetChild(index).gameObject();
    ASSERT_TRUE(button.activeInHierarchy());
    Tap(button);
  }
  static std::string StartLabel() { return Level().tapToStartPanel->levelLabel->text(); }
  static std::string StartCaption() { return Level().tapToStartPanel->captionLabel->text(); }
  static const LevelTable* Built() { return LevelCreator::Instance()->Level(); }
  static const LevelTable* TableOf(int level) {
    return LevelCreator::Instance()->LevelTableFor(level);
  }
  std::map<std::string, std::string> Stored() const {
    std::map<std::string, std::string> out;
    for (const auto& e : engine->store().All()) {
      out[e.key] = std::visit(
          [](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
              return v;
            } else {
              return std::to_string(v);
            }
          },
          e.value);
    }
    return out;
  }
};

// A player with nothing won has nothing to pick; the first win brings the way there.
TEST_F(LevelSelectTest, TheStartScreenOffersItOnceALevelIsWon) {
  StartOn(0);
  EXPECT_EQ(Shown(kLevels), nullptr);
  StartOn(1);
  EXPECT_NE(Shown(kLevels), nullptr);
  EXPECT_EQ(StartCaption(), "TAP TO START");
  ASSERT_NE(OpenSelect(), nullptr);
  EXPECT_EQ(PageShown(), "1+ 2*");
  EXPECT_FALSE(Shown("Canvas/PopupLayer/PopupLevelSelect/Panel/Page")) << "one page";
  EXPECT_TRUE(TapToStartShown()) << "the press did not start the level";
  Tap("Canvas/PopupLayer/PopupLevelSelect/Panel/Close");
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_EQ(Built(), TableOf(1));
}

// A won level played again from the start screen: its own table and number, the HUD's way
// back in the challenge list's place; its win pays and stores nothing and leads back to the
// stored level.
TEST_F(LevelSelectTest, AWonLevelIsReplayedWithoutChangingTheProgressOrPaying) {
  StartOn(2);
  const auto before = Stored();
  const int balance = Balance();
  ASSERT_NE(OpenSelect(), nullptr);
  EXPECT_EQ(PageShown(), "1+ 2+ 3*");
  TapLevelButton(0);
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_TRUE(Level().IsReplay());
  EXPECT_EQ(Built(), TableOf(0));
  EXPECT_EQ(StartLabel(), "LEVEL 1");
  EXPECT_EQ(StartCaption(), "TAP TO REPLAY");

  Tap(Level().tapToStartPanel->gameObject());
  RunFor(1.5f);
  EXPECT_EQ(Level().gamePanel->LevelText()->text(), "LEVEL 1");
  EXPECT_TRUE(Shown("Canvas/GamePanel/Levels"));
  EXPECT_FALSE(Shown("Canvas/GamePanel/Challenges"));
  EXPECT_EQ(Remaining(), 4) << "level 1's balls";
  TapHud("Top/Restart");
  ASSERT_EQ(EventsNamed("replay_level").size(), 1u);
  EXPECT_EQ(EventsNamed("replay_level")[0].parameters.at("level"), engine::EventValue(1));

  DropUntil(0);
  ASSERT_TRUE(RunUntil([] { return Open<PopupReplayWin>() != nullptr; }, 8));
  EXPECT_EQ(Open<PopupWin>(), nullptr) << "no reward";
  RunFor(3);
  EXPECT_EQ(Balance(), balance);
  EXPECT_EQ(Stored(), before) << "nothing stored: level, chest progress, pending rewards";
  EXPECT_TRUE(EventsNamed("level_finish").empty());
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"PopupReplayWin"});

  Tap("Canvas/PopupLayer/PopupReplayWin/Panel/Continue");
  EXPECT_TRUE(OpenPopups().empty());
  EXPECT_FALSE(Level().IsReplay());
  EXPECT_EQ(Built(), TableOf(2));
  EXPECT_TRUE(TapToStartShown());
  EXPECT_EQ(StartLabel(), "LEVEL 3");
  EXPECT_EQ(StartCaption(), "TAP TO START");
  Tap(Level().tapToStartPanel->gameObject());
  RunFor(0.5f);
  EXPECT_TRUE(Shown("Canvas/GamePanel/Challenges"));
  EXPECT_FALSE(Shown("Canvas/GamePanel/Levels"));
}

// A replay is left from the HUD: the level select again, and the next level (the stored one).
TEST_F(LevelSelectTest, AReplayIsLeftForTheStoredLevelFromTheHud) {
  StartOn(3);
  ASSERT_NE(OpenSelect(), nullptr);
  TapLevelButton(1);
  Tap(Level().tapToStartPanel->gameObject());
  RunFor(1.5f);
  DropUntil(Remaining() - 2);
  TapHud("Levels");
  RunFor(0.4f);
  ASSERT_NE(Open<PopupLevelSelect>(), nullptr);
  EXPECT_EQ(PageShown(), "1+ 2+ 3+ 4*");
  TapLevelButton(3);
  EXPECT_FALSE(Level().IsReplay());
  EXPECT_EQ(Built(), TableOf(3));
  EXPECT_TRUE(TapToStartShown());
  EXPECT_FALSE(Level().gamePanel->gameObject().activeSelf());
  EXPECT_FALSE(Level().CheckHasActiveBall()) << "the replay's balls are gone";
  EXPECT_EQ(StartLabel(), "LEVEL 4");
}

// Many levels won: twenty a page, the next level's page first, the arrows between them.
TEST_F(LevelSelectTest, ManyLevelsArePagedFromTheNextOne) {
  StartOn(44);
  PopupLevelSelect* select = OpenSelect();
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->Levels(), 45);
  EXPECT_EQ(PageShown(), "41+ 42+ 43+ 44+ 45*");
  const std::string panel = "Canvas/PopupLayer/PopupLevelSelect/Panel/";
  EXPECT_EQ(engine->FindByPath(panel + "Page")->GetComponent<engine::Label>()->text(), "3 / 3");
  EXPECT_FALSE(Shown(panel + "Next"));
  Tap(panel + "Previous");
  EXPECT_EQ(select->Page(), 1);
  EXPECT_EQ(PageShown().substr(0, 8), "21+ 22+ ");
  EXPECT_TRUE(Shown(panel + "Next"));
  Tap(panel + "Previous");
  EXPECT_FALSE(Shown(panel + "Previous"));
  TapLevelButton(6);
  EXPECT_EQ(Built(), TableOf(6));
  EXPECT_EQ(StartLabel(), "LEVEL 7");
}

// Only the levels won and the next can be played from it; a replay never outlives a challenge.
TEST_F(LevelSelectTest, OnlyWonLevelsAndTheNextArePlayed) {
  StartOn(2);
  Level().ReplayLevel(5);
  EXPECT_FALSE(Level().IsReplay());
  EXPECT_EQ(Built(), TableOf(2));
  Level().ReplayLevel(-1);
  EXPECT_FALSE(Level().IsReplay());
  Level().ReplayLevel(0);
  ASSERT_TRUE(Level().IsReplay());
  ChallengeManager& challenges = *ChallengeManager::Instance();
  challenges.SetCurrentChallenge(challenges.ChallengeDetailList().front());
  Level().PlayChallenge();
  EXPECT_TRUE(Level().IsChallenge());
  EXPECT_FALSE(Level().IsReplay());
}

}  // namespace
}  // namespace first_hour_test
