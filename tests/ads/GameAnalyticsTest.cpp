/*
 * Checks what GameAnalytics leaves in the service event log: which service gets an event, in what
 * order, and with which parameter values. A test reports through the static calls and then reads
 * the log through Events(). Start() brings up the ad service first, and attribution logs only once
 * that has happened, so the last test boots without it to see analytics alone.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "ads/AdBuildSettings.h"
#include "ads/GameAnalytics.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ServiceEventLog.h"
#include "tests/ads/AdWorld.h"

namespace ads_test {
namespace {

using engine::EventValue;
using engine::ServiceEvent;

class GameAnalyticsTest : public AdWorld {
 protected:
  // Returned by value, so a result is a snapshot: events reported later show up only in a new
  // call.
  static std::vector<ServiceEvent> Events() { return engine::ServiceEventLog::Current().events(); }
};

// The level goes in as the int 5 but is expected as the text "5" in both events, unlike the
// integers of ReplayLevel. The size assertion stops the test before a short log is indexed.
TEST_F(GameAnalyticsTest, AFinishedLevelGoesToAttributionFirstThenAnalyticsAndIsSent) {
  Start();
  GameAnalytics::LevelFinish(5, "1.0.0");
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].service, "attribution");
  EXPECT_EQ(events[0].name, AdBuildSettings::Current().levelFinishedEventToken);
  EXPECT_EQ(events[0].parameters.at("level"), EventValue("5"));
  EXPECT_EQ(events[1].service, "analytics");
  EXPECT_EQ(events[1].name, "level_finish");
  EXPECT_EQ(events[1].parameters.at("level"), EventValue("5"));
  EXPECT_EQ(events[1].parameters.at("user_version"), EventValue("1.0.0"));
  EXPECT_EQ(engine::AnalyticsService::Current().sendCount(), 1);
}

struct PlacementCase {
  const char* placement;
  const char* attribution;  // empty: no attribution event
};

class PlacementTest : public GameAnalyticsTest,
                      public ::testing::WithParamInterface<PlacementCase> {};

// Attribution may use another spelling than analytics: "tripple_coin" is logged there as
// "triple_coin", while analytics keeps "tripple_coin".
TEST_P(PlacementTest, AWatchedVideoIsReportedWithItsPlacement) {
  const PlacementCase& c = GetParam();
  Start();
  GameAnalytics::VideoAdsWatch(c.placement);
  const auto events = Events();
  const bool attributed = *c.attribution != '\0';
  ASSERT_EQ(events.size(), attributed ? 2u : 1u);
  if (attributed) {
    EXPECT_EQ(events[0].service, "attribution");
    EXPECT_EQ(events[0].name, AdBuildSettings::Current().rewardedVideoEventToken);
    EXPECT_EQ(events[0].parameters.at("placement"), EventValue(c.attribution));
  }
  // The analytics event is last in both cases: index 1 after an attribution event, index 0 without
  // one.
  EXPECT_EQ(events.back().service, "analytics");
  EXPECT_EQ(events.back().name, "video_ads_watch");
  EXPECT_EQ(events.back().parameters.at("placement"), EventValue(c.placement));
}

// The placement doubles as the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Placements, PlacementTest,
                         ::testing::Values(PlacementCase{"tripple_coin", "triple_coin"},
                                           PlacementCase{"shake", "shake"},
                                           PlacementCase{"boom", "boom"},
                                           PlacementCase{"get_chess_key", ""},
                                           PlacementCase{"skin_unlock_in_game", ""},
                                           PlacementCase{"unlock_ball_in_store", ""},
                                           PlacementCase{"retry_challenge", ""}),
                         [](const auto& info) { return std::string(info.param.placement); });

// Three calls give exactly three events, so none of these reports adds an attribution event.
TEST_F(GameAnalyticsTest, ChallengesAndReplaysCarryIntegers) {
  Start();
  GameAnalytics::ReplayLevel(3);
  GameAnalytics::WinChallenge(4);
  GameAnalytics::FailedChallenge(7);
  const auto events = Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].parameters.at("level"), EventValue(3));
  EXPECT_EQ(events[1].name, "win_challenge");
  EXPECT_EQ(events[1].parameters.at("id"), EventValue(4));
  EXPECT_EQ(events[2].name, "failed_challenge");
  EXPECT_EQ(events[2].parameters.at("id"), EventValue(7));
}

TEST_F(GameAnalyticsTest, NothingIsTrackedBeforeAttributionStartsNorWithCollectionOff) {
  Boot(GameDefaults());
  // PlacementTest expects two events for "shake" after Start(); here one is logged.
  GameAnalytics::VideoAdsWatch("shake");  // no ad service yet: attribution has not started
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].service, "analytics");
  engine::AnalyticsCollectionService::Of(*engine).SetAnalyticsCollectionEnabled(false);
  GameAnalytics::WinChallenge(1);
  // Still 1: the challenge added nothing once collection was off.
  EXPECT_EQ(Events().size(), 1u);
}

}  // namespace
}  // namespace ads_test
