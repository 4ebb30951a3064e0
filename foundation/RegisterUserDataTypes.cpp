#include "foundation/RegisterUserDataTypes.h"

#include "foundation/CurrencyPanel.h"
#include "foundation/IPhoneXUIHandler.h"
#include "foundation/SaveNotice.h"
#include "foundation/SaveUnreadable.h"
#include "foundation/UiCoinMoveHandler.h"
#include "foundation/UserDataManager.h"
#include "foundation/ZintGamesUserDataManager.h"
#include "foundation/ZintUserDataManager.h"
#include "platform/Register.h"
// Reading the editor references needs the complete engine types behind them.
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

void RegisterUserDataTypes() {
  engine::RegisterType<ZintGames::Obsolete::ZintUserDataManager>(
      "ZintGames::Obsolete::ZintUserDataManager");
  engine::RegisterType<UserDataManager>("UserDataManager");
  engine::RegisterType<ZintGames::UserDataManager>("ZintGames::UserDataManager");
  engine::RegisterType<CurrencyPanel>("CurrencyPanel");
  engine::RegisterType<UiCoinMove>("UiCoinMove");
  engine::RegisterType<UiCoinMoveHandler>("UiCoinMoveHandler");
  engine::RegisterType<SaveNotice>("SaveNotice");
  engine::RegisterType<SaveUnreadable>("SaveUnreadable");
  // The counter and the save screens keep clear of a phone's notch with it.
  engine::RegisterType<ZintGames::IPhoneXUIHandler>("ZintGames::IPhoneXUIHandler");
}
