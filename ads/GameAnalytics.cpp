/*
 * Turns game events into named analytics events and, for a won level and some watched videos,
 * attribution events sent by token. Track tests consent before it touches the attribution service;
 * the LogEvent calls are not tested here and leave the dropping to the analytics service.
 */
#include "ads/GameAnalytics.h"

#include "ads/AdBuildSettings.h"
#include "ads/AnalyticsConsent.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AttributionService.h"

namespace {

// Without the player's consent the attribution SDK never started: nothing is handed to it.
void Track(const std::string& token, const std::string& key, const std::string& value) {
  if (!AnalyticsConsent::Granted()) return;
  engine::AttributionEvent event(token);
  event.AddCallbackParameter(key, value);
  engine::AttributionService::Current().TrackEvent(event);
}

}  // namespace

void GameAnalytics::ReplayLevel(int level) {
  engine::AnalyticsService::Current().LogEvent("replay_level", {{"level", level}});
}

void GameAnalytics::LevelFail(int level) {
  engine::AnalyticsService::Current().LogEvent("level_fail", {{"level", level}});
}

void GameAnalytics::LevelFinish(int level, const std::string& userVersion) {
  // Callback parameters are strings, so the level is turned into text, and "level_finish" sends
  // that same text; "replay_level" and "level_fail" send an integer.
  const std::string number = std::to_string(level);
  Track(AdBuildSettings::Current().levelFinishedEventToken, "level", number);
  auto& analytics = engine::AnalyticsService::Current();
  analytics.LogEvent("level_finish", {{"level", number}, {"user_version", userVersion}});
  analytics.SendEventsImmediately();
}

// Turns "tripple_coin" into "triple_coin", passes "shake" and "boom" through, and returns an empty
// string for others such as "get_chess_key", for which VideoAdsWatch raises no attribution event.
std::string GameAnalytics::AttributionPlacement(const std::string& placement) {
  if (placement == TrippleCoinPlacement) return "triple_coin";
  if (placement == ShakePlacement || placement == BoomPlacement) return placement;
  return {};
}

void GameAnalytics::VideoAdsWatch(const std::string& placement) {
  if (const std::string attribution = AttributionPlacement(placement); !attribution.empty())
    Track(AdBuildSettings::Current().rewardedVideoEventToken, "placement", attribution);
  // Uses the placement as given, so tripled coins are logged as "tripple_coin" here although
  // attribution got "triple_coin".
  engine::AnalyticsService::Current().LogEvent("video_ads_watch", {{"placement", placement}});
}

void GameAnalytics::WinChallenge(int id) {
  engine::AnalyticsService::Current().LogEvent("win_challenge", {{"id", id}});
}

void GameAnalytics::FailedChallenge(int id) {
  engine::AnalyticsService::Current().LogEvent("failed_challenge", {{"id", id}});
}
