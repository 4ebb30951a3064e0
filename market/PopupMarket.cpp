/*
 * Fills the market popup with rows borrowed from EffectPooler, one per skin of the manager's list,
 * and refreshes them when the currency changes. Init borrows and attaches the rows, OnEnable and
 * OnDisable bracket the currency subscription, and the close button hands the rows back before
 * closing the popup.
 */
#include "market/PopupMarket.h"

#include "foundation/EffectPooler.h"
#include "foundation/ZintUserDataManager.h"
#include "market/BallMarketItem.h"
#include "market/MarketManager.h"
#include "platform/Log.h"

void PopupMarket::Init() {
  ballMarketItems.clear();
  MarketManager* manager = MarketManager::Instance();
  EffectPooler* pool = EffectPooler::Instance();
  if (!manager || !pool) {
    engine::Log::Warning(std::string("PopupMarket: no ") +
                         (manager ? "effect pool to take the rows from" : "market manager") +
                         "; the market is empty");
    return;
  }
  for (const auto& ballType : manager->BallTypeMarketList()) {
    BallMarketItem* row = pool->GetPooledObject<BallMarketItem>("");
    // A null row ends the filling but keeps the rows made so far, so the market then shows only
    // the first skins of the list.
    if (!row) {
      engine::Log::Warning("PopupMarket: the effect pool has no market row to lend");
      return;
    }
    row->SetMarket(this);
    row->Initialize(ballType);
    ballMarketItems.emplace_back(row);
    if (ballsMarketContent) row->transform().SetParent(ballsMarketContent.Get(), false);
    row->transform().SetLocalScale(engine::Vector3(1, 1, 1));
  }
}

void PopupMarket::OnEnable() {
  PopupBase::OnEnable();
  auto* data = ZintGames::Obsolete::ZintUserDataManager::Instance();
  if (!data) return;
  purse_ = data;
  data->OnCurrencyUpdate.Add(this, &PopupMarket::OnCurrencyUpdate);
}

void PopupMarket::OnDisable() {
  // Unsubscribes from the manager remembered by OnEnable, and does nothing if there was none.
  if (purse_) purse_->OnCurrencyUpdate.Remove(this, &PopupMarket::OnCurrencyUpdate);
  purse_.Reset();
  PopupBase::OnDisable();
}

void PopupMarket::OnCurrencyUpdate(double /*balance*/) {
  RefreshMarket();
}

void PopupMarket::RefreshMarket() {
  for (const auto& row : ballMarketItems) {
    if (row) row->RefreshUI(false);
  }
}

void PopupMarket::OnCloseButtonPress() {
  EffectPooler* pool = EffectPooler::Instance();
  for (const auto& row : ballMarketItems) {
    if (!row) continue;
    // Moved under the pool before Close, so the rows are no longer children of the popup when it
    // closes.
    if (pool) row->transform().SetParent(&pool->transform(), true);
    row->Deactivate();
  }
  Close(0);
}
