/*
 * Plays the chest popup that follows the win of the level set in kEighthLevel, from the first
 * chest opened to the way out. Each test starts a game with chosen saved values and an ad mode,
 * wins the level, then taps chests while naming the draw each tap gets, so the payouts are exact.
 * A round runs on keys: the first ones pay small prizes, a watched video deals as many again with
 * better draws, and an end or close button leads on to the win popup. The checks read the balance,
 * the key icons and the saved store, and the last test follows the chests into the effect pool and
 * out to a second popup.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/EffectPooler.h"
#include "foundation/PendingRewards.h"
#include "levelplay/LevelManager.h"
#include "market/BallType.h"
#include "market/MarketManager.h"
#include "market/PopupNewBall.h"
#include "platform/FieldReader.h"
#include "platform/render/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "rewards/ChessItem.h"
#include "rewards/PopupChess.h"
#include "rewards/PopupWin.h"
#include "tests/rewards/RewardsWorld.h"

namespace rewards_test {
namespace {

using engine::AdMode;
using engine::EventValue;

// The win of the eighth level: the first that brings the chest popup.
constexpr int kEighthLevel = 7;

class ChestPopupTest : public RewardsWorld {
 protected:
  // Both saved values must be in place before the win, since the win itself brings up the popup.
  // The checks are EXPECT because the fatal ASSERT macros need a function that returns void, and
  // this one returns a reference.
  PopupChess& OpenChest(AdMode mode) {
    StartGame(mode, {{UserDataManager::CurrentLevelKey, kEighthLevel},
                     {UserDataManager::ChessProgressKey, 3}});
    WinLevel();
    PopupChess* popup = Open<PopupChess>();
    EXPECT_NE(popup, nullptr);
    if (popup) {
      // Checked before time runs on, while the appear clip is still playing.
      EXPECT_TRUE(Playing(Chest(*popup, 0).chestAnimation, ChessItem::kAppear));
    }
    RunFor(0.5f);  // the chests grow in
    // The tests index chests 0 to 8 and rely on this count.
    EXPECT_EQ(popup ? popup->ChessItems().size() : 0u, 9u);
    return *popup;
  }

  // The index is not checked, so callers must stay within the chests the popup holds.
  static ChessItem& Chest(PopupChess& popup, int i) { return *popup.ChessItems()[i]; }

  // Opens chest `i` drawing `draw`; the coins it paid (0 for none).
  int OpenChestNumber(PopupChess& popup, int i, int draw = 0) {
    // The pay is the difference in balance around the tap, so a refused tap, a chest already open
    // and the prize ball all give 0. The balance is read straight after the tap, so the coins must
    // be credited by then.
    const int before = Balance();
    TapDrawing(Chest(popup, i).gameObject(), draw);
    return Balance() - before;
  }

  // One letter for each key icon in the popup's own order, x for spent and o for left: three keys
  // with one used read "oox".
  static std::string Keys(const PopupChess& popup) {
    std::string keys;
    for (const auto& key : popup.chessKeys) keys += key->IsSpent() ? 'x' : 'o';
    return keys;
  }

  static std::string CoinText(const ChessItem& chest) { return chest.coinAmountText->text(); }

  static bool Playing(const engine::Ref<engine::Animation>& a, const char* clip) {
    return a && a->IsPlaying(clip);
  }

  // Through the first three keys and the video for three more.
  void TakeExtraKeys(PopupChess& popup) {
    // These three openings use draw 0 and pay 20 each, so a test that measures the extra keys must
    // read its starting balance after this call.
    for (int i = 0; i < 3; ++i) OpenChestNumber(popup, i);
    // The video has to be ready before the tap, because an offer without one does nothing.
    ASSERT_TRUE(WaitForVideo());
    Tap(popup.getKeyButton->gameObject());
    WatchVideo();
    ASSERT_TRUE(popup.IsWatch());
  }
};

// ---------------------------------------------------------------------------------------------
// The first keys

TEST_F(ChestPopupTest, TheFirstKeysPayTwentyFiftyOrHundredAndAreSpentFromTheLast) {
  PopupChess& popup = OpenChest(AdMode::FailLoad);
  EXPECT_EQ(Keys(popup), "ooo");

  // With the first keys draw 0 pays 20, draw 1 pays 50 and draw 2 pays 100. The chests are picked
  // out of order to show that the key spent does not depend on which chest is opened.
  EXPECT_EQ(OpenChestNumber(popup, 0, 0), 20);
  EXPECT_EQ(Keys(popup), "oox");
  EXPECT_EQ(OpenChestNumber(popup, 4, 1), 50);
  EXPECT_EQ(Keys(popup), "oxx");
  EXPECT_EQ(OpenChestNumber(popup, 8, 2), 100);
  EXPECT_EQ(Keys(popup), "xxx");

  EXPECT_EQ(CoinText(Chest(popup, 0)), "20  <sprite=0>");
  EXPECT_EQ(CoinText(Chest(popup, 8)), "100  <sprite=0>");
  EXPECT_TRUE(Chest(popup, 4).coinGroup->activeSelf());
  EXPECT_TRUE(Chest(popup, 4).chessUnlock->activeSelf());
  // The balance is saved as text and starts from nothing here: 20 + 50 + 100 = 170.
  EXPECT_EQ(engine->store().GetString(UserDataManager::CurrencyKey, ""), "170");
  EXPECT_EQ(popup.KeyNumber(), 0);
}

TEST_F(ChestPopupTest, AChestAlreadyOpenPaysOnce) {
  PopupChess& popup = OpenChest(AdMode::FailLoad);
  const int paid = OpenChestNumber(popup, 3, 1);
  ASSERT_EQ(paid, 50);

  // Tapped again where it lies, and pressed by any other way.
  EXPECT_EQ(OpenChestNumber(popup, 3, 2), 0);
  // Calls the handler directly, so the chest itself has to refuse, whatever the button lets
  // through.
  Chest(popup, 3).OnOpenClick();
  Step();

  // Only the first draw counts; paying the second one too would make 150.
  EXPECT_EQ(Balance(), 50);
  EXPECT_EQ(popup.KeyNumber(), 2) << "no key spent on it";
  EXPECT_EQ(Keys(popup), "oox");
  EXPECT_EQ(CoinText(Chest(popup, 3)), "50  <sprite=0>");
}

TEST_F(ChestPopupTest, WithTheKeysSpentAChestRefusesAndTheWayOutGrowsIn) {
  PopupChess& popup = OpenChest(AdMode::FailLoad);
  for (int i = 0; i < 3; ++i) OpenChestNumber(popup, i, 2);
  // Taken after three openings at 100 each, so the refused chest below must leave it untouched.
  const int balance = Balance();

  engine::GameObject& close = popup.closeButton->gameObject();
  EXPECT_TRUE(popup.getKeyButton->gameObject().activeSelf()) << "the video offer";
  EXPECT_FALSE(popup.selectChessText->activeSelf());
  EXPECT_TRUE(close.activeSelf());
  // The button is already active at zero scale, so being active alone does not mean it can be
  // pressed.
  EXPECT_EQ(close.transform().localScale().x, 0) << "not pressable yet";

  EXPECT_EQ(OpenChestNumber(popup, 5), 0);
  EXPECT_TRUE(Playing(Chest(popup, 5).chestAnimation, ChessItem::kNotUnlockable));
  EXPECT_FALSE(Chest(popup, 5).IsOpen());
  EXPECT_EQ(Balance(), balance);

  // Long enough for the button to reach full size; a tap before that would have nothing to hit.
  RunFor(2.25f);
  EXPECT_FLOAT_EQ(close.transform().localScale().x, 1);
  Tap(close);
  Step();
  EXPECT_EQ(Open<PopupChess>(), nullptr);
  EXPECT_NE(Open<PopupWin>(), nullptr) << "the win popup follows the chests";
}

TEST_F(ChestPopupTest, TheVideoOfferThatIsNotReadyDoesNothing) {
  PopupChess& popup = OpenChest(AdMode::FailLoad);
  for (int i = 0; i < 3; ++i) OpenChestNumber(popup, i);

  Tap(popup.getKeyButton->gameObject());
  // Run even though no video is ready: had the tap started one, this would play it and keys would
  // show up below.
  WatchVideo();

  EXPECT_FALSE(popup.IsWatch());
  EXPECT_EQ(popup.KeyNumber(), 0);
  EXPECT_TRUE(popup.getKeyButton->gameObject().activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Three more keys after a video

struct ExtraCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  AdMode mode;
  // Whether the mode ends with keys dealt; each expectation in the test follows from this one
  // flag.
  bool granted;
};

class ExtraKeysTest : public ChestPopupTest, public ::testing::WithParamInterface<ExtraCase> {};

TEST_P(ExtraKeysTest, AWatchedVideoDealsThreeMoreKeys) {
  const ExtraCase& c = GetParam();
  PopupChess& popup = OpenChest(c.mode);
  for (int i = 0; i < 3; ++i) OpenChestNumber(popup, i);
  WaitForVideo(3);

  Tap(popup.getKeyButton->gameObject());
  WatchVideo();

  // When granted, the keys are whole again and both the offer and the close button go away.
  // Otherwise the popup stays as the third key left it, with the offer open to another try.
  EXPECT_EQ(popup.IsWatch(), c.granted);
  EXPECT_EQ(popup.KeyNumber(), c.granted ? 3 : 0);
  EXPECT_EQ(Keys(popup), c.granted ? "ooo" : "xxx");
  EXPECT_EQ(popup.getKeyButton->gameObject().activeSelf(), !c.granted);
  EXPECT_EQ(popup.closeButton->gameObject().activeSelf(), !c.granted);
  const auto watched = EventsNamed("video_ads_watch");
  // The event reports a video that earned its reward, so the other modes must log none. Returning
  // here also keeps the test from indexing an empty list.
  if (!c.granted) {
    EXPECT_TRUE(watched.empty());
    return;
  }
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_EQ(watched[0].parameters.at("placement"), EventValue("get_chess_key"));
}

INSTANTIATE_TEST_SUITE_P(Modes, ExtraKeysTest,
                         ::testing::Values(ExtraCase{"Watch", AdMode::Watch, true},
                                           ExtraCase{"Close", AdMode::Close, false},
                                           ExtraCase{"FailShow", AdMode::FailShow, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys of a round are the template's key icons, however many it has: a popup made with
// two deals two, spends them from the last, and the video deals two again.
TEST_F(ChestPopupTest, ARoundDealsAKeyForEachKeyIconOfTheTemplate) {
  // The steps of OpenChest are written out because the template must be swapped after the game
  // starts and before the win makes the popup.
  StartGame(AdMode::Watch, {{UserDataManager::CurrentLevelKey, kEighthLevel},
                            {UserDataManager::ChessProgressKey, 3}});
  LevelManager* level = LevelManager::Instance();
  const engine::TemplateRef shipped = level->popupChessTemplate;
  ASSERT_TRUE(shipped);
  // The edit goes into a copy, so the shipped template keeps its three keys.
  auto json = std::make_shared<engine::Json>(shipped->json());
  for (auto& component : (*json)["components"]) {
    // Drops the third icon, leaving indexes 0 and 1.
    if (component["type"] == "PopupChess") component["chessKeys"].erase(2);
  }
  level->popupChessTemplate = engine::TemplateRef(std::make_shared<const engine::Template>(
      shipped->name(), shipped->file(), json, json.get(), shipped->nodePath()));
  WinLevel();
  PopupChess* made = Open<PopupChess>();
  ASSERT_NE(made, nullptr);
  PopupChess& popup = *made;
  RunFor(0.5f);

  EXPECT_EQ(popup.KeyCount(), 2);
  EXPECT_EQ(popup.KeyNumber(), 2);
  EXPECT_EQ(Keys(popup), "oo");
  // The default of -1 tells a missing entry from a stored count of 0.
  EXPECT_EQ(engine->store().GetInt(PendingRewards::ChestKeysKey, -1), 2) << "stored with the win";
  EXPECT_GT(OpenChestNumber(popup, 0), 0);
  EXPECT_EQ(Keys(popup), "ox");
  EXPECT_FALSE(popup.getKeyButton->gameObject().activeSelf());
  EXPECT_GT(OpenChestNumber(popup, 1), 0);
  EXPECT_EQ(Keys(popup), "xx");
  EXPECT_TRUE(popup.getKeyButton->gameObject().activeSelf()) << "the offer after the last key";
  EXPECT_EQ(OpenChestNumber(popup, 2), 0) << "no third key";

  ASSERT_TRUE(WaitForVideo());
  Tap(popup.getKeyButton->gameObject());
  WatchVideo();
  ASSERT_TRUE(popup.IsWatch());
  EXPECT_EQ(popup.KeyNumber(), 2);
  EXPECT_EQ(Keys(popup), "oo");
  OpenChestNumber(popup, 3);
  // One of the two extra keys is still left, so the round is not over yet.
  EXPECT_FALSE(popup.endButton->gameObject().activeSelf());
  OpenChestNumber(popup, 4);
  EXPECT_TRUE(popup.endButton->gameObject().activeSelf()) << "done after the second extra key";
  EXPECT_FALSE(engine->store().HasKey(PendingRewards::ChestKeysKey)) << "nothing left to take up";
}

TEST_F(ChestPopupTest, TheExtraKeysPayFiftyHundredOrThePrizeBallOnce) {
  PopupChess& popup = OpenChest(AdMode::Watch);
  const std::shared_ptr<const BallType> prize = popup.PrizeBall();
  ASSERT_NE(prize, nullptr) << "a fresh player has follow skins to win";
  EXPECT_TRUE(popup.topPrizeImage->transform().parent()->gameObject().activeSelf());
  EXPECT_EQ(popup.topPrizeImage->sprite(), prize->MarketIcon);
  TakeExtraKeys(popup);
  // Read after the extra keys are dealt, so the coins of the first three chests stay out of the
  // sum.
  const int before = Balance();

  // The extra keys pay by a richer table: draw 0 is 50 here against 20 before, and draw 2 is the
  // ball while it can still be won.
  EXPECT_EQ(OpenChestNumber(popup, 3, 0), 50);
  EXPECT_EQ(OpenChestNumber(popup, 4, 2), 0) << "the prize ball pays no coins";
  EXPECT_TRUE(prize->IsUnlocked()) << "stored at once";
  EXPECT_TRUE(Chest(popup, 4).ballIcon->gameObject().activeSelf());
  EXPECT_FALSE(Chest(popup, 4).coinGroup->activeSelf());
  EXPECT_TRUE(popup.confetti->activeSelf());
  EXPECT_NE(MarketManager::Instance()->CurrentBall(), prize) << "not put in use";

  // Its moment comes over the chests, which wait under it; LATER leaves it in the market.
  auto* moment = Open<PopupNewBall>();
  ASSERT_NE(moment, nullptr);
  EXPECT_EQ(OpenPopups(), (std::vector<std::string>{"PopupChess", "PopupNewBall"}));
  EXPECT_EQ(moment->Ball(), prize.get());
  EXPECT_EQ(moment->nameText->text(), prize->Name);
  RunFor(0.4f);
  // The tap must not open chest 5 underneath, which is opened for real once the popup is closed.
  EXPECT_EQ(OpenChestNumber(popup, 5, 2), 0) << "the moment takes the taps";
  Tap(moment->laterButton->gameObject());
  EXPECT_EQ(Open<PopupNewBall>(), nullptr);
  EXPECT_NE(MarketManager::Instance()->CurrentBall(), prize) << "still not in use";

  EXPECT_EQ(OpenChestNumber(popup, 5, 2), 100) << "the prize is won once";
  // 50 from chest 3, nothing from the ball and 100 from chest 5.
  EXPECT_EQ(Balance(), before + 150);
  EXPECT_TRUE(popup.endButton->gameObject().activeSelf());
  EXPECT_FALSE(popup.getKeyButton->gameObject().activeSelf());

  // The chests no longer report openings: nothing more is paid.
  EXPECT_EQ(OpenChestNumber(popup, 6, 1), 0);
  Tap(popup.endButton->gameObject());
  EXPECT_NE(Open<PopupWin>(), nullptr);
}

TEST_F(ChestPopupTest, WithNoFollowSkinLeftThereIsNoPrizeAndTheLastDrawPaysHundred) {
  StartGame(AdMode::Watch, {{UserDataManager::CurrentLevelKey, kEighthLevel},
                            {UserDataManager::ChessProgressKey, 3}});
  // Must come before the win, so that no skin is left when the popup looks for its prize.
  MarketManager::Instance()->UnlockAll();
  WinLevel();
  RunFor(0.5f);
  PopupChess& popup = *Open<PopupChess>();
  EXPECT_EQ(popup.PrizeBall(), nullptr);
  EXPECT_FALSE(popup.topPrizeImage->transform().parent()->gameObject().activeSelf());
  TakeExtraKeys(popup);

  // The same draw that wins the ball in the test above falls back to coins here.
  EXPECT_EQ(OpenChestNumber(popup, 3, 2), 100);
  EXPECT_FALSE(popup.confetti->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// The chests go back to the effect pool

TEST_F(ChestPopupTest, ClosingHandsTheChestsBackAndTheNextPopupTakesThemFresh) {
  PopupChess& first = OpenChest(AdMode::FailLoad);
  // The bare pointers stay usable after the popup closes because the chests return to the pool
  // instead of being destroyed.
  std::vector<ChessItem*> chests;
  for (const auto& c : first.ChessItems()) chests.push_back(c.Get());
  // All the keys are spent first because the close button grows in only after the last one.
  for (int i = 0; i < 3; ++i) OpenChestNumber(first, i);
  RunFor(2.25f);
  Tap(first.closeButton->gameObject());
  Step();

  EffectPooler* pool = EffectPooler::Instance();
  for (ChessItem* chest : chests) {
    EXPECT_FALSE(chest->gameObject().activeSelf());
    EXPECT_EQ(chest->transform().parent(), &pool->transform());
  }

  // The next chest popup of the run: the same chests, closed again.
  LevelManager* level = LevelManager::Instance();
  // Made by hand instead of through another win, so Init and Show have to be called here, in that
  // order.
  engine::GameObject& made = engine::Instantiate(*level->popupChessTemplate);
  PopupChess& second = *made.GetComponent<PopupChess>();
  second.Init();
  ZintGames::Popup::PopupManager::Instance()->Show(second, 0, false);
  RunFor(0.5f);
  // Guards the loop below, which would pass without checking anything on an empty list.
  ASSERT_EQ(second.ChessItems().size(), 9u);
  for (const auto& chest : second.ChessItems()) {
    // Looks for membership only, since the pool may hand the chests out in another order.
    EXPECT_NE(std::find(chests.begin(), chests.end(), chest.Get()), chests.end());
    EXPECT_FALSE(chest->IsOpen());
    EXPECT_FALSE(chest->chessUnlock->activeSelf());
    EXPECT_FALSE(chest->coinGroup->activeSelf());
  }
  const int before = Balance();
  // A handler left from the first popup would pay this chest a second time, giving 100 instead of
  // 50.
  EXPECT_EQ(OpenChestNumber(second, 0, 1), 50) << "paid once: no subscription left over";
  EXPECT_EQ(second.KeyNumber(), 2);
  EXPECT_EQ(Balance(), before + 50);
}

}  // namespace
}  // namespace rewards_test
