#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/CurrencyPanel.h"
#include "foundation/RegisterFoundationTypes.h"
#include "foundation/UiCoinMoveHandler.h"
#include "foundation/UserDataManager.h"
#include "foundation/ZintUserDataManager.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Fields.h"
#include "platform/SceneBuilder.h"
#include "platform/Store.h"
#include "platform/services/HapticsService.h"
#include "platform/tween/NamedTween.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace currency_test {
namespace {

using ZintGames::Obsolete::ZintUserDataManager;

// The shipped counter and coin templates on a canvas, the player data, and a "Button" the
// bursts start from, at the bottom middle of the screen.
class CurrencyTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    Boot(GameDefaults());
    engine::RegisterUiTypes();
    RegisterFoundationTypes();
    engine::InstallUi(*engine);
  }

  // Without a balance, the one already in the store stays.
  void Build(std::optional<double> balance) {
    if (balance) {
      engine->store().SetString(ZintUserDataManager::CurrencyKey, std::to_string(*balance));
    }
    engine->store().SetInt(UserDataManager::HapticKey, 1);  // a player with haptics on
    const engine::Json json = engine::Json::parse(R"({"objects": [
      {"template": "managers/UserDataManager"},
      {"name": "Canvas", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]}],
       "children": [
        {"name": "Button", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0],
          "anchorMax": [0.5, 0], "anchoredPosition": [0, 300], "sizeDelta": [400, 140]}]},
        {"template": "ui/CurrencyPanel"}]},
      {"name": "CoinFlight", "components": [{"type": "UiCoinMoveHandler",
        "_uiCoinMove": "ui/UiCoin", "_uiCanvas": "Canvas",
        "coinTarget": "Canvas/CurrencyPanel/Coin"}]}]})");
    engine::Scene& scene = engine->CreateScene("Coins");
    engine->Awaken(engine::SceneBuilder::BuildScene(scene, json, "currency test scene"));
    Step();
    Handler().initTransform = &engine->FindByPath("Canvas/Button")->transform();
  }

  static UiCoinMoveHandler& Handler() { return *UiCoinMoveHandler::Instance(); }
  static ZintUserDataManager& Purse() { return *ZintUserDataManager::Instance(); }
  CurrencyPanel& Counter() const {
    return *engine->FindByPath("Canvas/CurrencyPanel", true)->GetComponent<CurrencyPanel>();
  }
  std::string Shown() const { return Counter().currencyAmountText->text(); }
  static int LightPulses() {
    return engine::HapticsService::Current().Count(engine::HapticKind::LightImpact);
  }
  int CoinsInFlight() const {
    return static_cast<int>(engine->FindObjectsOfType<UiCoinMove>().size());
  }
};

// Eight coins pay 30 once, when the eighth lands: until then the counter shows the old
// balance. Each landing gives one light pulse; the caller hears after the counter changed.
// Ten coins give ten pulses.
TEST_F(CurrencyTest, ABurstPaysOnceWhenItsLastCoinLands) {
  for (const auto& [number, coin] : {std::pair{8, 30}, std::pair{10, 90}}) {
    SCOPED_TRACE(number);
    SetUp();
    Build(120);
    engine::HapticsService::Current().RecordPlayed();
    std::vector<std::string> heard;
    Purse().OnCurrencyUpdate.AddListener(nullptr, [&](double) { heard.push_back("update"); });
    int calls = 0;
    Handler().SpawnCoin(number, coin, [&] {
      ++calls;
      heard.push_back("done " + Shown());
    });
    int most = 0;
    int pulsesAtPay = -1;
    for (int frame = 0; frame < 60 * 4; ++frame) {
      Step();
      most = std::max(most, CoinsInFlight());
      if (calls == 0) {
        EXPECT_EQ(Shown(), "120");
        EXPECT_EQ(Purse().Currency(), 120);
      } else if (pulsesAtPay < 0) {
        pulsesAtPay = LightPulses();
      }
    }
    EXPECT_EQ(most, number);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pulsesAtPay, number) << "the pay comes with the last coin's landing";
    EXPECT_EQ(LightPulses(), number);
    EXPECT_EQ(CoinsInFlight(), 0) << "every coin removed itself";
    EXPECT_EQ(Purse().Currency(), 120 + coin);
    EXPECT_EQ(Shown(), std::to_string(120 + coin));
    EXPECT_EQ(heard, (std::vector<std::string>{"update", "done " + std::to_string(120 + coin)}));
  }
}

// The coins spring up around the button, dip, and end on the counter's coin, shrunk.
TEST_F(CurrencyTest, CoinsFlyFromTheButtonToTheCounter) {
  Build(0);
  const engine::Vector3 from = Handler().initTransform->position();
  const engine::Vector3 to = Handler().coinTarget->position();
  Handler().SpawnCoin(3, 30, [] {});
  Step();
  std::vector<engine::Ref<UiCoinMove>> coins = Handler().CoinMoves();
  ASSERT_EQ(coins.size(), 1u);
  const float unit = UiCoinMove::UnitInPixels(*coins[0]);
  EXPECT_LE(std::abs(coins[0]->originPos.x - from.x), unit + 0.01f);
  EXPECT_LE(std::abs(coins[0]->originPos.y - from.y), 0.4f * unit + 0.01f);
  RunFor(0.3f);
  coins = Handler().CoinMoves();
  ASSERT_EQ(coins.size(), 3u);
  for (const auto& coin : coins) {
    EXPECT_LE(glm::distance(coin->transform().position(), coin->originPos), 1.0f)
        << "each coin shows where it sprang up, through the canvas's layout";
  }
  const engine::Ref<UiCoinMove> last = coins.back();
  const engine::Vector3 origin = last->originPos;
  float lowest = origin.y;
  engine::Vector3 seen = origin;
  float smallest = 1;
  // Followed until it lands, when it removes itself.
  while (last && engine->time() < 5) {
    lowest = std::min(lowest, last->transform().position().y);
    seen = last->transform().position();
    smallest = std::min(smallest, last->transform().localScale().x);
    Step();
  }
  EXPECT_FALSE(last);
  EXPECT_LT(smallest, 0.6f) << "it shrinks on its way";
  EXPECT_NEAR(lowest, origin.y - 1.2f * unit, 2) << "the dip goes down 1.2 units";
  // The last frame before the landing is within a frame's step of the counter's coin.
  EXPECT_LT(glm::distance(seen, to), 0.1f * glm::distance(origin, to));
}

// The counter shows the whole coins held, exactly, for every balance a player can hold: a
// fraction is cut (half a coin does not buy), large balances keep their last digit (single
// precision lost it above 2^24), and the conversion never overflows (2^63 showed
// "-9223372036854775808"). It catches up on what it missed while hidden.
TEST_F(CurrencyTest, TheCounterShowsTheWholeCoinsHeld) {
  Build(120.7);
  EXPECT_EQ(Shown(), "120");
  struct Case {
    double value;
    const char* shown;
  };
  for (const Case& c :
       {Case{120, "120"}, Case{2.5, "2"}, Case{3.5, "3"}, Case{99.6, "99"}, Case{179.5, "179"},
        Case{16777217, "16777217"}, Case{123456789012345, "123456789012345"},
        Case{999999999999999, "999999999999999"}, Case{9223372036854775808.0, "1000000000000000"},
        Case{-3, "0"}}) {
    Purse().SetCurrency(c.value);
    EXPECT_EQ(Shown(), c.shown) << c.value;
    // Told a balance directly, whatever it is, it never shows what the balance is not.
    Counter().UpdateCurrency(c.value);
    EXPECT_EQ(Shown(), c.shown) << c.value;
  }
  Counter().gameObject().SetActive(false);
  Purse().SetCurrency(500);
  Counter().gameObject().SetActive(true);
  Step();
  EXPECT_EQ(Shown(), "500") << "the coins paid while it was hidden show when it is back";
  Purse().SetCurrency(501);
  EXPECT_EQ(Shown(), "501");
}

// However many digits, they all fit beside the coin: a long balance widens the counter (its
// label shrinks no further than its smallest size), and a short one gives the width back.
TEST_F(CurrencyTest, EveryDigitFitsTheCounter) {
  Build(120);
  auto& panel = *Counter().GetComponent<engine::RectTransform>();
  const float designed = panel.sizeDelta().x;
  engine::Label& label = *Counter().currencyAmountText;
  auto& box = *label.GetComponent<engine::RectTransform>();
  for (const double balance : {120.0, 16777217.0, 123456789012.0, 1e15}) {
    SCOPED_TRACE(balance);
    Purse().SetCurrency(balance);
    Step();
    const float atSmallest = label.preferredWidth() * label.fontSizeMin() / label.fontSize();
    EXPECT_LE(atSmallest, box.rect().width + 0.5f);
    EXPECT_GE(panel.sizeDelta().x, designed);
  }
  Purse().SetCurrency(75);
  Step();
  EXPECT_EQ(panel.sizeDelta().x, designed);
}

// Every balance the store can hold shows as what a later run loads: the counter's digits and
// the stored text agree for a start from any saved balance.
TEST_F(CurrencyTest, TheCounterAtStartShowsTheStoredBalanceExactly) {
  for (const char* stored : {"0", "7", "16777217", "9007199254740", "999999999999999"}) {
    SCOPED_TRACE(stored);
    SetUp();
    engine->store().SetString(ZintUserDataManager::CurrencyKey, stored);
    Build(std::nullopt);
    EXPECT_EQ(Shown(), stored);
  }
}

}  // namespace
}  // namespace currency_test
