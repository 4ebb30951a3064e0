/*
 * Pairs each rewards component class with the string it is registered under; the string is written
 * out separately, so renaming a class leaves its registered name as it was until that is edited
 * too.
 */
#include "rewards/RegisterRewardsTypes.h"

#include "platform/Register.h"
#include "rewards/ChessItem.h"
#include "rewards/ChessKey.h"
#include "rewards/ChessRound.h"
#include "rewards/PopupChess.h"
#include "rewards/PopupSkinUnlocked.h"
#include "rewards/PopupWin.h"
#include "rewards/WinConfetti.h"

void RegisterRewardsTypes() {
  engine::RegisterType<ChessRound>("ChessRound");
  engine::RegisterType<PopupWin>("PopupWin");
  engine::RegisterType<WinConfetti>("WinConfetti");
  engine::RegisterType<ChessKey>("ChessKey");
  engine::RegisterType<ChessItem>("ChessItem");
  engine::RegisterType<PopupChess>("PopupChess");
  engine::RegisterType<PopupSkinUnlocked>("PopupSkinUnlocked");
}
