#include "foundation/ZintUserDataManager.h"

#include "foundation/StoredBalance.h"
#include "platform/Store.h"
#include "platform/Time.h"

namespace ZintGames::Obsolete {

std::string ZintUserDataManager::UserVersion() const {
  return engine::PlayerPrefs::GetString(UserVersionKey, "old_user");
}

void ZintUserDataManager::SetCurrency(double value) {
  currency = StoredBalance::Bounded(value);
  // A fat purse in the editor lets designers try every purchase.
  if (engine::Application::isEditor()) currency = 99999;
  engine::PlayerPrefs::SetString(CurrencyKey, StoredBalance::Text(currency));
  OnCurrencyUpdate.Invoke(currency);
}

void ZintUserDataManager::SetVisibleCurrency(double value) {
  visibleCurrency = value;
  OnVisibleCurrencyUpdate.Invoke(value, false);
}

void ZintUserDataManager::SetVisibleCurrencyInstant(double value) {
  visibleCurrency = value;
  OnVisibleCurrencyUpdate.Invoke(value, true);
}

void ZintUserDataManager::Init() {
  MonoSingleton<ZintUserDataManager>::Init();
  // The new-user flag, the version stamp and the balance rewritten in its current form land
  // together: a kill between them would leave a flag without its stamp for good.
  engine::PlayerPrefs::Transaction firstStart;

  isNewUser = engine::PlayerPrefs::GetInt(NewUserKey, 0) == 0;
  engine::PlayerPrefs::SetInt(NewUserKey, 1);
  // Written on the first run only, so the stamp keeps naming the version the player started on
  // through every later update.
  if (isNewUser) {
    engine::PlayerPrefs::SetString(UserVersionKey,
                                   std::string("new_user_") + engine::Application::version());
  }

  SetCurrency(StoredBalance::Load(CurrencyKey, DefaultCurrency));
  SetVisibleCurrencyInstant(currency);
}

}  // namespace ZintGames::Obsolete
