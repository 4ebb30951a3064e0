#include "foundation/CurrencyPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/StoredBalance.h"
#include "foundation/ZintUserDataManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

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
  // Removes the same object and method pair that OnEnable added.
  if (purse) purse->OnCurrencyUpdate.Remove(this, &CurrencyPanel::UpdateCurrency);
  purse.Reset();
}

void CurrencyPanel::Start() {
  auto* data = ZintGames::Obsolete::ZintUserDataManager::Instance();
  Show(WholeCoins(data ? data->Currency() : 0));
}

void CurrencyPanel::UpdateCurrency(double value) {
  Show(WholeCoins(value));
}

void CurrencyPanel::Show(const std::string& amount) {
  if (!currencyAmountText) return;
  currencyAmountText->SetText(amount);
  // A long balance widens the counter towards the middle of the screen, so that every digit
  // shows beside the coin, at the smallest size the label may take at most; a short one gives
  // the width back.
  auto* panel = GetComponent<engine::RectTransform>();
  auto* box = currencyAmountText->GetComponent<engine::RectTransform>();
  if (!panel || !box) return;
  if (designWidth_ < 0) designWidth_ = panel->sizeDelta().x;
  engine::Label& label = *currencyAmountText;
  const float smallest = label.enableAutoSizing() ? label.fontSizeMin() : label.fontSize();
  const float needed = label.preferredWidth() * smallest / std::max(label.fontSize(), 1.0f);
  // The box spans the panel less its own margins (a negative size delta).
  const float width = std::max(designWidth_, std::ceil(needed) - box->sizeDelta().x);
  if (width != panel->sizeDelta().x) panel->SetSizeDelta({width, panel->sizeDelta().y});
}
