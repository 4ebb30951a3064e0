/*
 * Wins a level in the headless game and checks the popup that follows: its chest progress, the
 * coins its two buttons pay and the events sent. Win() stores the progress, starts the game,
 * reports the win and returns the open popup, which the tests then use through taps. Payment is
 * delayed by the coins' flight, so a balance is read before the tap and compared again after
 * LandCoins(). The service log is read from its end, where the newest events are.
 */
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
// The pips

struct PipCase {
  int progressBefore;  // the controller adds one for the win
  const char* pips;    // A done, N next, _ ahead
};

class PipTest : public WinPopupTest, public ::testing::WithParamInterface<PipCase> {};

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

TEST_P(PipTest, ShowTheChestProgressAfterTheWin) {
  PopupWin& popup = Win(AdMode::Watch, 1, GetParam().progressBefore);
  // The count is asserted first because the expected strings have one letter for each of three
  // pips.
  ASSERT_EQ(popup.chessRounds.size(), 3u);
  std::string pips;
  for (const auto& pip : popup.chessRounds) pips += Shown(*pip);
  EXPECT_EQ(pips, GetParam().pips);
}

INSTANTIATE_TEST_SUITE_P(Progress, PipTest,
                         ::testing::Values(PipCase{3, "N__"},  // wrapped to 0
                                           PipCase{0, "AN_"}, PipCase{1, "AAN"}, PipCase{2, "AAA"}),
                         [](const auto& info) {
                           // Names the case by the progress after the win, which wraps at four: 3
                           // before gives (3 + 1) % 4 = 0 and "N__", while 2 before gives 3 and
                           // "AAA".
                           return "ProgressAfter" +
                                  std::to_string((info.param.progressBefore + 1) % 4);
                         });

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
