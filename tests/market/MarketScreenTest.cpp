#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/RegisterAdsTypes.h"
#include "foundation/EffectPooler.h"
#include "foundation/Payments.h"
#include "foundation/PopupManager.h"
#include "foundation/RegisterFoundationTypes.h"
#include "foundation/UserDataManager.h"
#include "market/BallMarketItem.h"
#include "market/MarketManager.h"
#include "market/PopupConfirmation.h"
#include "market/PopupMarket.h"
#include "market/PopupNewBall.h"
#include "market/RegisterMarketTypes.h"
#include "platform/FieldReader.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "platform/Store.h"
#include "platform/input/InputSystem.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ServiceEventLog.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace market_popup_test {
namespace {

using engine::PlayerPrefs;

// The shipped managers (player data, effect pool with the market's rows, the market with its
// twelve skins, the ad service on the ad network's stand-in) and a canvas with the popup
// layer. The market opens as the market button opens it; presses go through the input step.
class MarketScreenTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {}

  void Start(double balance, engine::AdMode mode = engine::AdMode::FailLoad) {
    Boot(GameDefaults());
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterInputTypes();
    RegisterFoundationTypes();
    RegisterMarketTypes();
    RegisterAdsTypes();
    engine::InstallUi(*engine);
    engine::InstallInput(*engine, nullptr);
    engine::InstallServices(*engine, mode);
    engine->store().SetString("CurrencyKey", std::to_string(balance));
    const engine::Json json = engine::Json::parse(R"({"objects": [
      {"template": "managers/UserDataManager"},
      {"template": "managers/EffectPooler"},
      {"template": "managers/MarketManager"},
      {"template": "managers/AdManager"},
      {"name": "Canvas", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]}],
       "children": [{"template": "ui/PopupLayer"}]}]})");
    engine::Scene& scene = engine->CreateScene("Market");
    engine->Awaken(engine::SceneBuilder::BuildScene(scene, json, "market test scene"));
    Step();
    OpenMarket();
  }

  void OpenMarket() {
    MarketManager::Instance()->OpenMarketPopup();
    RunFor(0.6f);  // the popup has scaled in
  }

  PopupMarket* Market() const { return engine->FindObjectOfType<PopupMarket>(); }
  BallMarketItem& Row(int id) const {
    for (const auto& row : Market()->ballMarketItems) {
      if (row && row->details && row->details->Id == id) return *row;
    }
    ADD_FAILURE() << "no row for " << id;
    return *Market()->ballMarketItems.front();
  }
  // The one look a row shows.
  static std::string Look(const BallMarketItem& row) {
    std::string out;
    const std::pair<const engine::Ref<engine::GameObject>*, const char*> looks[] = {
        {&row.selectedObj, "selected"}, {&row.unlockedObj, "unlocked"},
        {&row.buyObj, "buy"},           {&row.cannotAffordObj, "cannot afford"},
        {&row.watchObj, "watch"},       {&row.followObj, "follow"}};
    for (const auto& [look, name] : looks) {
      if (*look && (*look)->activeSelf()) out += out.empty() ? name : std::string("+") + name;
    }
    return out;
  }
  static bool PriceShown(const BallMarketItem& row) {
    return row.coinGroup && row.coinGroup->gameObject().activeSelf();
  }
  static bool Dimmed(const BallMarketItem& row) {
    return row.disableFilter && row.disableFilter->gameObject().activeSelf();
  }

  using TestWorld::Tap;
  void Tap(const engine::Ref<engine::GameObject>& look) { Tap(*look); }
  PopupConfirmation* Confirmation() const { return engine->FindObjectOfType<PopupConfirmation>(); }
  PopupNewBall* NewBall() const { return engine->FindObjectOfType<PopupNewBall>(); }
  // The moment of a skin won: its name over the new ball, and the press that ends it.
  void ExpectNewBall(const std::string& name, bool later, const char* press) {
    RunFor(0.4f);  // it pops up
    PopupNewBall* moment = NewBall();
    ASSERT_NE(moment, nullptr);
    EXPECT_EQ(moment->nameText->text(), name);
    EXPECT_EQ(moment->laterButton->gameObject().activeSelf(), later);
    Tap(*engine->FindByPath(std::string("Canvas/PopupLayer/PopupNewBall/Panel/") + press));
    EXPECT_EQ(NewBall(), nullptr);
  }
  double Balance() const { return UserDataManager::Instance()->Currency(); }
  engine::AdNetwork& Network() { return engine::AdNetwork::Of(*engine); }
  void WatchOneVideo(BallMarketItem& row) {
    for (int i = 0; i < 60 * 5 && !AdManager::Instance()->IsRewardedVideoReady(); ++i) Step();
    ASSERT_TRUE(AdManager::Instance()->IsRewardedVideoReady());
    Tap(row.watchObj);
    RunFor(0.2f);
    ASSERT_TRUE(Network().showing());
    for (int i = 0; i < 60 * 20 && Network().showing(); ++i) Step();
    Step(2);
  }
};

// Opening the market builds its rows in market order: the free skin, the video skins, the
// chest skins, then the coin skins from the cheapest. A new player with 150 coins sees the
// free skin in use and every coin skin beyond reach: price shown, dimmed, and a press only
// shakes the row.
TEST_F(MarketScreenTest, TheRowsFollowTheMarketAndTheirStates) {
  Start(150);
  ASSERT_NE(Market(), nullptr);
  std::vector<int> ids;
  for (const auto& row : Market()->ballMarketItems) ids.push_back(row->details->Id);
  EXPECT_EQ(ids, (std::vector<int>{0, 4, 5, 10, 6, 7, 11, 1, 8, 2, 9, 3}));
  EXPECT_EQ(Look(Row(0)), "selected");
  EXPECT_EQ(Look(Row(4)), "watch");
  EXPECT_EQ(Row(4).videoAmountText->text(), "x3");
  EXPECT_EQ(Look(Row(6)), "follow");
  BallMarketItem& cheapest = Row(1);
  EXPECT_EQ(Look(cheapest), "cannot afford");
  EXPECT_TRUE(PriceShown(cheapest));
  EXPECT_TRUE(Dimmed(cheapest));
  EXPECT_EQ(cheapest.coinAmountText->text(), "180");
  EXPECT_EQ(cheapest.ballIcon->sprite().name(), cheapest.details->MarketIcon.name());
  EXPECT_FALSE(PriceShown(Row(0)));

  Tap(cheapest.cannotAffordObj);
  bool turned = false;
  for (int i = 0; i < 10; ++i, Step()) {
    turned |= std::abs(cheapest.transform().localEulerAngles().z) > 0.5f;
  }
  EXPECT_TRUE(turned) << "the row shakes";
  RunFor(0.5f);
  EXPECT_NEAR(cheapest.transform().localEulerAngles().z, 0, 1e-3);
  EXPECT_EQ(Confirmation(), nullptr);
  EXPECT_EQ(Balance(), 150);
}

// With 250 coins the cheapest skin can be bought: its press asks first; closing the question
// changes nothing, confirming pays, stores the unlock, puts the skin on and refreshes every
// row against the new balance.
TEST_F(MarketScreenTest, ABuyIsConfirmedFirst) {
  Start(250);
  BallMarketItem& faceted = Row(1);
  ASSERT_EQ(Look(faceted), "buy");
  EXPECT_FALSE(Dimmed(faceted));
  EXPECT_EQ(Look(Row(8)), "cannot afford");

  Tap(faceted.buyObj);
  RunFor(0.5f);
  ASSERT_NE(Confirmation(), nullptr);
  EXPECT_EQ(Confirmation()->coinAmountText->text(), "180");
  EXPECT_EQ(Confirmation()->icon->sprite().name(), faceted.details->MarketIcon.name());
  Tap(*engine->FindByPath("Canvas/PopupLayer/PopupConfirmation/Panel/Close"));
  Step();
  EXPECT_EQ(Confirmation(), nullptr);
  EXPECT_EQ(Balance(), 250);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedBall1"), 0);
  EXPECT_EQ(Look(faceted), "buy");

  Tap(faceted.buyObj);
  RunFor(0.5f);
  Tap(*engine->FindByPath("Canvas/PopupLayer/PopupConfirmation/Panel/Buy"));
  Step();
  EXPECT_EQ(Confirmation(), nullptr);
  // Bought, it is in use already: the moment has no LATER.
  ExpectNewBall("FACETED", false, "Use");
  EXPECT_EQ(Balance(), 70);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedBall1"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedBall"), 1);
  EXPECT_EQ(MarketManager::Instance()->CurrentBall()->Id, 1);
  EXPECT_EQ(Look(faceted), "selected");
  EXPECT_EQ(Look(Row(0)), "unlocked");
  EXPECT_EQ(Look(Row(8)), "cannot afford");
  EXPECT_FALSE(PriceShown(faceted));

  // Owned rows put their skin on with one press.
  Tap(Row(0).unlockedObj);
  EXPECT_EQ(Look(Row(0)), "selected");
  EXPECT_EQ(Look(faceted), "unlocked");
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedBall"), 0);
}

// Half a coin short is short everywhere: the row, the badge's test and the buy agree (they
// used to disagree at 179.5 against a price of 180). Coins paid while the market is open show
// on its rows at once, and a buy is logged as a payment and a grant.
TEST_F(MarketScreenTest, OneAffordabilityRuleAndTheRowsFollowTheBalanceWhileOpen) {
  Start(179.5);
  BallMarketItem& faceted = Row(1);
  EXPECT_EQ(Look(faceted), "cannot afford");
  EXPECT_FALSE(faceted.details->CanAfford());
  EXPECT_FALSE(MarketManager::Instance()->CanAffordAnything());
  faceted.OnBuy();  // a confirmation left open while the balance dropped
  EXPECT_EQ(Balance(), 179.5);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedBall1"), 0);

  engine::Log::Clear();
  Payments::Coins(20, Payments::kChest);
  EXPECT_EQ(Look(faceted), "buy") << "the open market follows the balance";
  EXPECT_FALSE(Dimmed(faceted));
  EXPECT_EQ(Look(Row(8)), "cannot afford");
  EXPECT_TRUE(MarketManager::Instance()->CanAffordAnything());

  Tap(faceted.buyObj);
  RunFor(0.5f);
  Tap(*engine->FindByPath("Canvas/PopupLayer/PopupConfirmation/Panel/Buy"));
  Step();
  EXPECT_EQ(Balance(), 19.5);
  EXPECT_EQ(Look(faceted), "selected");
  std::vector<std::string> ledger;
  for (const auto& e : engine::Log::Entries()) ledger.push_back(e.message);
  EXPECT_THAT(ledger,
              testing::IsSupersetOf({"coins +20 for chest, balance 199.5",
                                     "coins -180 for buy, balance 19.5", "ball Ball1 for buy"}));

  // Closed, it no longer listens; opened again, it shows the balance of now.
  ExpectNewBall("FACETED", false, "Use");
  Tap(*engine->FindByPath("Canvas/PopupLayer/PopupMarket/Panel/Close"));
  RunFor(0.5f);
  ASSERT_EQ(Market(), nullptr);
  UserDataManager::Instance()->SetCurrency(500);
  OpenMarket();
  EXPECT_EQ(Look(Row(8)), "buy");
}

// A skin needing three videos with one watched asks for two more; each watched video counts,
// and the last one unlocks the skin and puts it on. A video closed early counts nothing.
TEST_F(MarketScreenTest, VideosEarnTheirSkin) {
  Start(0, engine::AdMode::Watch);
  PlayerPrefs::SetInt("WatchedBall4", 1);
  Market()->RefreshMarket();
  BallMarketItem& striped = Row(4);
  EXPECT_EQ(striped.videoAmountText->text(), "x2");
  WatchOneVideo(striped);
  EXPECT_EQ(PlayerPrefs::GetInt("WatchedBall4"), 2);
  EXPECT_EQ(striped.videoAmountText->text(), "x1");
  EXPECT_EQ(Look(striped), "watch");
  EXPECT_EQ(NewBall(), nullptr) << "not yet won";
  WatchOneVideo(striped);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedBall4"), 1);
  ExpectNewBall("STRIPED", false, "Use");
  EXPECT_EQ(Look(striped), "selected");
  EXPECT_EQ(Look(Row(0)), "unlocked");
  int placements = 0;
  for (const auto& e : engine::ServiceEventLog::Current().EventsOf("analytics")) {
    placements += e.name == "video_ads_watch";
  }
  EXPECT_EQ(placements, 2);
}

// The moment of a skin won shows that skin, large and turning: its mesh and material on the
// model (tinted for a skin the palette colours, with its core for a solid one). USE IT puts a
// skin not yet in use on; LATER leaves the one in use as it is.
TEST_F(MarketScreenTest, TheNewBallIsShownTurningAndCanBeUsedOrLeft) {
  Start(0);
  MarketManager& market = *MarketManager::Instance();
  for (const int id : {4, 7}) {
    SCOPED_TRACE(id);
    const auto skin = market.FindBall(id);
    ASSERT_NE(skin, nullptr);
    auto* moment = dynamic_cast<PopupNewBall*>(market.ShowNewBall(skin));
    ASSERT_NE(moment, nullptr);
    RunFor(0.4f);
    engine::GameObject& model = *moment->ballModel;
    EXPECT_EQ(model.GetComponent<engine::MeshFilter>()->sharedMesh(), skin->SkinDatas.back().mesh);
    auto* renderer = model.GetComponent<engine::MeshRenderer>();
    if (skin->isColor) {
      EXPECT_EQ(renderer->material()->color(), moment->showColor);
    } else {
      EXPECT_EQ(renderer->sharedMaterial(), skin->SkinDatas.back().material);
    }
    EXPECT_EQ(model.transform().GetChild(0).gameObject().activeSelf(), skin->isSolid);
    const engine::Quaternion before = model.transform().localRotation();
    RunFor(0.5f);
    EXPECT_NE(model.transform().localRotation(), before) << "it turns";
    EXPECT_TRUE(moment->laterButton->gameObject().activeSelf()) << "not in use yet";
  }
  // Two moments are open, the last on top: LATER on it, USE IT on the first.
  Tap(*engine->FindByPath("Canvas/PopupLayer/PopupNewBall/Panel/Later"));
  EXPECT_EQ(market.CurrentBall()->Id, 0);
  Tap(*engine->FindByPath("Canvas/PopupLayer/PopupNewBall/Panel/Use"));
  EXPECT_EQ(NewBall(), nullptr);
  EXPECT_EQ(market.CurrentBall()->Id, 4);
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedBall"), 4);
}

TEST_F(MarketScreenTest, AVideoClosedEarlyCountsNothing) {
  Start(0, engine::AdMode::Close);
  WatchOneVideo(Row(5));
  EXPECT_EQ(PlayerPrefs::GetInt("WatchedBall5"), 0);
  EXPECT_EQ(Row(5).videoAmountText->text(), "x5");
}

// A skin granted again (a prize ball already bought) gains the player nothing and the ledger
// says nothing of it; the first grant is logged once.
TEST_F(MarketScreenTest, AGrantOfASkinAlreadyOwnedIsNotLogged) {
  Start(0);
  const BallType& striped = *Row(4).details;
  engine::Log::Clear();
  striped.Grant(Payments::kChallenge);
  striped.Grant(Payments::kChallenge);
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockedBall4"), 1);
  int lines = 0;
  for (const auto& e : engine::Log::Entries()) lines += e.message.rfind("ball Ball4 ", 0) == 0;
  EXPECT_EQ(lines, 1);
}

// Closing the market hands its rows back to the effect pool; the next market lends them again.
TEST_F(MarketScreenTest, TheRowsGoBackToThePool) {
  Start(0);
  const std::vector<engine::Ref<BallMarketItem>> rows = Market()->ballMarketItems;
  Tap(*engine->FindByPath("Canvas/PopupLayer/PopupMarket/Panel/Close"));
  Step();
  EXPECT_EQ(Market(), nullptr);
  for (const auto& row : rows) {
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->gameObject().activeSelf());
    EXPECT_EQ(row->transform().parent(), &EffectPooler::Instance()->transform());
  }
  OpenMarket();
  ASSERT_NE(Market(), nullptr);
  EXPECT_EQ(Market()->ballMarketItems.size(),
            MarketManager::Instance()->BallTypeMarketList().size())
      << "a row for every ball type of the catalogue";
  EXPECT_EQ(Market()->ballMarketItems.front().Get(), rows.front().Get())
      << "the same rows, lent again";
}

}  // namespace
}  // namespace market_popup_test
