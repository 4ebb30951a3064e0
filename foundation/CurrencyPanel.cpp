#include "foundation/CurrencyPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/StoredBalance.h"
#include "foundation/ZintUserDataManager.h"
#include "platform/ui/Label.h"

namespace {

// The whole coins held, to the last digit for every balance a player can hold. A fraction
// (only a save edited by hand has one) is cut, never rounded up: a coin shown must be a coin
// that buys, by the market's own test.
std::string WholeCoins(double value) {
  if (!(value > 0)) return "0";
  return ZintGames::StoredBalance::Text(
      std::floor(std::min(value, ZintGames::StoredBalance::kMost)));
}

}  // namespace

void CurrencyPanel::OnEnable() {
  auto* data = ZintGames::Obsolete::ZintUserDataManager::Instance();
  if (!data) return;
  purse = data;
  data->OnCurrencyUpdate.Add(this, &CurrencyPanel::UpdateCurrency);
  // Coins paid while the counter was hidden (under a popup) show as soon as it is back.
  UpdateCurrency(data->Currency());
}

void CurrencyPanel::OnDisable() {
  if (purse) purse->OnCurrencyUpdate.Remove(this, &CurrencyPanel::UpdateCurrency);
  purse.Reset();
}

void CurrencyPanel::Start() {
  auto* data = ZintGames::Obsolete::ZintUserDataManager::Instance();
  if (currencyAmountText) currencyAmountText->SetText(WholeCoins(data ? data->Currency() : 0));
}

void CurrencyPanel::UpdateCurrency(double value) {
  if (currencyAmountText) currencyAmountText->SetText(WholeCoins(value));
}
