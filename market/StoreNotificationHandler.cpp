/*
 * Switches the badge by asking the market for an affordable locked skin, both when the currency
 * changes and when MarketManager updates the selection.
 */
#include "market/StoreNotificationHandler.h"

#include "foundation/ZintUserDataManager.h"
#include "market/MarketManager.h"

void StoreNotificationHandler::CheckForNotification(double val) {
  (void)val;
  if (!notificationImage) return;
  MarketManager* market = MarketManager::Instance();
  // Without a market manager the badge goes off.
  notificationImage->SetEnabled(market && market->CanAffordAnything());
}

void StoreNotificationHandler::Start() {
  auto* data = ZintGames::Obsolete::ZintUserDataManager::Instance();
  if (!data) return;
  purse = data;
  data->OnCurrencyUpdate.Add(this, &StoreNotificationHandler::CheckForNotification);
}

void StoreNotificationHandler::OnDestroy() {
  // The reference may be empty, as when Start found no purse.
  if (purse) purse->OnCurrencyUpdate.Remove(this, &StoreNotificationHandler::CheckForNotification);
  ZintGames::MonoSingleton<StoreNotificationHandler>::OnDestroy();
}
