#pragma once
#include <string>

#include "foundation/ZintBehaviour.h"
#include "platform/Ref.h"

namespace engine {
class Label;
}
namespace ZintGames::Obsolete {
class ZintUserDataManager;
}

// The coin counter: shows the whole coins of the balance and follows every change of it while
// it is active, catching up on those it missed when it becomes active again.
class CurrencyPanel : public ZintBehaviour {
 public:
  engine::Ref<engine::Label> currencyAmountText;

  template <class F>
  static void Fields(F& f) {
    ZintBehaviour::Fields(f);
    f.Field("currencyAmountText", &CurrencyPanel::currencyAmountText);
  }

  void UpdateCurrency(double value);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void Show(const std::string& amount);

  // The panel's width as designed, which a long balance widens.
  float designWidth_ = -1;
  // Kept so that the subscription can be undone without looking the store up while the game
  // shuts down (it may already be gone).
  engine::Ref<ZintGames::Obsolete::ZintUserDataManager> purse;
};
