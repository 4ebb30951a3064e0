#pragma once
#include <vector>

#include "foundation/PopupBase.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

class BallMarketItem;
namespace ZintGames::Obsolete {
class ZintUserDataManager;
}

// The market: one row per skin of the market list, in its order, each showing what the player
// can do with that skin. While it is open its rows follow the balance: coins paid meanwhile
// make a skin affordable at once.
class PopupMarket : public ZintGames::Popup::PopupBase {
 public:
  // Holds the rows and lays them out.
  engine::Ref<engine::Transform> ballsMarketContent;
  std::vector<engine::Ref<BallMarketItem>> ballMarketItems;

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("ballsMarketContent", &PopupMarket::ballsMarketContent);
    f.Method("Init", &PopupMarket::Init);
    f.Method("OnCloseButtonPress", &PopupMarket::OnCloseButtonPress);
  }

  // Builds the rows; run before the popup is shown.
  void Init();
  void RefreshMarket();
  void OnCloseButtonPress();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCurrencyUpdate(double balance);

  // Kept to undo the subscription while the game shuts down (the store may be gone first).
  engine::Ref<ZintGames::Obsolete::ZintUserDataManager> purse_;
};
