// Rewards that the last run ended before paying, taken up again at a start: the chest with the
// keys that were left, the win popup of the level won, the claim of a challenge passed.
#include <optional>
#include <string>

#include "foundation/Payments.h"
#include "foundation/PendingRewards.h"
#include "foundation/PopupBase.h"
#include "foundation/PopupManager.h"
#include "foundation/UserDataManager.h"
#include "levelplay/LevelManager.h"
#include "market/Reward.h"
#include "platform/Log.h"
#include "platform/Store.h"

using ZintGames::Popup::PopupBase;
using ZintGames::Popup::PopupManager;

void LevelManager::ResumePendingRewards() {
  UserDataManager* user = UserDataManager::Instance();
  if (!user) return;
  std::optional<PendingRewards::Win> win = PendingRewards::PendingWin();
  if (win && win->level != user->CurrentLevel()) {
    // The popup would show another level's progress and report another level's finish.
    PayPendingWinWithoutPopup("the game is at level " + std::to_string(user->CurrentLevel() + 1) +
                              " now");
    win.reset();
  }
  if (PendingRewards::HasPendingChest()) {
    if (PopupBase* chest =
            PopupManager::Open(popupChessTemplate, {"LevelManager", "chest popup"})) {
      HidePlayUnderPopups();
      // Its closing leads on to the win popup, as after the win itself.
      chest->OnClose.Add(this, &LevelManager::OnPopupChessClose);
      return;
    }
    // Kept for a start that has the popup.
    engine::Log::Warning(
        "LevelManager: the chest keys left from the last run wait for a chest "
        "popup");
  }
  if (win) {
    if (win->coins > 0) {
      // Chosen and on its way when the game ended: there is nothing left to choose.
      PayPendingWinWithoutPopup("its coins were on their way when the game ended");
    } else if (PopupManager::Open(popupWinTemplate, {"LevelManager", "win popup"})) {
      HidePlayUnderPopups();
      return;
    } else {
      PayPendingWinWithoutPopup("there is no win popup");
    }
  }
  const ChallengeHooks& hooks = Challenges();
  if (hooks.resumePendingClaim && hooks.resumePendingClaim(*this)) HidePlayUnderPopups();
}

void LevelManager::PayPendingWinWithoutPopup(const std::string& why) {
  const std::optional<PendingRewards::Win> win = PendingRewards::PendingWin();
  if (!win) return;
  const bool triple = win->coins == PendingRewards::kTripleWinCoins;
  const int coins = triple ? PendingRewards::kTripleWinCoins : PendingRewards::kPlainWinCoins;
  engine::Log::Info("The reward of the win of level " + std::to_string(win->level) + ", " +
                    std::to_string(coins) + " coins, is paid without its popup: " + why);
  engine::PlayerPrefs::Transaction pay;
  Reward::Coins(coins).Pay(triple ? Payments::kTriple : Payments::kWin);
  PendingRewards::ClearWin();
}

void LevelManager::HidePlayUnderPopups() {
  hud_.HidePlayUnderPopups();
}
