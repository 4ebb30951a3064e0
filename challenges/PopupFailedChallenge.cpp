/*
 * Handles the end of a lost challenge. Enabling the popup sends the current challenge's id to
 * analytics; after that, retry restarts through the level manager once a video succeeds, and
 * giving up ends challenge mode.
 */
#include "challenges/PopupFailedChallenge.h"

#include "ads/AdManager.h"
#include "ads/GameAnalytics.h"
#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeManager.h"
#include "levelplay/LevelManager.h"

void PopupFailedChallenge::OnEnable() {
  PopupBase::OnEnable();
  ChallengeManager* manager = ChallengeManager::Instance();
  if (const ChallengeDetail* current = manager ? manager->CurrentChallenge() : nullptr) {
    GameAnalytics::FailedChallenge(current->id);
  }
}

void PopupFailedChallenge::RetryButtonClick() {
  AdManager* ads = AdManager::Instance();
  // Without a ready video the popup stays open, so giving up remains possible.
  if (!ads || !ads->IsRewardedVideoReady()) return;
  ads->ShowRewardedVideo(*this, [this](bool success) {
    if (!success) return;  // the popup stays for another try or the give-up
    if (LevelManager* level = LevelManager::Instance()) level->OnRestartChallenge();
    Close(0);
  });
}

void PopupFailedChallenge::GiveUpButtonClick() {
  if (LevelManager* level = LevelManager::Instance()) {
    // Challenge mode ends before the level is cleaned.
    level->SetIsChallenge(false);
    level->CleanLevel();
    level->SetActiveGamePanel(false);
  }
  Close(0);
}
