// The chain after a won level: the review prompt, the stored progress, the chest and win popups,
// then the clean-up that builds the next level and the offers that may come before its
// tap-to-start panel (a skin for a video, a newly unlocked challenge).
#include <algorithm>

#include "foundation/ObjectPooler.h"
#include "foundation/PendingRewards.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "levelplay/BallPanel.h"
#include "levelplay/LevelCreator.h"
#include "levelplay/LevelManager.h"
#include "market/MarketManager.h"
#include "platform/Log.h"
#include "platform/Store.h"

using ZintGames::Popup::PopupBase;
using ZintGames::Popup::PopupManager;

void LevelManager::OnWin() {
  // The boom belongs to the level just won.
  CancelBoom();
  if (IsChallenge()) {
    if (clock_.IsTimeout()) return;
    clock_.SetHeld(ChallengeClock::kHoldWinCheck, true);
    SetActiveGamePanel(false);
    SetActiveBallPanel(false);
    PopupManager::Open(popupWinChallengeTemplate, {"LevelManager", "challenge won popup"});
    return;
  }
  if (IsReplay()) {
    // A won level played again is its own reward: nothing is stored, paid or reported.
    SetActiveGamePanel(false);
    SetActiveBallPanel(false);
    if (!PopupManager::Open(popupReplayWinTemplate, {"LevelManager", "replay won popup"}))
      EndReplay();
    return;
  }
  UserDataManager* user = UserDataManager::Instance();
  if (!user) {
    engine::Log::Error("LevelManager: no player data; the win cannot be stored");
    return;
  }
  // The new level, the chest progress and the rewards still to collect (the win popup's coins
  // with its triple offer, the chest's keys) are one win: a kill between two commits would
  // leave the chest a win behind, or the reward lost, for good.
  engine::PlayerPrefs::Transaction win;
  const int won = user->CurrentLevel();
  if (std::find(rateList.begin(), rateList.end(), won) != rateList.end()) {
    StartCoroutine(RequestReview());
  }
  user->SetCurrentLevel(won + 1);
  PendingRewards::StoreWin(user->CurrentLevel());
  SetActiveGamePanel(false);
  if (ChestDueAt(user->ChessProgress(), user->CurrentLevel())) {
    // The popup stores its keys as it deals them, in this commit.
    PopupBase* chest = PopupManager::Open(popupChessTemplate, {"LevelManager", "chest popup"});
    if (!chest) PendingRewards::ClearChest();
    if (chest) chest->OnClose.Add(this, &LevelManager::OnPopupChessClose);
    user->SetChessProgress(user->ChessProgress() + 1);
    if (!chest) OpenWinPopup();
  } else {
    user->SetChessProgress(user->ChessProgress() + 1);
    OpenWinPopup();
  }
  SetActiveBallPanel(false);
}

bool LevelManager::ChestDueAt(int progressBefore, int levelAfter) {
  return progressBefore == 3 && levelAfter > 5;
}

int LevelManager::NextChestLevel(int level, int progress) {
  // The round ends with the win that finds the progress at 3; while such a win comes too early
  // for a chest, the progress wraps and the next round of four is the one that pays.
  int wins = 4 - ((progress % 4) + 4) % 4;
  while (!ChestDueAt(3, level + wins)) wins += 4;
  return level + wins;
}

engine::Routine LevelManager::RequestReview() {
  if (!_reviewManager) _reviewManager = std::make_unique<engine::ReviewManager>();
  // The waits see the operations through plain pointers: the frame keeps them alive, and a
  // wait condition that owns a shared pointer is destroyed twice by this compiler.
  const auto request = _reviewManager->RequestReviewFlow();
  const engine::ReviewRequestOperation* asked = request.get();
  co_await engine::WaitUntil{[asked] { return asked->isDone; }};
  if (!asked->error.empty()) co_return;
  _playReviewInfo = asked->result;
  const auto launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
  const engine::ReviewLaunchOperation* launched = launch.get();
  co_await engine::WaitUntil{[launched] { return launched->isDone; }};
  _playReviewInfo.reset();
}

void LevelManager::OnPopupChessClose(PopupBase& popupChess) {
  popupChess.OnClose.Remove(this, &LevelManager::OnPopupChessClose);
  // A chest taken up again at a start may have outlived its win's reward (a save edited by
  // hand); the level it leads to is built already.
  if (PendingRewards::PendingWin()) {
    OpenWinPopup();
  } else {
    ShowTapToStart();
  }
}

void LevelManager::OpenWinPopup() {
  if (PopupManager::Open(popupWinTemplate, {"LevelManager", "win popup"})) return;
  // The win popup is what pays the win and leads on to the next level; without one the game
  // pays the plain reward and goes on by itself.
  PayPendingWinWithoutPopup("there is no win popup");
  Invoke(kCleanLevel, 0);
}

void LevelManager::CleanLevel() {
  hud_.SetTimerPanelActive(false);
  RebuildLevel();

  UserDataManager* user = UserDataManager::Instance();
  if (user && user->ChessProgress() == 1 && user->CurrentLevel() > 4) {
    MarketManager* market = MarketManager::Instance();
    const std::shared_ptr<const BallType> video = market ? market->GetVideoBall() : nullptr;
    if (video) {
      PopupBase* offer = PopupManager::Open(
          popupSkinUnlockedTemplate, {"LevelManager", "skin-unlocked popup"}, [&](PopupBase& p) {
            if (SetupSkinUnlockedPopup) SetupSkinUnlockedPopup(p, *video);
            p.OnClose.Add(this, &LevelManager::SetTapToStartActive);
          });
      if (offer) return;
    }
  }
  if (!OpenPlayChallengePopup()) ShowTapToStart();
}

void LevelManager::RebuildLevel() {
  // The emptied level must not be judged (and won) before InitLevel starts its own check.
  CancelInvoke(kCheckValid);
  CancelBoom();
  EndAttempt();
  ballInfos.clear();
  activeBallList.clear();
  ZintGames::ObjectPooler::CleanPooler();
  if (_ballPanel) _ballPanel->Clean();
  if (LevelCreator* creator = LevelCreator::Instance()) creator->CreateLevel();
}

void LevelManager::SetTapToStartActive(PopupBase& popupBase) {
  if (!OpenPlayChallengePopup()) ShowTapToStart();
  popupBase.OnClose.Remove(this, &LevelManager::SetTapToStartActive);
}
