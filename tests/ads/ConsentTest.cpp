// Asking before tracking: the consent popup on the first start, the stored answer, a run's own
// answer (--consent), the settings toggle, and what reaches the event log in each case.
#include <gmock/gmock.h>

#include <string>

#include "ads/AnalyticsConsent.h"
#include "ads/GameAnalytics.h"
#include "ads/PopupConsent.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "platform/Objects.h"
#include "platform/Store.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AttributionService.h"
#include "platform/services/ServiceEventLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/ads/AdWorld.h"

namespace ads_test {
namespace {

using Mode = AnalyticsConsent::Mode;

// RaiseEvents' two attribution events and four analytics events.
constexpr size_t kRaised = 6;
constexpr const char* kLayer = "Canvas/PopupLayer/";
constexpr const char* kPopup = "Canvas/PopupLayer/PopupConsent/Panel/";

class ConsentTest : public AdWorld {
 protected:
  // The game as it starts: the player data (with `stored` under "AnalyticsKey" unless it is
  // -1), the popup layer, then the ad service, which asks when it should.
  void StartWith(Mode mode, int stored) {
    Start(engine::AdMode::Watch, false, [&](engine::AdNetwork&) {
      AnalyticsConsent::SetMode(mode);
      if (stored != -1) engine::PlayerPrefs::SetInt(UserDataManager::AnalyticsKey, stored);
      engine->Instantiate(*engine->assets().GetTemplate("managers/UserDataManager"));
      engine::GameObject& canvas = Make("Canvas");
      canvas.AddComponent<engine::Canvas>();
      engine->Instantiate(*engine->assets().GetTemplate("ui/PopupLayer"), &canvas.transform());
    });
    RunFor(0.5f);  // the popup has grown in
  }

  static PopupConsent* Popup() { return engine::FindObjectOfType<PopupConsent>(); }
  static int Stored() { return engine::PlayerPrefs::GetInt(UserDataManager::AnalyticsKey, -1); }

  // Everything the game reports in a level, through every way it reports.
  static void RaiseEvents() {
    GameAnalytics::LevelFinish(3, "new_user_1.0");
    GameAnalytics::VideoAdsWatch(GameAnalytics::ShakePlacement);
    GameAnalytics::WinChallenge(2);
    engine::AnalyticsService::Current().LogEvent("replay_level", {{"level", 3}});
  }
  static size_t Logged() { return engine::ServiceEventLog::Current().events().size(); }
};

TEST_F(ConsentTest, TheFirstStartAsksAndNothingIsTrackedUntilTheAnswer) {
  StartWith(Mode::Ask, -1);
  ASSERT_NE(Popup(), nullptr);
  auto* what = engine->FindByPath(std::string(kPopup) + "What")->GetComponent<engine::Label>();
  EXPECT_THAT(what->text(), testing::HasSubstr("levels you finish"));
  EXPECT_FALSE(engine::AttributionService::Current().started());
  RaiseEvents();
  EXPECT_EQ(Logged(), 0u);
  // The question leaves the videos alone.
  ASSERT_TRUE(WaitForVideo());
  EXPECT_EQ(Stored(), -1);
}

struct AnswerCase {
  const char* button;
  int stored;
  size_t logged;
};

class ConsentAnswerTest : public ConsentTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswerTest, TheAnswerIsStoredClosesThePopupAndDecidesWhatIsSent) {
  const AnswerCase& c = GetParam();
  StartWith(Mode::Ask, -1);
  Tap(std::string(kPopup) + c.button);
  Step();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(ZintGames::Popup::PopupManager::Instance()->activePopups.empty());
  EXPECT_EQ(Stored(), c.stored);
  RaiseEvents();
  EXPECT_EQ(Logged(), c.logged);
  EXPECT_EQ(engine::AttributionService::Current().started(), c.stored == 1);
  // Videos play either way.
  ASSERT_TRUE(WaitForVideo());
  Answers answers;
  Ads()->ShowRewardedVideo(answers.Callback());
  RunFor(8);
  EXPECT_EQ(answers.yes, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswerTest,
                         testing::Values(AnswerCase{"Accept", 1, kRaised},
                                         AnswerCase{"Decline", 0, 0}),
                         [](const auto& info) { return std::string(info.param.button); });

struct StartCase {
  const char* name;
  Mode mode;
  int stored;  // -1: nothing stored
  bool asks;
  bool tracks;
};

class ConsentStartTest : public ConsentTest, public testing::WithParamInterface<StartCase> {};

// A run's own answer holds for that run and leaves the player's stored answer as it was.
TEST_P(ConsentStartTest, TheStoredAnswerOrTheRunsOwnDecides) {
  const StartCase& c = GetParam();
  StartWith(c.mode, c.stored);
  EXPECT_EQ(Popup() != nullptr, c.asks);
  EXPECT_EQ(AnalyticsConsent::Granted(), c.tracks);
  RaiseEvents();
  EXPECT_EQ(Logged(), c.tracks ? kRaised : 0u);
  EXPECT_EQ(Stored(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ConsentStartTest,
    testing::Values(StartCase{"AskedAndAccepted", Mode::Ask, 1, false, true},
                    StartCase{"AskedAndDeclined", Mode::Ask, 0, false, false},
                    // An answer the game never writes counts as a no.
                    StartCase{"AskedAndDamaged", Mode::Ask, 7, false, false},
                    StartCase{"RunAcceptsOverANo", Mode::Accept, 0, false, true},
                    StartCase{"RunAcceptsUnasked", Mode::Accept, -1, false, true},
                    StartCase{"RunDeclinesOverAYes", Mode::Decline, 1, false, false},
                    StartCase{"RunDeclinesUnasked", Mode::Decline, -1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A browser's first frames are long: the question opened in one still dims the game behind it.
TEST_F(ConsentTest, TheDimmerComesInWhenTheQuestionOpensInALongFrame) {
  Start(engine::AdMode::Watch, false,
        [&](engine::AdNetwork&) { AnalyticsConsent::SetMode(Mode::Ask); });
  engine->Instantiate(*engine->assets().GetTemplate("managers/UserDataManager"));
  engine::GameObject& canvas = Make("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine->Instantiate(*engine->assets().GetTemplate("ui/PopupLayer"), &canvas.transform());
  // The question comes up in a frame longer than its fade, and the next frame is long too.
  Ads()->Invoke("AskConsent", 0);
  engine->Frame(0.5f);
  engine->Frame(0.5f);
  ASSERT_NE(Popup(), nullptr);
  EXPECT_FLOAT_EQ(Popup()->background->color().w, 0.6f);
}

TEST_F(ConsentTest, WithdrawnConsentStopsBothServicesAndGivenAgainRestartsThem) {
  StartWith(Mode::Ask, 1);
  RaiseEvents();
  ASSERT_EQ(Logged(), kRaised);

  AnalyticsConsent::Choose(false);
  EXPECT_EQ(Stored(), 0);
  EXPECT_FALSE(engine::AttributionService::Current().enabled());
  RaiseEvents();
  EXPECT_EQ(Logged(), kRaised);

  AnalyticsConsent::Choose(true);
  RaiseEvents();
  EXPECT_EQ(Logged(), 2 * kRaised);
}

TEST_F(ConsentTest, ThePlayersOwnAnswerOverridesTheRunsForTheRestOfIt) {
  StartWith(Mode::Accept, -1);
  AnalyticsConsent::Choose(false);
  EXPECT_FALSE(AnalyticsConsent::Granted());
  RaiseEvents();
  EXPECT_EQ(Logged(), 0u);
}

// A reward left from the last run opens its popup after the question: the question stays on
// top, and only once it is answered does the other come to the front.
TEST_F(ConsentTest, APopupOpenedAfterTheQuestionGoesUnderIt) {
  StartWith(Mode::Ask, -1);
  ASSERT_NE(Popup(), nullptr);
  engine::GameObject& other = Make("Other");
  other.AddComponent<engine::RectTransform>().SetSizeDelta(engine::Vector2(600, 400));
  other.AddComponent<engine::Image>();
  int pressed = 0;
  other.AddComponent<engine::Button>().onClick.AddListener([&] { ++pressed; });
  auto& popup = other.AddComponent<ZintGames::Popup::PopupBase>();
  ZintGames::Popup::PopupManager::Instance()->Show(popup, 0.2f, false);
  RunFor(0.6f);
  const engine::Transform& layer = engine->FindByPath("Canvas/PopupLayer")->transform();
  EXPECT_EQ(&layer.GetChild(layer.childCount() - 1), &Popup()->transform());
  // A tap on the other popup lands on the question's dimmer.
  Tap(std::string(kLayer) + "Other");
  EXPECT_EQ(pressed, 0);
  Tap(std::string(kPopup) + "Decline");
  Step();
  Tap(std::string(kLayer) + "Other");
  EXPECT_EQ(pressed, 1);
}

}  // namespace
}  // namespace ads_test
