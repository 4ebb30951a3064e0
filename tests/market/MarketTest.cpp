/*
 * Checks the rules behind the market's screen: which state a skin is in, what the player can
 * afford, how the market list is ordered, how the ball in use is chosen and stored, and which
 * catalogues are refused. Most tests put values in the player's store, start the player data,
 * build a market from skins made in code and then ask it questions. Unlocks, video counts and the
 * selection live in the store under keys, not in the skin objects, so a test can set them up
 * before the start and read them back afterwards. The popup tests add a canvas and a popup layer,
 * while the catalogue tests boot the engine on a data folder and load the market from its
 * template.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "foundation/RegisterFoundationTypes.h"
#include "foundation/UserDataManager.h"
#include "market/BallType.h"
#include "market/MarketManager.h"
#include "market/RegisterMarketTypes.h"
#include "market/StoreNotificationHandler.h"
#include "platform/AssetDatabase.h"
#include "platform/DataError.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Store.h"
#include "platform/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

using BallPtr = std::shared_ptr<const BallType>;

// The skin comes back as pointer to const, and the tests can still unlock it and count videos,
// because those calls write to the store and not to the object. SkinDatas and the icon stay empty,
// which is enough for tests that only need Id, type and prices.
BallPtr MakeBall(int id, UnlockType type, int price = 0, int videos = 0) {
  auto ball = std::make_shared<BallType>();
  ball->Id = id;
  ball->UnlockType = type;
  ball->Price = price;
  ball->VideoWatchPrice = videos;
  return ball;
}

// Reduces a list to its Ids, so that a failed order check prints numbers instead of pointers.
std::vector<int> Ids(const std::vector<BallPtr>& balls) {
  std::vector<int> out;
  for (const auto& b : balls) out.push_back(b->Id);
  return out;
}

// A player's data store and a market built in code, the way the managers scene holds them.
class MarketTest : public testing_support::TestWorld {
 protected:
  // The types are registered before the base class sets up its world. The panel hook is set on the
  // class, not on one market, and captures this fixture, so each test installs its own.
  void SetUp() override {
    RegisterFoundationTypes();
    RegisterMarketTypes();
    TestWorld::SetUp();
    panelCalls.clear();
    MarketManager::SetActiveBallPanelHook([this](bool active) { panelCalls.push_back(active); });
  }

  // Values already in the store when the game starts.
  UserDataManager& StartPlayer() {
    // Tests that need a stored selection or unlock write it before calling this.
    data = &Make("UserDataManager").AddComponent<UserDataManager>();
    return *data;
  }

  // The catalogue is assigned after the component is added, so the market list has to be built
  // later than that. Since the list is built only once, set the catalogue here, before the first
  // question to the market.
  MarketManager& MakeMarket(std::vector<BallPtr> catalogue) {
    market = &Make("MarketManager").AddComponent<MarketManager>();
    market->ballTypes.List = std::move(catalogue);
    return *market;
  }

  // The editor's example: Default A, Coin B 500, Video C, Coin D 200, Follow E, Default F,
  // Coin G 200.
  void MakeExampleMarket() {
    // The Ids run from 10 to 16 in catalogue order, so an expected list of Ids can be read back to
    // the letters. Two Default skins and two Coin skins at 200 are there on purpose: they test
    // which Default is left out and how equal prices are ordered.
    A = MakeBall(10, UnlockType::Default);
    B = MakeBall(11, UnlockType::Coin, 500);
    C = MakeBall(12, UnlockType::Video, 0, 3);
    D = MakeBall(13, UnlockType::Coin, 200);
    E = MakeBall(14, UnlockType::Follow);
    F = MakeBall(15, UnlockType::Default);
    G = MakeBall(16, UnlockType::Coin, 200);
    MakeMarket({A, B, C, D, E, F, G});
  }

  // The market button's badge, started so that it follows the balance.
  engine::Image& MakeBadge() {
    // The handler gets its image before the step that starts it, so the image is in place when the
    // first refresh comes.
    engine::GameObject& button = Make("MarketButton");
    auto& image = button.AddComponent<engine::Image>();
    auto& handler = button.AddComponent<StoreNotificationHandler>();
    handler.notificationImage = &image;
    Step();
    return image;
  }

  // One entry for each call of the panel hook, in order: false when the ball panel is hidden, true
  // when it is shown again.
  std::vector<bool> panelCalls;
  // Both point at components that belong to their game objects, so they are not to be deleted
  // here.
  UserDataManager* data = nullptr;
  MarketManager* market = nullptr;
  // These share the very objects held by the catalogue, so a test can compare the result of
  // CurrentBall() with them by pointer.
  BallPtr A, B, C, D, E, F, G;
};

// --- Ball types -------------------------------------------------------------------------------

struct StateCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* label;
  UnlockType type;
  int selected;  // what "SelectedBall" holds; -1 is nothing chosen yet
  bool storedUnlock;
  MarketState expected;
};

class BallTypeStateTest : public MarketTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(BallTypeStateTest, FollowsSelectionUnlockAndType) {
  const StateCase& c = GetParam();
  // This Id is also written into the key "UnlockedBall3" below and into the cases that select 3,
  // so all of them have to change together.
  constexpr int kId = 3;
  // For -1 the key is left out altogether, which is the store of a new player, rather than a
  // stored -1.
  if (c.selected != -1) PlayerPrefs::SetInt("SelectedBall", c.selected);
  if (c.storedUnlock) PlayerPrefs::SetInt("UnlockedBall3", 1);
  StartPlayer();
  const BallPtr ball = MakeBall(kId, c.type, 100, 2);
  EXPECT_EQ(ball->State(), c.expected);
}

// The cases fix the order of the checks: selection first, then ownership, then type.
// ChosenWhileStoredLocked selects 3 with no unlock stored and still reads Selected. EarnedVideo
// has an unlock but no selection and reads Unlocked, not Watch. A Default skin needs no stored
// unlock: it is Selected while nothing is chosen and Unlocked once 8 is.
INSTANTIATE_TEST_SUITE_P(
    States, BallTypeStateTest,
    ::testing::Values(
        StateCase{"DefaultOnEmptyStore", UnlockType::Default, -1, false, MarketState::Selected},
        StateCase{"CoinOnEmptyStore", UnlockType::Coin, -1, false, MarketState::Buy},
        StateCase{"VideoOnEmptyStore", UnlockType::Video, -1, false, MarketState::Watch},
        StateCase{"FollowOnEmptyStore", UnlockType::Follow, -1, false, MarketState::Follow},
        StateCase{"DefaultWhileAnotherIsChosen", UnlockType::Default, 8, false,
                  MarketState::Unlocked},
        StateCase{"BoughtCoin", UnlockType::Coin, 8, true, MarketState::Unlocked},
        StateCase{"EarnedVideo", UnlockType::Video, -1, true, MarketState::Unlocked},
        StateCase{"ChosenWhileStoredLocked", UnlockType::Coin, 3, false, MarketState::Selected},
        StateCase{"ChosenFollow", UnlockType::Follow, 3, true, MarketState::Selected}),
    [](const auto& info) { return std::string(info.param.label); });

// The value 9 matches no named unlock type. The skin then counts as owned, and the error in the
// log is the only sign of the bad value.
TEST_F(MarketTest, AnUnknownUnlockTypeReadsUnlockedWithAnError) {
  StartPlayer();
  const BallPtr ball = MakeBall(4, static_cast<UnlockType>(9));
  EXPECT_EQ(ball->State(), MarketState::Unlocked);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Error,
                                    "Unknown state in BallType.State, assuming it is unlocked..."));
}

TEST_F(MarketTest, StateLivesUnderKeysNamedAfterTheId) {
  StartPlayer();
  // 7 and 70 share their first digit, so a key matched by prefix would let one skin's state leak
  // into the other's.
  const BallPtr seven = MakeBall(7, UnlockType::Video, 0, 4);
  const BallPtr seventy = MakeBall(70, UnlockType::Video, 0, 4);
  EXPECT_FALSE(seven->IsUnlocked());
  EXPECT_EQ(seven->WatchedVideos(), 0);

  seven->SetWatchedVideos(2);
  seven->UnlockBall();

  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(PlayerPrefs::GetInt("WatchedBall7", -1), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedBall7", -1), 1);
  EXPECT_EQ(seven->WatchedVideos(), 2);
  EXPECT_TRUE(seven->IsUnlocked());
  EXPECT_EQ(seven->State(), MarketState::Unlocked);
  // Another Id that starts with the same digit keeps its own state.
  EXPECT_FALSE(seventy->IsUnlocked());
  EXPECT_EQ(seventy->WatchedVideos(), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("UnlockedBall70"));
}

struct AffordCase {
  double balance;
  int price;
  bool affordable;
};

class CanAffordTest : public MarketTest, public ::testing::WithParamInterface<AffordCase> {};

// The badge, the rows and the buy all ask this: half a coin short is short.
TEST_P(CanAffordTest, TheBalanceMustHoldTheWholePrice) {
  // The balance is a double and the price an int, so a fraction of a coin can decide the outcome.
  StartPlayer().SetCurrency(GetParam().balance);
  EXPECT_EQ(MakeBall(1, UnlockType::Coin, GetParam().price)->CanAfford(), GetParam().affordable);
}

// 99.6 against 100 would pass if the balance were rounded, so it shows that the balance is
// compared as it is. Equal amounts are enough, down to 0 for 0. The balance of 1e15 is far beyond
// a 32-bit int and would go wrong if it were narrowed before the comparison.
INSTANTIATE_TEST_SUITE_P(Balances, CanAffordTest,
                         ::testing::Values(AffordCase{99.6, 100, false},
                                           AffordCase{99.4, 100, false}, AffordCase{100, 100, true},
                                           AffordCase{179.5, 180, false},
                                           AffordCase{180.5, 180, true},
                                           AffordCase{250, 500, false}, AffordCase{0, 0, true},
                                           AffordCase{1e15, 500, true}),
                         [](const auto& info) {
                           // The text, such as "99.6 for 100", holds spaces and a dot, which a
                           // test name may not contain, so it goes through CaseName first.
                           std::ostringstream words;
                           words << info.param.balance << " for " << info.param.price;
                           return testing_support::CaseName(words.str());
                         });

// --- Market list and selection ----------------------------------------------------------------

TEST_F(MarketTest, MarketListOrdersByUnlockTypeAndPriceOnce) {
  StartPlayer();
  MakeExampleMarket();
  // A, then Video C, Follow E, then the Coin skins by price with equal prices in catalogue
  // order: D before G, then B. The second Default skin F is left out.
  EXPECT_EQ(Ids(market->BallTypeMarketList()), (std::vector<int>{10, 12, 14, 13, 16, 11}));

  // Built once: later catalogue changes and unlocks leave it as it was.
  market->ballTypes.Add(MakeBall(20, UnlockType::Video));
  B->UnlockBall();
  EXPECT_EQ(Ids(market->BallTypeMarketList()), (std::vector<int>{10, 12, 14, 13, 16, 11}));
}

TEST_F(MarketTest, CurrentBallOnAnEmptyStoreIsTheDefaultAndStoresNothingChosen) {
  StartPlayer();
  MakeExampleMarket();
  // Building the market does not touch the selection; the key appears only once CurrentBall() has
  // been asked.
  EXPECT_FALSE(PlayerPrefs::HasKey("SelectedBall"));

  EXPECT_EQ(market->CurrentBall(), A);
  EXPECT_TRUE(PlayerPrefs::HasKey("SelectedBall"));
  // Read with a default of 0, so the -1 must come from the store. It stands for nothing chosen,
  // and with it the Default skin reads as Selected.
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedBall", 0), -1);
  EXPECT_EQ(A->State(), MarketState::Selected);
  // A new player is an ordinary case, unlike a stored Id that the market lacks, which does warn.
  EXPECT_EQ(engine::Log::Count(LogLevel::Warning), 0);
}

TEST_F(MarketTest, CurrentBallComesFromTheStoredSelection) {
  // 16 is G, one of the Coin skins. A has no unlock stored, yet it reads Unlocked below because it
  // is a Default skin and another one is chosen.
  PlayerPrefs::SetInt("SelectedBall", 16);
  PlayerPrefs::SetInt("UnlockedBall16", 1);
  StartPlayer();
  MakeExampleMarket();
  EXPECT_EQ(market->CurrentBall(), G);
  EXPECT_EQ(G->State(), MarketState::Selected);
  EXPECT_EQ(A->State(), MarketState::Unlocked);
}

TEST_F(MarketTest, SelectBallStoresNotifiesAndRefreshesTheBadge) {
  StartPlayer().SetCurrency(300);
  MakeExampleMarket();
  engine::Image& badge = MakeBadge();
  // Switched off by hand: the balance does not change in this test, so only the refresh made by
  // SelectBall can switch it on again.
  badge.SetEnabled(false);
  int notified = 0;
  // CurrentBall() is read inside the callback to prove that the new selection is in place before
  // the listeners are told.
  market->OnUpdateSelectedBall.AddListener(nullptr, [&] {
    ++notified;
    // Subscribers re-skin the balls from the new current ball.
    EXPECT_EQ(market->CurrentBall(), C);
  });

  // C has not been unlocked. SelectBall does not ask for that, so checking ownership is up to
  // whoever calls it.
  market->SelectBall(C->Id);

  EXPECT_EQ(market->CurrentBall(), C);
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedBall", 0), C->Id);
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(badge.enabled());  // 300 coins reach D and G at 200
  EXPECT_EQ(C->State(), MarketState::Selected);
  EXPECT_EQ(A->State(), MarketState::Unlocked);
}

struct UnknownSelectionCase {
  const char* label;
  int stored;
};

class UnknownSelectionTest : public MarketTest,
                             public ::testing::WithParamInterface<UnknownSelectionCase> {};

// The stored Id is looked up in the market list, not in the catalogue. With 42 or 15 stored the
// lookup finds nothing, a warning is logged, and A's Id, 10, replaces the stored value. Without
// that last step A would be the ball in play while its row read Unlocked.
TEST_P(UnknownSelectionTest, FallsBackToTheFirstSkinOfTheMarketWithAWarning) {
  PlayerPrefs::SetInt("SelectedBall", GetParam().stored);
  StartPlayer();
  MakeExampleMarket();

  EXPECT_EQ(market->CurrentBall(), A);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, "is not in the market"));
  // The store follows, so the market shows the fallback as the ball in use.
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedBall", 0), A->Id);
  EXPECT_EQ(A->State(), MarketState::Selected);
}

// 42 is in no list at all. 15 is F, which is in the catalogue but is left out of the market list
// as the second Default skin.
INSTANTIATE_TEST_SUITE_P(Selections, UnknownSelectionTest,
                         ::testing::Values(UnknownSelectionCase{"DroppedFromTheCatalogue", 42},
                                           UnknownSelectionCase{"SecondDefaultSkin", 15}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MarketTest, SelectingAnUnknownSkinKeepsABallInUse) {
  StartPlayer();
  MakeExampleMarket();
  // With C in use first, the result shows that an unknown Id falls back to the first skin of the
  // market and not to the previous choice.
  market->SelectBall(C->Id);
  market->UpdateSelectedBall(99);
  EXPECT_EQ(market->CurrentBall(), A);
}

TEST_F(MarketTest, AnEmptyMarketHasNoCurrentBall) {
  StartPlayer();
  MakeMarket({});
  // With no skins there is nothing to fall back to, so these calls return null and a caller has to
  // be ready for it.
  EXPECT_EQ(market->CurrentBall(), nullptr);
  EXPECT_EQ(market->GetVideoBall(), nullptr);
  EXPECT_EQ(market->GetFollowBall(), nullptr);
  EXPECT_FALSE(market->CanAffordAnything());
}

// --- Prizes and unlocks -----------------------------------------------------------------------

TEST_F(MarketTest, FollowPrizeIsTheFirstLockedFollowSkinAndUnlocksByTheChest) {
  StartPlayer();
  const BallPtr first = MakeBall(1, UnlockType::Follow);
  const BallPtr second = MakeBall(2, UnlockType::Follow);
  // Skins of other types stand before and between the two Follow skins, so the search has to go by
  // type and then by catalogue order.
  MakeMarket({MakeBall(0, UnlockType::Default), MakeBall(5, UnlockType::Video), first,
              MakeBall(6, UnlockType::Coin, 10), second});

  EXPECT_EQ(market->GetFollowBall(), first);
  market->GetFollowBall()->UnlockBall();  // the chest's prize
  EXPECT_EQ(first->State(), MarketState::Unlocked);
  EXPECT_EQ(market->GetFollowBall(), second);
  second->UnlockBall();
  EXPECT_EQ(market->GetFollowBall(), nullptr);
}

TEST_F(MarketTest, VideoOfferIsARandomLockedVideoSkin) {
  StartPlayer();
  const BallPtr v1 = MakeBall(1, UnlockType::Video, 0, 3);
  const BallPtr v2 = MakeBall(2, UnlockType::Video, 0, 3);
  const BallPtr v3 = MakeBall(3, UnlockType::Video, 0, 3);
  MakeMarket({MakeBall(0, UnlockType::Default), v1, MakeBall(4, UnlockType::Follow), v2, v3});
  v2->UnlockBall();

  // The set folds repeated offers together. If both skins are equally likely, 60 draws miss one of
  // them with a chance of 2 in 2 to the power of 60, so the random pick does not make the test
  // flaky. An offer of v2, which is already owned, would show up as an extra 2.
  std::set<int> offered;
  for (int i = 0; i < 60; ++i) offered.insert(market->GetVideoBall()->Id);
  EXPECT_EQ(offered, (std::set<int>{1, 3}));

  v1->UnlockBall();
  v3->UnlockBall();
  EXPECT_EQ(market->GetVideoBall(), nullptr);
}

TEST_F(MarketTest, AVideoSkinEarnedInOneVideoBecomesTheBallInUse) {
  StartPlayer();
  MakeExampleMarket();
  const BallPtr offer = market->GetVideoBall();
  // C is the only Video skin of the example, so the random offer can only be this one.
  ASSERT_EQ(offer, C);

  // What the skin-unlocked popup does after a successful video.
  offer->UnlockBall();
  market->UpdateSelectedBall(offer->Id);

  EXPECT_EQ(market->CurrentBall(), C);
  EXPECT_EQ(C->State(), MarketState::Selected);
  EXPECT_EQ(C->WatchedVideos(), 0);  // the market's own video count is left alone
  EXPECT_EQ(market->GetVideoBall(), nullptr);
}

TEST_F(MarketTest, UnlockAllUnlocksEveryMarketSkin) {
  StartPlayer();
  MakeExampleMarket();
  // The loop below goes over the market list, so F, which is not in it, is not checked.
  market->UnlockAll();
  for (const BallPtr& ball : market->BallTypeMarketList()) {
    EXPECT_TRUE(ball->IsUnlocked()) << ball->Id;
    EXPECT_NE(ball->State(), MarketState::Buy);
  }
  // This holds whatever the balance is, as no locked Coin skin remains.
  EXPECT_FALSE(market->CanAffordAnything());
}

// --- Affording and the badge ------------------------------------------------------------------

TEST_F(MarketTest, CanAffordAnythingLooksAtLockedCoinSkinsOnly) {
  UserDataManager& player = StartPlayer();
  MakeExampleMarket();
  // Half a coin below the lowest price, 200. C and E are locked and have a price of 0, so they
  // would count as affordable here if the type were not checked.
  player.SetCurrency(199.5);
  EXPECT_FALSE(market->CanAffordAnything());
  player.SetCurrency(200);
  EXPECT_TRUE(market->CanAffordAnything());

  D->UnlockBall();
  EXPECT_TRUE(market->CanAffordAnything());  // G still costs 200
  G->UnlockBall();
  EXPECT_FALSE(market->CanAffordAnything());  // only B at 500 is left
}

TEST_F(MarketTest, BadgeFollowsTheBalanceAndABuy) {
  UserDataManager& player = StartPlayer();
  MakeExampleMarket();
  player.SetCurrency(150);
  engine::Image& badge = MakeBadge();
  market->CurrentBall();
  EXPECT_FALSE(badge.enabled());

  // No step follows the change: the badge is refreshed by the balance event itself.
  player.SetCurrency(200);  // the lowest price among the locked Coin skins
  EXPECT_TRUE(badge.enabled());

  // Buying D the way the market row does: pay, store the unlock, select.
  player.SetCurrency(player.Currency() - D->Price);
  // The unlock is stored before the selection because selecting is what refreshes the badge, and
  // the badge counts only skins that are still locked.
  D->UnlockBall();
  market->SelectBall(D->Id);
  EXPECT_DOUBLE_EQ(player.Currency(), 0);
  EXPECT_FALSE(badge.enabled());

  player.SetCurrency(499);
  EXPECT_TRUE(badge.enabled());  // G at 200
  // G is unlocked without being paid for, so the balance stays at 499 and sends no event. The
  // badge goes off only because SelectBall refreshes it.
  G->UnlockBall();
  market->SelectBall(G->Id);
  EXPECT_FALSE(badge.enabled());  // B at 500 is out of reach
}

TEST_F(MarketTest, BadgeGoneWithTheGameLeavesTheBalanceAlone) {
  UserDataManager& player = StartPlayer();
  MakeExampleMarket();
  engine::Image& badge = MakeBadge();
  // Destroying the badge has to end its subscription as well; otherwise the next balance change
  // would call into a component that is gone.
  engine::DestroyImmediate(badge.gameObject());
  EXPECT_EQ(player.OnCurrencyUpdate.count(), 0u);
  player.SetCurrency(1000);
  EXPECT_EQ(StoreNotificationHandler::Instance(), nullptr);
  market->SelectBall(D->Id);  // no badge to refresh
  EXPECT_EQ(market->CurrentBall(), D);
}

// --- Opening the market -----------------------------------------------------------------------

engine::TemplateRef PopupTemplate(const std::string& name, const engine::Json& components) {
  // The components are passed as a JSON array, in the same form a template file would hold them.
  auto json = std::make_shared<const engine::Json>(
      engine::Json{{"name", name}, {"components", components}});
  // The raw pointer is to the root of the same document, so it is valid only as long as the shared
  // document lives.
  return engine::TemplateRef(
      std::make_shared<const engine::Template>(name, "<code>/" + name, json, json.get(), name));
}

class MarketPopupTest : public MarketTest {
 protected:
  // The UI is installed on the engine that the base SetUp creates, so it comes after it. The
  // player and the example market are made last, which leaves a popup test only its market
  // template to set.
  void SetUp() override {
    MarketTest::SetUp();
    engine::InstallUi(*engine);
    engine::GameObject& canvas = Make("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& layer = Make("PopupLayer", &canvas.transform());
    auto& rect = layer.AddComponent<engine::RectTransform>();
    // Anchors from 0 to 1 stretch the layer over the whole canvas.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    popups = &layer.AddComponent<ZintGames::Popup::PopupManager>();
    // New popups are placed under this transform, which the opening test checks.
    popups->parent = &layer.transform();
    StartPlayer();
    MakeExampleMarket();
  }

  // Twenty steps of 0.025 make half a second for the popup to open. The last active popup is
  // returned, or null when none opened, so a test can tell a refused opening from a successful
  // one.
  ZintGames::Popup::PopupBase* OpenPopup() {
    market->OpenMarketPopup();
    Step(20, 0.025f);
    return popups->activePopups.empty() ? nullptr : popups->activePopups.back().Get();
  }

  ZintGames::Popup::PopupManager* popups = nullptr;
};

TEST_F(MarketPopupTest, OpeningHidesTheBallPanelAndClosingShowsItAgain) {
  // A bare PopupBase is enough here: hiding and showing the panel does not depend on the market's
  // own popup class.
  market->marketTemplate = PopupTemplate(
      "PopupMarket", engine::Json::array(
                         {{{"type", "RectTransform"}}, {{"type", "ZintGames::Popup::PopupBase"}}}));

  // The second round is the real check: a close listener left from the first popup would add
  // another true to the calls.
  for (int round = 0; round < 2; ++round) {
    ZintGames::Popup::PopupBase* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(&popup->transform().parent()->gameObject(), &popups->parent->gameObject());
    EXPECT_EQ(panelCalls.back(), false);

    popup->Close(0);
    Step();
    EXPECT_EQ(panelCalls.back(), true);
  }
  // One hide and one show per opening: no subscription is left over from the first popup.
  EXPECT_EQ(panelCalls, (std::vector<bool>{false, true, false, true}));
}

// withTemplate chooses between a market with no template at all and one whose template lacks a
// popup component.
struct UnopenableCase {
  const char* label;
  bool withTemplate;
  const char* warning;
};

class UnopenableMarketTest : public MarketPopupTest,
                             public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableMarketTest, StaysClosedWithAWarning) {
  if (GetParam().withTemplate) {
    market->marketTemplate =
        PopupTemplate("NotAPopup", engine::Json::array({{{"type", "RectTransform"}}}));
  }
  EXPECT_EQ(OpenPopup(), nullptr);
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Warning, GetParam().warning));
  // The panel must not be hidden when the opening fails, as there would be no popup whose closing
  // could show it again.
  EXPECT_TRUE(panelCalls.empty());
  // Whatever was made from the unsuitable template must not stay behind in the scene.
  EXPECT_EQ(engine::GameObject::Find("NotAPopup"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, UnopenableMarketTest,
    ::testing::Values(UnopenableCase{"NoTemplate", false, "no market popup template"},
                      UnopenableCase{"TemplateWithoutPopup", true, "has no popup"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Catalogue data ---------------------------------------------------------------------------

// Data folders written per test, so each case reads only the files it names.
class CatalogueTest : public MarketTest {
 protected:
  // Keys are paths relative to the data folder and values are the file texts. The folder is made
  // anew on each call, and the files are written before the boot, so the engine finds them in
  // place.
  void BootOn(const std::map<std::string, std::string>& files) {
    folder.emplace("market");
    dir = folder->path();
    for (const auto& [path, text] : files) {
      fs::create_directories((dir / path).parent_path());
      // The stream is a temporary, so the file is flushed and closed at the end of this statement.
      std::ofstream(dir / path) << text;
    }
    engine::EngineOptions options = Defaults();
    options.dataDir = dir.string();
    Boot(options);
  }

  // Goes the way of real data, through the template, so a bad catalogue throws out of this call.
  // It returns the loaded market and leaves the fixture's market pointer as it was.
  MarketManager& LoadMarket() {
    auto tmpl = engine->assets().GetTemplate("managers/MarketManager");
    return *engine->Instantiate(*tmpl).GetComponent<MarketManager>();
  }

  // Optional because only BootOn makes a folder; the tests on the shipped data do without one.
  std::optional<testing_support::TempFolder> folder;
  fs::path dir;
};

// Builds the text of one skin file, with four identical entries by default, one for each ball
// kind. The extra text is pasted in behind the list as it stands, so it has to begin with a comma.
std::string Skin(int id, const std::string& type, int entries = 4, const std::string& extra = "") {
  std::string list;
  for (int i = 0; i < entries; ++i) {
    list += std::string(i ? ", " : "") + R"({"mesh": "sphere", "material": {"color": "#FFFFFF"}})";
  }
  return R"({"Id": )" + std::to_string(id) + R"(, "UnlockType": ")" + type +
         R"(", "SkinDatas": [)" + list + "]" + extra + "}";
}

// The paths are quoted and joined as references without ".json", while the files written to disk
// carry it: "skins/Plain" refers to skins/Plain.json.
std::string Catalogue(const std::vector<std::string>& paths) {
  std::string list;
  for (const auto& p : paths) list += std::string(list.empty() ? "" : ", ") + "\"" + p + "\"";
  return R"({"name": "MarketManager", "components": [{"type": "MarketManager", "ballTypes": {"List": [)" +
         list + "]}}]}";
}

struct BadCatalogueCase {
  const char* label;
  std::map<std::string, std::string> files;
  std::vector<std::string> expected;  // fragments of the error; empty: the catalogue loads
};

class BadCatalogueTest : public CatalogueTest,
                         public ::testing::WithParamInterface<BadCatalogueCase> {};

TEST_P(BadCatalogueTest, IsRefusedNamingTheFileAndTheEntry) {
  BootOn(GetParam().files);
  const auto& expected = GetParam().expected;
  // An empty list of fragments marks the sound catalogue, which proves that the helpers write
  // valid data and that the other cases fail for their own reason.
  if (expected.empty()) {
    MarketManager& loaded = LoadMarket();
    EXPECT_EQ(loaded.BallTypeMarketList().size(), 2u);
    EXPECT_EQ(loaded.CurrentBall()->Id, 0);
    return;
  }
  try {
    LoadMarket();
    // FAIL() records the failure and returns from the test, so the catch below does not take it
    // for the expected error.
    FAIL() << "the catalogue loaded";
  } catch (const engine::DataError& e) {
    const std::string message = e.what();
    // All the fragments must be in the one message, so that it leads to the file and the entry at
    // fault.
    for (const auto& fragment : expected) {
      EXPECT_NE(message.find(fragment), std::string::npos) << message << "\nlacks: " << fragment;
    }
  }
}

// LoadMarket asks for "managers/MarketManager"; the folder in front and the ending turn that name
// into this path.
const std::string kTemplate = "templates/managers/MarketManager.json";
const std::string kDefault = "skins/Plain.json";

// List positions count from 0, so List[2] is the third skin. Ids must differ because the store
// keys are built from them: two skins with Id 4 would share "UnlockedBall4" and its video count.
// The same file listed twice is caught by that rule too. An Id of -1 would clash with the stored
// mark for nothing chosen, and without a Default skin a new player would have no ball to start
// with.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, BadCatalogueTest,
    ::testing::Values(
        BadCatalogueCase{"Sound",
                         {{kTemplate, Catalogue({"skins/Plain", "skins/Stone"})},
                          {kDefault, Skin(0, "Default")},
                          {"skins/Stone.json", Skin(1, "Coin")}},
                         {}},
        BadCatalogueCase{"ThreeSkinEntries",
                         {{kTemplate, Catalogue({"skins/Plain", "skins/Short"})},
                          {kDefault, Skin(0, "Default")},
                          {"skins/Short.json", Skin(1, "Coin", 3)}},
                         {"MarketManager.json", "ballTypes.List[1]", "skins/Short.json",
                          "SkinDatas", "four ball kinds", "found 3"}},
        BadCatalogueCase{
            "EntryWithoutMaterial",
            {{kTemplate, Catalogue({"skins/Plain"})}, {kDefault, R"({"Id": 0, "SkinDatas": [
                               {"mesh": "sphere", "material": {}}, {"mesh": "sphere", "material": {}},
                               {"mesh": "sphere", "material": {}}, {"mesh": "box"}]})"}},
            {"skins/Plain.json", "SkinDatas[3].material", "mesh and a material"}},
        BadCatalogueCase{
            "DuplicateIds",
            {{kTemplate, Catalogue({"skins/Plain", "skins/Stone", "skins/Wood"})},
             {kDefault, Skin(0, "Default")},
             {"skins/Stone.json", Skin(4, "Coin")},
             {"skins/Wood.json", Skin(4, "Video")}},
            {"MarketManager.json", "ballTypes.List[2]", "Id 4", "List[1] ('skins/Stone')"}},
        BadCatalogueCase{"SameSkinTwice",
                         {{kTemplate, Catalogue({"skins/Plain", "skins/Stone", "skins/Stone"})},
                          {kDefault, Skin(0, "Default")},
                          {"skins/Stone.json", Skin(4, "Coin")}},
                         {"ballTypes.List[2]", "Id 4"}},
        BadCatalogueCase{
            "NoDefaultSkin",
            {{kTemplate, Catalogue({"skins/Stone", "skins/Wood"})},
             {"skins/Stone.json", Skin(1, "Coin")},
             {"skins/Wood.json", Skin(2, "Follow")}},
            {"MarketManager.json", "ballTypes.List", "no ball type of unlock type Default"}},
        BadCatalogueCase{"MissingSkinFile",
                         {{kTemplate, Catalogue({"skins/Plain", "skins/Nowhere"})},
                          {kDefault, Skin(0, "Default")}},
                         {"ballTypes.List[1]", "cannot use ball type 'skins/Nowhere'"}},
        BadCatalogueCase{"NegativeId",
                         {{kTemplate, Catalogue({"skins/Plain"})}, {kDefault, Skin(-1, "Default")}},
                         {"skins/Plain.json", "field 'Id'", "found -1"}},
        BadCatalogueCase{"UnknownUnlockType",
                         {{kTemplate, Catalogue({"skins/Plain"})}, {kDefault, Skin(0, "Free")}},
                         {"skins/Plain.json", "UnlockType", "Default, Coin, Video, Follow"}}),
    [](const auto& info) { return std::string(info.param.label); });

// --- The game's own catalogue -----------------------------------------------------------------

class ShippedCatalogueTest : public CatalogueTest {
 protected:
  // Boots again, this time on the game's own settings, so LoadMarket reads the shipped catalogue.
  void SetUp() override {
    CatalogueTest::SetUp();
    Boot(GameDefaults());
  }
};

TEST_F(ShippedCatalogueTest, DressesEveryBallKindAndOffersEveryWayToUnlock) {
  StartPlayer();
  MarketManager& loaded = LoadMarket();
  const auto& list = loaded.BallTypeMarketList();
  ASSERT_GE(list.size(), 6u);

  // The market order puts the Default skin first, and a new player starts with it.
  const BallPtr first = list.front();
  EXPECT_EQ(first->UnlockType, UnlockType::Default);
  EXPECT_EQ(loaded.CurrentBall(), first);
  // The plain glossy ball is tinted by the level palette.
  EXPECT_TRUE(first->isColor);

  std::set<UnlockType> types;
  for (const BallPtr& ball : list) {
    types.insert(ball->UnlockType);
    ASSERT_TRUE(ball->MarketIcon) << ball->Id;
    EXPECT_NE(ball->MarketIcon.asset()->document(), nullptr) << ball->MarketIcon.name();
    // Stops the test if a ball kind has no entry; a loop over a short list would pass without
    // noticing.
    ASSERT_GE(ball->SkinDatas.size(), BallType::kBallKinds) << ball->Id;
    for (const SkinData& skin : ball->SkinDatas) {
      EXPECT_FALSE(skin.mesh->vertices.empty()) << ball->Id;
      EXPECT_FALSE(skin.material->name().empty()) << ball->Id;
    }
    // At a price of 0 a Coin skin would be affordable with an empty balance.
    if (ball->UnlockType == UnlockType::Coin) {
      EXPECT_GT(ball->Price, 0) << ball->Id;
    }
    if (ball->UnlockType == UnlockType::Video) {
      EXPECT_GT(ball->VideoWatchPrice, 0) << ball->Id;
    }
  }
  // Comparing whole sets shows that each of the four ways to unlock is used at least once.
  EXPECT_EQ(types, (std::set<UnlockType>{UnlockType::Default, UnlockType::Coin, UnlockType::Video,
                                         UnlockType::Follow}));
  // For a new player nothing is unlocked yet, so both prizes must have something to offer.
  EXPECT_NE(loaded.GetFollowBall(), nullptr);
  EXPECT_NE(loaded.GetVideoBall(), nullptr);
  EXPECT_EQ(engine::Log::Count(LogLevel::Error), 0);
}

}  // namespace
