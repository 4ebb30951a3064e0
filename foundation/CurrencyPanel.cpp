/*
 * Subscribes to balance changes while enabled and paints the label from two places: Start for the
 * opening balance, UpdateCurrency for each later change. Without a data store nothing is
 * subscribed and Start shows 0.
 */
#include "foundation/CurrencyPanel.h"

#include <cmath>
#include <string>

#include "foundation/ZintUserDataManager.h"
#include "platform/ui/Label.h"

namespace {

std::string WholeNumber(double value) {
  // The cast drops any fraction, so UpdateCurrency rounds before it calls this.
  return std::to_string(static_cast<long long>(value));
}

}  // namespace

void CurrencyPanel::OnEnable() {
  auto* data = ZintGames::Obsolete::ZintUserDataManager::Instance();
  if (!data) return;
  purse = data;
  data->OnCurrencyUpdate.Add(this, &CurrencyPanel::UpdateCurrency);
}

void CurrencyPanel::OnDisable() {
  // Removes the same object and method pair that OnEnable added.
  if (purse) purse->OnCurrencyUpdate.Remove(this, &CurrencyPanel::UpdateCurrency);
  purse.Reset();
}

void CurrencyPanel::Start() {
  auto* data = ZintGames::Obsolete::ZintUserDataManager::Instance();
  if (currencyAmountText) currencyAmountText->SetText(WholeNumber(data ? data->Currency() : 0));
}

void CurrencyPanel::UpdateCurrency(double value) {
  // Single precision and ties to the even neighbour: 2.5 shows 2, 3.5 shows 4.
  const float rounded = std::nearbyint(static_cast<float>(value));
  if (currencyAmountText) currencyAmountText->SetText(WholeNumber(rounded));
}
