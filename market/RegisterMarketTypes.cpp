/*
 * Binds six market component classes to the type names that data files spell them by, one
 * registration per class. Each name is a plain string matched against data, so renaming a class
 * leaves its string alone unless the data changes with it.
 */
#include "market/RegisterMarketTypes.h"

#include "market/BallMarketItem.h"
#include "market/MarketManager.h"
#include "market/PopupConfirmation.h"
#include "market/PopupMarket.h"
#include "market/PopupNewBall.h"
#include "market/StoreNotificationHandler.h"
#include "platform/Register.h"
// Reading the editor references needs the complete engine types behind them.
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

void RegisterMarketTypes() {
  engine::RegisterType<MarketManager>("MarketManager");
  engine::RegisterType<StoreNotificationHandler>("StoreNotificationHandler");
  engine::RegisterType<PopupMarket>("PopupMarket");
  engine::RegisterType<BallMarketItem>("BallMarketItem");
  engine::RegisterType<PopupConfirmation>("PopupConfirmation");
  engine::RegisterType<PopupNewBall>("PopupNewBall");
}
