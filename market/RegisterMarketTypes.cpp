#include "market/RegisterMarketTypes.h"

#include "market/MarketManager.h"
#include "market/StoreNotificationHandler.h"
#include "platform/Register.h"

void RegisterMarketTypes() {
  engine::RegisterType<MarketManager>("MarketManager");
  engine::RegisterType<StoreNotificationHandler>("StoreNotificationHandler");
}
