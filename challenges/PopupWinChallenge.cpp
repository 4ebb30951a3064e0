#include "challenges/PopupWinChallenge.h"

#include <optional>
#include <string>

#include "ads/GameAnalytics.h"
#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeItem.h"
#include "challenges/ChallengeManager.h"
#include "foundation/Payments.h"
#include "foundation/PendingRewards.h"
#include "foundation/PopupManager.h"
#include "levelplay/LevelManager.h"
#include "market/Reward.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "sound/SoundManager.h"

void PopupWinChallenge::Init() {
  if (SoundManager* sound = SoundManager::Instance()) sound->Win();
  ChallengeManager* manager = ChallengeManager::Instance();
  LevelManager* level = LevelManager::Instance();
  challenge_ = manager ? manager->CurrentChallenge() : nullptr;
  if (!challenge_ || !level) {
    engine::Log::Error("PopupWinChallenge: no current challenge to score");
    return;
  }
  const ::ChallengeDetail& c = *challenge_;
  ShowReward(c);

  const int taken = static_cast<int>(c.time) - level->score;
  if (takenText) takenText->SetText(ChallengeItem::FormatBestScore(taken));
  // The best time, the pass and the reward still to claim are one win: a game that ends
  // before the claim finds the challenge passed and its reward waiting at the next start.
  engine::PlayerPrefs::Transaction win;
  if (c.BestScore() == 0 || taken < c.BestScore()) c.SetBestScore(taken);
  if (c.State() == ChallengeState::Passed) {
    if (rewardGroup) rewardGroup->SetActive(false);
    if (imageButtonClaim) imageButtonClaim->SetSprite(okSprite);
    if (claimText) claimText->SetText("OK");
  } else {
    c.SetState(ChallengeState::Passed);
    PendingRewards::StoreChallenge(c.id);
    isNewPassed = true;
  }
}

void PopupWinChallenge::InitPending(const ::ChallengeDetail& c) {
  if (SoundManager* sound = SoundManager::Instance()) sound->Win();
  challenge_ = &c;
  ShowReward(c);
  // A first pass stored its time as the best one.
  if (takenText) takenText->SetText(ChallengeItem::FormatBestScore(c.BestScore()));
  isNewPassed = true;
}

void PopupWinChallenge::ShowReward(const ::ChallengeDetail& c) {
  c.reward().ShowOn(ballIcon.Get(), coinText.Get(), Reward::Layout::AmountFirst);
}

void PopupWinChallenge::PayReward(const ::ChallengeDetail& c) {
  // The reward and the end of its wait are one commit.
  engine::PlayerPrefs::Transaction pay;
  c.reward().Pay(Payments::kChallenge);
  PendingRewards::ClearChallenge();
}

bool PopupWinChallenge::ResumePending(LevelManager& level) {
  const std::optional<int> id = PendingRewards::PendingChallenge();
  if (!id) return false;
  ChallengeManager* manager = ChallengeManager::Instance();
  const ::ChallengeDetail* challenge = nullptr;
  if (manager) {
    for (const ::ChallengeDetail* c : manager->ChallengeDetailList()) {
      if (c && c->id == *id) challenge = c;
    }
  }
  if (!challenge) {
    // Kept: a later form of the catalogue may know it again.
    engine::Log::Warning("The reward of challenge " + std::to_string(*id) +
                         ", passed in the last run, waits: the catalogue has no such challenge");
    return false;
  }
  // Its claim is what the popup scores and pays; here the score is in already.
  ZintGames::Popup::PopupOpening opening{"LevelManager", "challenge won popup",
                                         "its reward is paid without it"};
  opening.init = false;
  if (ZintGames::Popup::PopupManager::Open<PopupWinChallenge>(
          level.popupWinChallengeTemplate, opening,
          [challenge](PopupWinChallenge& popup) { popup.InitPending(*challenge); })) {
    return true;
  }
  engine::Log::Info("The reward of challenge " + std::to_string(*id) +
                    ", passed in the last run, is paid without its popup: there is no "
                    "challenge won popup to show");
  PayReward(*challenge);
  return false;
}

void PopupWinChallenge::OnClaimButtonClick() {
  // A second press before the popup has gone would pay twice.
  if (claimed_) return;
  claimed_ = true;
  if (isNewPassed && challenge_) {
    GameAnalytics::WinChallenge(challenge_->id);
    PayReward(*challenge_);
  }
  if (LevelManager* level = LevelManager::Instance()) {
    level->SetIsChallenge(false);
    level->CleanLevel();
  }
  Close(0);
}
