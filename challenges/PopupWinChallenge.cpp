#include "challenges/PopupWinChallenge.h"

#include <string>

#include "ads/GameAnalytics.h"
#include "challenges/ChallengeDetail.h"
#include "challenges/ChallengeItem.h"
#include "challenges/ChallengeManager.h"
#include "foundation/Payments.h"
#include "levelplay/LevelManager.h"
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
  if (c.rewardType == RewardType::Ball) {
    if (ballIcon && c.ball) ballIcon->SetSprite(c.ball->MarketIcon);
    if (coinText) coinText->gameObject().SetActive(false);
  } else {
    if (ballIcon) ballIcon->gameObject().SetActive(false);
    if (coinText) coinText->SetText(std::to_string(c.coin) + " <sprite=0>");
  }

  const int taken = static_cast<int>(c.time) - level->score;
  if (takenText) takenText->SetText(ChallengeItem::FormatBestScore(taken));
  if (c.BestScore() == 0 || taken < c.BestScore()) c.SetBestScore(taken);
  if (c.State() == ChallengeState::Passed) {
    if (rewardGroup) rewardGroup->SetActive(false);
    if (imageButtonClaim) imageButtonClaim->SetSprite(okSprite);
    if (claimText) claimText->SetText("OK");
  } else {
    // Passed is stored with the reward, at the claim: a game that ends before the claim leaves
    // the challenge failed, to be won and paid again, rather than passed and never paid.
    isNewPassed = true;
  }
}

void PopupWinChallenge::OnClaimButtonClick() {
  // A second press before the popup has gone would pay twice.
  if (claimed_) return;
  claimed_ = true;
  if (isNewPassed && challenge_) {
    const ::ChallengeDetail& c = *challenge_;
    engine::PlayerPrefs::Transaction pass;
    c.SetState(ChallengeState::Passed);
    GameAnalytics::WinChallenge(c.id);
    if (c.rewardType == RewardType::Ball) {
      if (c.ball) c.ball->Grant(Payments::kChallenge);
    } else {
      Payments::Coins(c.coin, Payments::kChallenge);
    }
  }
  if (LevelManager* level = LevelManager::Instance()) {
    level->SetIsChallenge(false);
    level->CleanLevel();
  }
  Close(0);
}
