#include "levelplay/ShakeButton.h"

#include "ads/GameAnalytics.h"
#include "levelplay/LevelManager.h"
#include "sound/SoundManager.h"

void ShakeButton::OnButtonClick() {
  if (LevelManager* level = LevelManager::Instance()) level->ShakeButtonClick();
  if (SoundManager* sound = SoundManager::Instance()) sound->Shake();
  CancelInvoke(kCheckButtonReady);
  // The shake is over in half a second, so the countdown need not wait for anything.
  if (InChallenge()) ContinueCountdown();
}

void ShakeButton::OnWatchVideo() {
  if (InChallenge()) ContinueCountdown();
  AdButton::OnWatchVideo();
  GameAnalytics::VideoAdsWatch(GameAnalytics::ShakePlacement);
}
