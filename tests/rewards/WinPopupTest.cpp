#include <gmock/gmock.h>

#include <string>

#include "ads/AdBuildSettings.h"
#include "rewards/ChessRound.h"
#include "rewards/PopupWin.h"
#include "tests/rewards/RewardsWorld.h"

namespace rewards_test {
namespace {

using engine::AdMode;
using engine::EventValue;

class WinPopupTest : public RewardsWorld {
 protected:
  // Wins the first level (or the one stored) and returns its win popup.
  PopupWin& Win(AdMode mode, int level = 0, int progress = 0) {
    // Both values go in with the start because the player data is loaded then; a level of 0 stands
    // for the first one.
    StartGame(mode, {{UserDataManager::CurrentLevelKey, level},
                     {UserDataManager::ChessProgressKey, progress}});
    WinLevel();
    PopupWin* popup = Open<PopupWin>();
    EXPECT_NE(popup, nullptr);
    return *popup;
  }
};

// ---------------------------------------------------------------------------------------------
// The road to the chest

struct RoadCase {
  int levelBefore;     // the stored level before the win
  int progressBefore;  // the controller adds one for the win
  const char* shown;   // the pips (A done, N next, _ ahead), or the label in their place
};

class RoadTest : public WinPopupTest, public ::testing::WithParamInterface<RoadCase> {};

// Adds a letter for each image that is on instead of stopping at the first. A pip with two images
// on therefore lengthens the row and one with none shortens it, so such a mix-up shows as well as
// a wrong image.
std::string Shown(const ChessRound& pip) {
  const auto on = [](const engine::Ref<engine::Image>& i) { return i->gameObject().activeSelf(); };
  std::string looks;
  if (on(pip.approvedImage)) looks += 'A';
  if (on(pip.nextImage)) looks += 'N';
  if (on(pip.normalImage)) looks += '_';
  return looks;
}

// The round of pips shows only when the win at its end really opens a chest; before that the
// popup names the level that brings the first one.
TEST_P(RoadTest, ShowsTheRoundOnlyWhenItEndsInAChest) {
  PopupWin& popup = Win(AdMode::Watch, GetParam().levelBefore, GetParam().progressBefore);
  ASSERT_EQ(popup.chessRounds.size(), 3u);
  ASSERT_TRUE(popup.chessRoundGroup && popup.chessRoundCaption && popup.chestLevelText);
  const bool round = popup.chessRoundGroup->activeInHierarchy();
  EXPECT_EQ(popup.chessRoundCaption->activeInHierarchy(), round);
  EXPECT_NE(popup.chestLevelText->gameObject().activeInHierarchy(), round);
  std::string shown;
  if (round) {
    for (const auto& pip : popup.chessRounds) shown += Shown(*pip);
  } else {
    shown = popup.chestLevelText->text();
  }
  EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Wins, RoadTest,
    ::testing::Values(
        // A fresh player: the progress wraps after the fourth win without a chest, so the round
        // shown from there fills with wins 5 to 7 and the chest comes with the eighth.
        RoadCase{0, 0, "CHEST AT LEVEL 8"}, RoadCase{1, 1, "CHEST AT LEVEL 8"},
        RoadCase{2, 2, "CHEST AT LEVEL 8"}, RoadCase{3, 3, "N__"}, RoadCase{4, 0, "AN_"},
        RoadCase{5, 1, "AAN"}, RoadCase{6, 2, "AAA"},
        // After the chest of the eighth win, every round pays.
        RoadCase{8, 0, "AN_"}, RoadCase{12, 1, "AAN"},
        // Progress and level out of step (a level opened by number): the label still names
        // the win that pays.
        RoadCase{0, 2, "CHEST AT LEVEL 6"}, RoadCase{1, 3, "N__"}, RoadCase{20, 1, "AAN"}),
    [](const auto& info) {
      return "Win" + std::to_string(info.param.levelBefore + 1) + "Progress" +
             std::to_string((info.param.progressBefore + 1) % 4);
    });

// The rule the label and the controller share, for the wins of a fresh player.
TEST(NextChestLevelTest, NamesTheWinThatOpensTheNextChest) {
  const int expected[] = {8, 8, 8, 8, 8, 8, 8, 12, 12, 12, 12, 16};
  for (int won = 1; won <= 12; ++won) {
    EXPECT_EQ(LevelManager::NextChestLevel(won, won % 4), expected[won - 1]) << "win " << won;
  }
  EXPECT_FALSE(LevelManager::ChestDueAt(3, 4));
  EXPECT_TRUE(LevelManager::ChestDueAt(3, 6));
  EXPECT_FALSE(LevelManager::ChestDueAt(2, 8));
}

// ---------------------------------------------------------------------------------------------
// The next button

TEST_F(WinPopupTest, TheNextButtonComesAfterTwoSecondsAndPaysThirtyOnce) {
  PopupWin& popup = Win(AdMode::FailLoad);
  engine::GameObject& next = popup.nextButton->gameObject();
  const int before = Balance();

  RunFor(1.9f);
  EXPECT_FALSE(next.activeSelf());
  Tap(next);  // where it will be: nothing there takes the press yet
  EXPECT_EQ(Balance(), before);
  RunFor(0.2f);
  ASSERT_TRUE(next.activeSelf());

  Tap(next);
  Step(2);
  EXPECT_EQ(Balance(), before) << "the coins are on their way";
  LandCoins();

  EXPECT_EQ(Balance(), before + PopupWin::kNextCoins);
  // The store keeps the currency as text, so the expected value is the sum written in plain
  // digits. Checking it as well as Balance() shows that the payment was saved, not just held in
  // memory.
  EXPECT_EQ(engine->store().GetString(UserDataManager::CurrencyKey, ""),
            std::to_string(before + PopupWin::kNextCoins));
  EXPECT_EQ(Open<PopupWin>(), nullptr) << "the popup closes when the coins have landed";
  EXPECT_EQ(User()->CurrentLevel(), 1);
  EXPECT_TRUE(TapToStartShown()) << "the next level is built and waits for its tap";
  // Another second of frames gives a late second payment time to show.
  RunFor(1);
  EXPECT_EQ(Balance(), before + PopupWin::kNextCoins) << "paid once";
}

TEST_F(WinPopupTest, AfterNextTheTripleButtonIsDead) {
  PopupWin& popup = Win(AdMode::Watch);
  // A video has to be ready here; otherwise the triple button could do nothing merely for want of
  // one, and the test would prove little.
  ASSERT_TRUE(WaitForVideo());
  // Takes the popup past the two-second delay, so that the next button is there to be tapped.
  RunFor(2.1f);
  const int before = Balance();

  Tap(popup.nextButton->gameObject());
  ASSERT_EQ(Open<PopupWin>(), &popup) << "the coins are still on their way";
  // Both buttons lose their listeners at the tap itself, before the coins land. That keeps a
  // second tap during the flight from paying again.
  EXPECT_EQ(popup.tripleButton->onClick.listenerCount(), 0u);
  EXPECT_EQ(popup.nextButton->onClick.listenerCount(), 0u);
  Tap(popup.tripleButton->gameObject());
  // With no video on screen this runs just its 2 + 2 steps, time enough for one wrongly asked for
  // to open.
  WatchVideo();
  LandCoins();

  EXPECT_EQ(Balance(), before + PopupWin::kNextCoins);
  EXPECT_TRUE(EventsNamed("video_ads_watch").empty());
}

// ---------------------------------------------------------------------------------------------
// The triple button, in every ad mode

struct TripleCase {
  const char* name;
  AdMode mode;
  bool paid;
};

class TripleTest : public WinPopupTest, public ::testing::WithParamInterface<TripleCase> {};

// One body serves both outcomes: a paid case returns early, and the others go on to show that the
// failed attempt cost nothing and left the next button working.
TEST_P(TripleTest, PaysNinetyOnlyForAWatchedVideo) {
  const TripleCase& c = GetParam();
  PopupWin& popup = Win(c.mode);
  // Not checked, since some of the modes have no video to offer and must still reach the tap.
  WaitForVideo(3);
  const int before = Balance();

  Tap(popup.tripleButton->gameObject());
  WatchVideo();
  LandCoins();

  if (c.paid) {
    // The triple reward takes the place of the next button's coins: 90 is paid, where adding both
    // would give 90 + 30 = 120.
    EXPECT_EQ(Balance(), before + PopupWin::kTripleCoins) << "90, not 120";
    EXPECT_EQ(Open<PopupWin>(), nullptr);
    EXPECT_EQ(User()->CurrentLevel(), 1);
    const auto& events = engine::ServiceEventLog::Current().events();
    ASSERT_GE(events.size(), 2u);
    // One video logs two events, attribution first and analytics last. The size check above
    // matters because size() is unsigned: with a single event, size() - 2 would wrap to a huge
    // index.
    const auto& attribution = events[events.size() - 2];
    EXPECT_EQ(attribution.service, "attribution");
    EXPECT_EQ(attribution.name, AdBuildSettings::Current().rewardedVideoEventToken);
    EXPECT_EQ(attribution.parameters.at("placement"), EventValue("triple_coin"));
    EXPECT_EQ(events.back().name, "video_ads_watch");
    // The two services get different spellings of the placement, so the strings cannot be merged
    // into one constant.
    EXPECT_EQ(events.back().parameters.at("placement"), EventValue("tripple_coin"));
    return;
  }
  EXPECT_EQ(Balance(), before);
  EXPECT_TRUE(EventsNamed("video_ads_watch").empty());
  ASSERT_EQ(Open<PopupWin>(), &popup) << "the popup stays as it was";
  // The next button still pays its 30.
  RunFor(2.1f);
  Tap(popup.nextButton->gameObject());
  LandCoins();
  EXPECT_EQ(Balance(), before + PopupWin::kNextCoins);
}

INSTANTIATE_TEST_SUITE_P(Modes, TripleTest,
                         ::testing::Values(TripleCase{"Watch", AdMode::Watch, true},
                                           TripleCase{"Close", AdMode::Close, false},
                                           TripleCase{"FailLoad", AdMode::FailLoad, false},
                                           TripleCase{"FailShow", AdMode::FailShow, false},
                                           TripleCase{"None", AdMode::None, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The report of the finished level

TEST_F(WinPopupTest, WinningTheFirstLevelReportsLevelOneToBothServices) {
  // The popup itself is not needed: the report must already be in the log when it opens, before
  // any button is tapped.
  Win(AdMode::None);
  const auto& events = engine::ServiceEventLog::Current().events();
  ASSERT_GE(events.size(), 2u);
  const auto& attribution = events[events.size() - 2];
  EXPECT_EQ(attribution.service, "attribution");
  EXPECT_EQ(attribution.name, AdBuildSettings::Current().levelFinishedEventToken);
  // The level goes out as text, and the first level, stored as 0, is reported as "1".
  EXPECT_EQ(attribution.parameters.at("level"), EventValue("1"));
  EXPECT_EQ(events.back().service, "analytics");
  EXPECT_EQ(events.back().name, "level_finish");
  EXPECT_EQ(events.back().parameters.at("level"), EventValue("1"));
  EXPECT_EQ(events.back().parameters.at("user_version"), EventValue(User()->UserVersion()));
}

}  // namespace
}  // namespace rewards_test
