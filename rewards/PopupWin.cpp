#include "rewards/PopupWin.h"

#include <optional>
#include <string>

#include "ads/AdManager.h"
#include "ads/GameAnalytics.h"
#include "foundation/Payments.h"
#include "foundation/UserDataManager.h"
#include "levelplay/LevelManager.h"
#include "market/Reward.h"
#include "platform/GameObject.h"
#include "rewards/CoinReward.h"
#include "rewards/WinConfetti.h"
#include "sound/SoundManager.h"

void PopupWin::OnEnable() {
  PopupBase::OnEnable();
  StartCoroutine(ShowNextButton());
  if (SoundManager* sound = SoundManager::Instance()) sound->Win();
  // Only a look: the popup opens and goes on exactly as it would without it.
  WinConfetti::Celebrate();
  CheckCurrenChessProcess();
  ShowRoadToChest();
  if (nextButton) nextButton->onClick.AddListener(this, &PopupWin::OnNextButtonClick);
  if (tripleButton) tripleButton->onClick.AddListener(this, &PopupWin::OnTripleButtonClick);
  // The controller has already counted the win, so the stored level is the 1-based number of
  // the level just won. A popup opened again at a start, for a reward the last run did not
  // pay, has reported it already.
  const std::optional<PendingRewards::Win> pending = PendingRewards::PendingWin();
  if (!pending || !pending->reported) {
    if (UserDataManager* user = UserDataManager::Instance()) {
      GameAnalytics::LevelFinish(user->CurrentLevel(), user->UserVersion());
    }
    PendingRewards::MarkWinReported();
  }
}

engine::Routine PopupWin::ShowNextButton() {
  co_await engine::WaitForSeconds{2};
  if (nextButton) nextButton->gameObject().SetActive(true);
}

void PopupWin::CheckCurrenChessProcess() {
  const UserDataManager* user = UserDataManager::Instance();
  if (!user) return;
  using S = ChessRound::Status;
  static constexpr S kPips[4][3] = {{S::Next, S::None, S::None},
                                    {S::Approved, S::Next, S::None},
                                    {S::Approved, S::Approved, S::Next},
                                    {S::Approved, S::Approved, S::Approved}};
  const int progress = user->ChessProgress();
  if (progress < 0 || progress > 3) return;
  for (size_t i = 0; i < 3 && i < chessRounds.size(); ++i) {
    if (chessRounds[i]) chessRounds[i]->SetStatus(kPips[progress][i]);
  }
}

void PopupWin::ShowRoadToChest() {
  const UserDataManager* user = UserDataManager::Instance();
  if (!user) return;
  const int level = user->CurrentLevel();
  const int progress = user->ChessProgress();
  // The early wins wrap the progress without a chest: pips that filled up then would promise a
  // chest that does not come.
  const int chestAt = LevelManager::NextChestLevel(level, progress);
  const bool round = progress >= 0 && progress <= 3 && chestAt == level + 4 - progress;
  if (chessRoundGroup) chessRoundGroup->SetActive(round);
  if (chessRoundCaption) chessRoundCaption->SetActive(round);
  if (chestLevelText) {
    chestLevelText->gameObject().SetActive(!round);
    chestLevelText->SetText("CHEST AT LEVEL " + std::to_string(chestAt));
  }
}

void PopupWin::RemoveButtonHandlers() {
  if (nextButton) nextButton->onClick.RemoveAllListeners();
  if (tripleButton) tripleButton->onClick.RemoveAllListeners();
}

void PopupWin::OnNextButtonClick() {
  RemoveButtonHandlers();
  if (nextButton) TakeReward(*nextButton, kNextCoinImages, kNextCoins, Payments::kWin);
}

void PopupWin::OnTripleButtonClick() {
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  ads->ShowRewardedVideo(*this, [this](bool success) {
    if (!success) return;  // the popup stays as it was, both buttons still working
    RemoveButtonHandlers();
    if (tripleButton) TakeReward(*tripleButton, kTripleCoinImages, kTripleCoins, Payments::kTriple);
    GameAnalytics::VideoAdsWatch(GameAnalytics::TrippleCoinPlacement);
  });
}

void PopupWin::TakeReward(engine::Button& from, int coinImages, int coins, const char* reason) {
  if (SoundManager* sound = SoundManager::Instance()) sound->Coin();
  // Chosen: a game that ends while the coins fly pays these at its next start, and offers no
  // second choice.
  PendingRewards::ChooseWinCoins(coins);
  SpawnCoinReward(*this, from.transform(), coinImages, Reward::Coins(coins), reason,
                  &PendingRewards::ClearWin, [self = engine::Ref<PopupWin>(this)] {
                    if (!self) return;
                    self->Close(0);
                    // The popup is gone now; the controller builds the next level.
                    if (LevelManager* level = LevelManager::Instance()) level->CleanLevel();
                  });
}
