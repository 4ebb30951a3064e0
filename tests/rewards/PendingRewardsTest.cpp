// The rewards a win leaves to collect are stored with it and cleared by the commit that pays
// them; a start that finds them offers them again. (tests/e2e/PendingRewardTest.cpp ends the
// real program at these moments; here a start is given the record such an end leaves.)
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/PendingRewards.h"
#include "market/BallType.h"
#include "market/MarketManager.h"
#include "platform/Log.h"
#include "rewards/ChessItem.h"
#include "rewards/PopupChess.h"
#include "rewards/PopupWin.h"
#include "tests/rewards/RewardsWorld.h"

namespace rewards_test {
namespace {

using engine::AdMode;
using Prefs = std::vector<std::pair<std::string, int>>;

class PendingRewardsTest : public RewardsWorld {
 protected:
  std::optional<int> Stored(const std::string& key) const {
    if (!engine->store().HasKey(key)) return std::nullopt;
    return engine->store().GetInt(key);
  }
  static std::vector<std::string> Ledger() {
    std::vector<std::string> lines;
    for (const auto& e : engine::Log::Entries()) {
      if (e.message.rfind("coins ", 0) == 0 || e.message.rfind("ball ", 0) == 0) {
        lines.push_back(e.message);
      }
    }
    return lines;
  }
  static std::string Keys(const PopupChess& popup) {
    std::string keys;
    for (const auto& key : popup.chessKeys) keys += key->IsSpent() ? 'x' : 'o';
    return keys;
  }
  int OpenChestNumber(PopupChess& popup, int i, int draw) {
    const int before = Balance();
    TapDrawing(popup.ChessItems()[i]->gameObject(), draw);
    return Balance() - before;
  }
  void PressNext(PopupWin& popup) {
    RunFor(2.1f);
    Tap(popup.nextButton->gameObject());
  }
};

// The win's commit holds its reward and the chest's keys; each step stores what is left, and
// the commit that pays the last of it clears the record.
TEST_F(PendingRewardsTest, TheWinStoresWhatIsLeftToCollectAndEachPaymentClearsItsPart) {
  StartGame(AdMode::FailLoad,
            {{UserDataManager::CurrentLevelKey, 7}, {UserDataManager::ChessProgressKey, 3}});
  WinLevel();
  EXPECT_EQ(Stored(PendingRewards::WinLevelKey), 8);
  EXPECT_EQ(Stored(PendingRewards::WinCoinsKey), 0) << "the choice, triple offer and all, open";
  EXPECT_EQ(Stored(PendingRewards::ChestKeysKey), 3);

  PopupChess& chest = *Open<PopupChess>();
  RunFor(0.5f);
  OpenChestNumber(chest, 0, 1);
  EXPECT_EQ(Stored(PendingRewards::ChestKeysKey), 2);
  OpenChestNumber(chest, 1, 0);
  OpenChestNumber(chest, 2, 2);
  EXPECT_EQ(Stored(PendingRewards::ChestKeysKey), 0) << "the offer of three more still stands";
  RunFor(2.5f);
  Tap(chest.closeButton->gameObject());
  EXPECT_EQ(Stored(PendingRewards::ChestKeysKey), std::nullopt) << "declined: nothing left";

  PopupWin& win = *Open<PopupWin>();
  PressNext(win);
  Step(2);
  EXPECT_EQ(Stored(PendingRewards::WinCoinsKey), 30) << "chosen, on its way";
  LandCoins();
  EXPECT_EQ(Stored(PendingRewards::WinLevelKey), std::nullopt);
  EXPECT_EQ(Stored(PendingRewards::WinCoinsKey), std::nullopt);
  EXPECT_EQ(Ledger(), (std::vector<std::string>{
                          "coins +50 for chest, balance 50", "coins +20 for chest, balance 70",
                          "coins +100 for chest, balance 170", "coins +30 for win, balance 200"}));
}

struct ChestLeft {
  const char* name;
  Prefs record;
  const char* keys;
  bool offer;  // the first keys spent: three more for a video, and the way out
  bool extra;
};

void PrintTo(const ChestLeft& c, std::ostream* os) {
  *os << c.name;
}

class ChestTakenUpTest : public PendingRewardsTest,
                         public ::testing::WithParamInterface<ChestLeft> {};

// A start after a kill with the chest popup open opens it again with the keys it was left with.
TEST_P(ChestTakenUpTest, TheChestPopupComesBackWithTheKeysThatWereLeft) {
  const ChestLeft& c = GetParam();
  Prefs prefs = {{UserDataManager::CurrentLevelKey, 8},
                 {UserDataManager::ChessProgressKey, 0},
                 {PendingRewards::WinLevelKey, 8},
                 {PendingRewards::WinCoinsKey, 0}};
  prefs.insert(prefs.end(), c.record.begin(), c.record.end());
  StartGame(AdMode::FailLoad, prefs);
  Step();
  PopupChess* chest = Open<PopupChess>();
  ASSERT_NE(chest, nullptr) << testing::PrintToString(OpenPopups());
  EXPECT_FALSE(TapToStartShown()) << "the level's start waits behind the popups";
  RunFor(2.5f);
  EXPECT_EQ(Keys(*chest), c.keys);
  EXPECT_EQ(chest->IsWatch(), c.extra);
  EXPECT_EQ(chest->getKeyButton->gameObject().activeSelf(), c.offer);
  EXPECT_EQ(chest->closeButton->gameObject().activeSelf(), c.offer);
  EXPECT_EQ(chest->selectChessText->activeSelf(), !c.offer && !c.extra);

  // The keys left pay, and no more than them.
  int paid = 0;
  for (int i = 0; i < 9; ++i) paid += OpenChestNumber(*chest, i, 1) > 0 ? 1 : 0;
  EXPECT_EQ(paid, static_cast<int>(std::count(c.keys, c.keys + 3, 'o')));
}

INSTANTIATE_TEST_SUITE_P(
    Records, ChestTakenUpTest,
    ::testing::Values(
        ChestLeft{"TwoOfTheFirstKeys",
                  {{PendingRewards::ChestKeysKey, 2}, {PendingRewards::ChestExtraKey, 0}},
                  "oox",
                  false,
                  false},
        ChestLeft{"TheOffer",
                  {{PendingRewards::ChestKeysKey, 0}, {PendingRewards::ChestExtraKey, 0}},
                  "xxx",
                  true,
                  false},
        ChestLeft{"OneExtraKey",
                  {{PendingRewards::ChestKeysKey, 1}, {PendingRewards::ChestExtraKey, 1}},
                  "oxx",
                  false,
                  true},
        // A save edited by hand: taken as the most keys a popup deals, with a warning.
        ChestLeft{"TooManyKeys",
                  {{PendingRewards::ChestKeysKey, 40}, {PendingRewards::ChestExtraKey, 0}},
                  "ooo",
                  false,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The prize ball won before the kill is not in a chest again: the draw that would give it pays
// 100 coins, and the top still shows the ball that was won.
TEST_F(PendingRewardsTest, APrizeWonBeforeTheKillIsNotWonTwice) {
  StartGame(AdMode::FailLoad, {});
  const std::shared_ptr<const BallType> first = MarketManager::Instance()->GetFollowBall();
  ASSERT_NE(first, nullptr);
  const int id = first->Id;
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 8},
                               {PendingRewards::WinLevelKey, 8},
                               {PendingRewards::ChestKeysKey, 2},
                               {PendingRewards::ChestExtraKey, 1},
                               {PendingRewards::ChestPrizeKey, id},
                               {"UnlockedBall" + std::to_string(id), 1}});
  Step();
  const std::shared_ptr<const BallType> prize = MarketManager::Instance()->FindBall(id);
  ASSERT_NE(prize, nullptr);
  PopupChess& chest = *Open<PopupChess>();
  RunFor(0.5f);
  EXPECT_EQ(chest.topPrizeImage->sprite(), prize->MarketIcon);
  EXPECT_EQ(OpenChestNumber(chest, 0, 2), 100);
  EXPECT_EQ(Stored(PendingRewards::ChestPrizeKey), id);
  EXPECT_EQ(OpenChestNumber(chest, 1, 2), 100);
  EXPECT_EQ(Stored(PendingRewards::ChestKeysKey), std::nullopt) << "the extra keys are spent";
  EXPECT_THAT(Ledger(), testing::Each(testing::StartsWith("coins +100 for chest")));
}

// The win popup opened again at a start pays once and does not report the finish twice.
TEST_F(PendingRewardsTest, TheWinPopupTakenUpAtAStartPaysOnceAndReportsNothingTwice) {
  StartGame(AdMode::FailLoad, {{UserDataManager::CurrentLevelKey, 4},
                               {UserDataManager::ChessProgressKey, 0},
                               {PendingRewards::WinLevelKey, 4},
                               {PendingRewards::WinCoinsKey, 0},
                               {PendingRewards::WinReportedKey, 1}});
  Step();
  PopupWin* win = Open<PopupWin>();
  ASSERT_NE(win, nullptr) << testing::PrintToString(OpenPopups());
  EXPECT_FALSE(TapToStartShown());
  EXPECT_TRUE(EventsNamed("level_finish").empty());
  PressNext(*win);
  LandCoins();
  EXPECT_EQ(Balance(), 30);
  EXPECT_EQ(Open<PopupWin>(), nullptr);
  EXPECT_EQ(User()->CurrentLevel(), 4) << "the level stays won once";
  EXPECT_EQ(Stored(PendingRewards::WinLevelKey), std::nullopt);
}

struct PaidAtStart {
  const char* name;
  Prefs prefs;
  const char* line;
  const char* why;
};

void PrintTo(const PaidAtStart& c, std::ostream* os) {
  *os << c.name;
}

class PaidAtStartTest : public PendingRewardsTest,
                        public ::testing::WithParamInterface<PaidAtStart> {};

// Where the popup cannot be shown for the reward, the start pays it at once and says so.
TEST_P(PaidAtStartTest, IsPaidAtOnceWithALogLine) {
  StartGame(AdMode::FailLoad, GetParam().prefs);
  Step();
  EXPECT_EQ(Open<PopupWin>(), nullptr);
  EXPECT_TRUE(TapToStartShown());
  EXPECT_EQ(Ledger(), (std::vector<std::string>{GetParam().line}));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, GetParam().why));
  EXPECT_EQ(Stored(PendingRewards::WinLevelKey), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, PaidAtStartTest,
    ::testing::Values(
        PaidAtStart{"CoinsOnTheirWay",
                    {{UserDataManager::CurrentLevelKey, 3},
                     {PendingRewards::WinLevelKey, 3},
                     {PendingRewards::WinCoinsKey, 90}},
                    "coins +90 for triple, balance 90",
                    "its coins were on their way"},
        // The player went on to another level (by --level): that popup would show its progress.
        PaidAtStart{"AnotherLevel",
                    {{UserDataManager::CurrentLevelKey, 6}, {PendingRewards::WinLevelKey, 3}},
                    "coins +30 for win, balance 30",
                    "the game is at level 7 now"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rewards_test
