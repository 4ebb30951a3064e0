#pragma once
#include <string>

// The analytics and attribution events of the whole game, raised by the screens where they
// happen. Analytics events go to the analytics events service by name with their parameters;
// attribution events to the attribution SDK by token with string callback parameters. Neither
// is sent without the player's consent (AnalyticsConsent): the services drop what they get.
class GameAnalytics {
 public:
  // Placements of "video_ads_watch": what a watched video paid for.
  static constexpr const char* GetChessKeyPlacement = "get_chess_key";
  static constexpr const char* SkinUnlockInGamePlacement = "skin_unlock_in_game";
  static constexpr const char* TrippleCoinPlacement = "tripple_coin";
  static constexpr const char* ShakePlacement = "shake";
  static constexpr const char* UnlockBallInStorePlacement = "unlock_ball_in_store";
  static constexpr const char* BoomPlacement = "boom";
  static constexpr const char* RetryChallengePlacement = "retry_challenge";

  // "replay_level" with the 1-based level being replayed.
  static void ReplayLevel(int level);
  // "level_fail" with the 1-based level whose try has run out of balls with one stuck above
  // the line; once per try.
  static void LevelFail(int level);
  // The level-finished attribution event, then "level_finish" with the 1-based level won and
  // the player's user version, then the buffered analytics events are sent at once.
  static void LevelFinish(int level, const std::string& userVersion);
  // "video_ads_watch" for a granted reward; the tripled coins, the shake and the boom first
  // raise the rewarded-video attribution event ("triple_coin", "shake", "boom").
  static void VideoAdsWatch(const std::string& placement);
  static void WinChallenge(int id);
  static void FailedChallenge(int id);

  // The attribution placement of a "video_ads_watch" placement; empty when it has none.
  static std::string AttributionPlacement(const std::string& placement);
};
