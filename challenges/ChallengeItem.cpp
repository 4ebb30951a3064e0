/*
 * Fills one row of the challenge list from its challenge asset and starts that challenge from the
 * row's buttons. Initialize stores the asset pointer and runs RefreshElements, which picks the
 * visible parts by the challenge's state. Both buttons end in the same Play helper, the retry only
 * after a rewarded video has succeeded.
 */
#include "challenges/ChallengeItem.h"

#include <string>
#include <type_traits>

#include "ads/AdManager.h"
#include "ads/GameAnalytics.h"
#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeManager.h"
#include "challenges/PopupChallenge.h"
#include "foundation/EffectPooler.h"
#include "levelplay/LevelManager.h"
#include "market/Reward.h"
#include "platform/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

template <class T>
void Show(const engine::Ref<T>& part, bool active) {
  // An unset reference is skipped, so a row may lack any of these parts.
  if (!part) return;
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    part->SetActive(active);
  } else {
    part->gameObject().SetActive(active);
  }
}

std::string TwoDigits(int n) {
  return (n <= 9 ? "0" : "") + std::to_string(n);
}

// The list row's way into a challenge, for its play and its retry.
void Play(const ChallengeDetail& challenge, const engine::Ref<PopupChallenge>& list) {
  // PlayChallenge takes no argument, so the choice is handed over through the manager first.
  if (ChallengeManager* manager = ChallengeManager::Instance()) {
    manager->SetCurrentChallenge(&challenge);
  }
  if (LevelManager* level = LevelManager::Instance()) level->PlayChallenge();
  if (list) list->Close(0);
}

}  // namespace

void ChallengeItem::OnSetParent() {
  if (EffectPooler* pool = EffectPooler::Instance())
    transform().SetParent(&pool->transform(), true);
}

void ChallengeItem::Initialize(const ChallengeDetail& detail) {
  Activate();
  detail_ = &detail;
  RefreshElements();
}

// Below 600 s the minutes have one digit and get a leading zero: 599 gives "09:59", 600 gives
// "10:00".
std::string ChallengeItem::FormatBestScore(int s) {
  const int minutes = s / 60;
  const int seconds = s % 60;
  return (s < 600 ? "0" : "") + std::to_string(minutes) + ":" + TwoDigits(seconds);
}

// Needs detail_ set; RefreshElements has already returned when it is null.
void ChallengeItem::ShowReward() {
  Show(rewardGroup, true);
  detail_->reward().ShowOn(ballRewardImage.Get(), coinRewardText.Get(), Reward::Layout::SignFirst);
}

void ChallengeItem::RefreshElements() {
  if (!detail_) return;
  if (challengeImage) challengeImage->SetSprite(detail_->challengeSprite);
  // The cast drops the fraction, so a limit of 30.5 reads "30s".
  if (timeText) timeText->SetText(std::to_string(static_cast<int>(detail_->time)) + "s");
  // The cases below only switch parts on. A reused row may still show those of its former state,
  // so all of them are hidden first.
  Show(reachLevelText, false);
  Show(rewardGroup, false);
  Show(playButton, false);
  Show(retryButton, false);
  Show(lockImage, false);
  Show(passText, false);
  Show(bestScoreText, false);
  Show(failedText, false);
  switch (detail_->State()) {
    case ChallengeState::Locked:
      Show(reachLevelText, true);
      if (reachLevelText) {
        reachLevelText->SetText("REACH\nLEVEL " + std::to_string(detail_->levelToUnlock));
      }
      ShowReward();
      Show(lockImage, true);
      break;
    case ChallengeState::Unlocked:
      ShowReward();
      Show(playButton, true);
      break;
    // The reward group stays hidden here, and the play button allows another attempt.
    case ChallengeState::Passed:
      Show(playButton, true);
      Show(passText, true);
      Show(bestScoreText, true);
      if (bestScoreText) {
        const int best = engine::PlayerPrefs::GetInt(detail_->bestScoreKey(), 0);
        bestScoreText->SetText("BEST SCORE\n" + FormatBestScore(best));
      }
      break;
    case ChallengeState::Failed:
      ShowReward();
      Show(retryButton, true);
      Show(failedText, true);
      break;
  }
}

void ChallengeItem::OnPlayClick() {
  if (detail_) Play(*detail_, popup_);
}

void ChallengeItem::OnRetryClick() {
  AdManager* ads = AdManager::Instance();
  // Without a ready video the press does nothing and the challenge stays failed.
  if (!detail_ || !ads || !ads->IsRewardedVideoReady()) return;
  ads->ShowRewardedVideo(*this, [this](bool success) {
    if (!success || !detail_) return;  // the list stays as it was
    GameAnalytics::VideoAdsWatch(GameAnalytics::RetryChallengePlacement);
    Play(*detail_, popup_);
  });
}
