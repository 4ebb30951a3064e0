#include "levelplay/BoomButton.h"

#include "ads/GameAnalytics.h"
#include "levelplay/LevelManager.h"

void BoomButton::ButtonClick() {
  LevelManager* level = LevelManager::Instance();
  if (!level || !level->CheckHasActiveBall()) return;
  AdButton::ButtonClick();
}

void BoomButton::OnButtonClick() {
  if (LevelManager* level = LevelManager::Instance()) level->BoomButtonClick();
}

void BoomButton::OnWatchVideo() {
  // The video pays for one boom, used at once; the next one needs another video.
  OnButtonClick();
  StartReadyPoll();
  GameAnalytics::VideoAdsWatch(GameAnalytics::BoomPlacement);
}
