#pragma once
#include <string>

#include "foundation/MonoSingleton.h"
#include "platform/Action.h"

namespace ZintGames::Obsolete {

// The framework's player data: the coin balance, whether this is the first run on the device
// and the version of that first run. Every change is written to the settings store at once.
class ZintUserDataManager : public MonoSingleton<ZintUserDataManager> {
 public:
  static inline const std::string NewUserKey = "IsNewUser";
  static inline const std::string CurrencyKey = "CurrencyKey";
  static inline const std::string UserVersionKey = "UserVersionKey";

  // The balance of a player with nothing stored.
  double DefaultCurrency = 0;

  engine::Action<double> OnCurrencyUpdate;
  engine::Action<double, bool> OnVisibleCurrencyUpdate;

  template <class F>
  static void Fields(F& f) {
    MonoSingleton<ZintUserDataManager>::Fields(f);
    f.Field("DefaultCurrency", &ZintUserDataManager::DefaultCurrency);
  }

  bool IsNewUser() const { return isNewUser; }
  void SetIsNewUser(bool value) { isNewUser = value; }

  // Read from the store on every call: "new_user_" and the version of the first run, or
  // "old_user" for a player whose first run predates the stamp.
  std::string UserVersion() const;

  double Currency() const { return currency; }
  // Never negative; stored as decimal text at once, then OnCurrencyUpdate is raised.
  void SetCurrency(double value);

  double VisibleCurrency() const { return visibleCurrency; }
  // The displayed balance; listeners may animate to it.
  void SetVisibleCurrency(double value);
  double VisibleCurrencyInstant() const { return visibleCurrency; }
  // The displayed balance; listeners show it at once.
  void SetVisibleCurrencyInstant(double value);
  void SyncCurrency() { SetVisibleCurrencyInstant(currency); }

  void Init() override;

  bool WantsFrameUpdates() const override { return false; }

 protected:
  bool isNewUser = false;
  double visibleCurrency = 0;
  double currency = 0;
};

}  // namespace ZintGames::Obsolete
