#include "rewards/RegisterRewardsTypes.h"

#include "levelplay/LevelManager.h"
#include "market/BallType.h"
#include "market/MarketManager.h"
#include "platform/Register.h"
#include "rewards/ChessItem.h"
#include "rewards/ChessKey.h"
#include "rewards/ChessRound.h"
#include "rewards/PopupChess.h"
#include "rewards/PopupSkinUnlocked.h"
#include "rewards/PopupWin.h"

namespace {

// The controller hands over the offered skin; the popup keeps the market's own entry for it.
void SetupSkinUnlockedPopup(ZintGames::Popup::PopupBase& popup, const BallType& type) {
  auto* offer = dynamic_cast<PopupSkinUnlocked*>(&popup);
  if (!offer) return;
  offer->SetBallIcon(type.MarketIcon);
  if (MarketManager* market = MarketManager::Instance()) {
    for (const auto& entry : market->BallTypeMarketList()) {
      if (entry && entry.get() == &type) offer->SetDetails(entry);
    }
  }
}

}  // namespace

void RegisterRewardsTypes() {
  engine::RegisterType<ChessRound>("ChessRound");
  engine::RegisterType<PopupWin>("PopupWin");
  engine::RegisterType<ChessKey>("ChessKey");
  engine::RegisterType<ChessItem>("ChessItem");
  engine::RegisterType<PopupChess>("PopupChess");
  engine::RegisterType<PopupSkinUnlocked>("PopupSkinUnlocked");
  LevelManager::SetupSkinUnlockedPopup = SetupSkinUnlockedPopup;
}
